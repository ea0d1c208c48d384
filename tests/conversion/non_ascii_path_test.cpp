// Whole runs on inputs whose folder or file name holds letters outside ASCII. Every path text is
// UTF-8 on every platform: the run must find the file, write the document beside it under the
// right name, and name the path byte for byte in its errors.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "conversion.h"
#include "conversion_support.h"
#include "ede.h"
#include "fileio.h"
#include "jsondoc.h"

using namespace std::string_literals;
using namespace testsupport;
using testing::StrEq;
using testing::ThrowsMessage;
namespace fs = std::filesystem;

namespace {

using testsupport::PrintTo;

std::set<std::string> Utf8NamesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(Utf8FromPath(entry.path().filename()));
    }
    return names;
}

struct PathCase
{
    std::string Name;
    std::string Folder; // UTF-8; created inside a scratch folder
    std::string File;   // UTF-8
};

class NonAsciiPathTest : public testing::TestWithParam<PathCase>
{
protected:
    void SetUp() override
    {
        FFolderPath = FScratch.Path() / PathFromUtf8(GetParam().Folder);
        fs::create_directory(FFolderPath);
        FFolder = Utf8FromPath(FFolderPath);
    }

    // The UTF-8 text of a path in the case's folder, as the window would hand it over.
    std::string InFolder(std::string_view name) const { return Utf8FromPath(FFolderPath / PathFromUtf8(name)); }

    const TempFolder FScratch;
    fs::path FFolderPath;
    std::string FFolder;
};

TEST_P(NonAsciiPathTest, RunWritesTheDocumentBesideTheInput)
{
    const std::string input = InFolder(GetParam().File);
    WriteBytes(PathFromUtf8(input), ReadBytes(FixturePath("hall_EDE.csv")));
    const std::string output = InFolder(kFixedOutputName);
    RecordingView view;

    RunConversion(WindowDefaults(input), view, FixedClock);

    EXPECT_EQ(view.Calls, (std::vector<ViewCall>{OutputPathCall(output), DeviceMacCall(std::string(kDefaultMac)),
                                                 DocumentCall(HallDocument())}));
    EXPECT_EQ(ReadBytes(PathFromUtf8(output)), HallDocument());
    EXPECT_EQ(Utf8NamesIn(FFolderPath), (std::set<std::string>{GetParam().File, kFixedOutputName}));
}

TEST_P(NonAsciiPathTest, ErrorsNameThePath)
{
    const std::string missing = InFolder(GetParam().File);
    EXPECT_THAT([&] { ReadEdeLines(missing); },
                ThrowsMessage<EFileError>(StrEq("Unable to open file \"" + missing + "\": No such file or directory")));

    const std::string unreachable = InFolder("gone") + std::string(1, fs::path::preferred_separator) + GetParam().File;
    TJsonNode document;
    document.Force("code")->SetAsString("KORVALINE");
    EXPECT_THAT(
        [&] { document.SaveToFile(unreachable); },
        ThrowsMessage<EFileError>(StrEq("Unable to create file \"" + unreachable + "\": No such file or directory")));

    EXPECT_TRUE(fs::is_empty(FFolderPath)) << "nothing was created";
}

// Folder and file names, spelled as UTF-8 bytes.
const PathCase kPaths[] = {
    // "Jürgen"
    {"LatinFolder", "J\xC3\xBCrgen", "site_EDE.csv"},
    // "Café Crème_EDE.csv"
    {"LatinFile", "EDE", "Caf\xC3\xA9 Cr\xC3\xA8me_EDE.csv"},
    // "Έργα", "σημεία_EDE.csv"
    {"Greek", "\xCE\x88\xCF\x81\xCE\xB3\xCE\xB1", "\xCF\x83\xCE\xB7\xCE\xBC\xCE\xB5\xCE\xAF\xCE\xB1_EDE.csv"},
    // "Проект", "точки_EDE.csv"
    {"Cyrillic", "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82",
     "\xD1\x82\xD0\xBE\xD1\x87\xD0\xBA\xD0\xB8_EDE.csv"},
    // "項目", "点表_EDE.csv"
    {"Cjk", "\xE9\xA0\x85\xE7\x9B\xAE", "\xE7\x82\xB9\xE8\xA1\xA8_EDE.csv"},
    // a light bulb, which takes two UTF-16 units on Windows
    {"EmojiOutsideTheBasicPlane", "\xF0\x9F\x92\xA1 lights", "hall \xF0\x9F\x92\xA1_EDE.csv"},
};
INSTANTIATE_TEST_SUITE_P(Paths, NonAsciiPathTest, testing::ValuesIn(kPaths), RowName());

} // namespace
