// A run whose output path names its own input file fails before anything is written.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "conversion.h"
#include "conversion_support.h"
#include "jsondoc.h"

using namespace testsupport;
using testing::StrEq;
using testing::ThrowsMessage;
namespace fs = std::filesystem;

namespace {

using testsupport::PrintTo;

const std::string kEde = "OBJECT_DEVICE:12345;12345;Entrance gateway;8;12345;Entrance hall\n"
                         "OBJECT_ANALOG_VALUE:101;12345;Device 1 Level;2;101;Luminaire 1\n";

struct SelfOutputCase
{
    std::string Name;
    // Puts the input into the folder and returns its path; the run's output path names it.
    std::function<std::string(const TempFolder&)> PlaceInput;
    std::size_t FolderEntries; // what the folder holds before the run, and still holds after it
    bool NeedsLink = false;
};

class SelfOutputTest : public testing::TestWithParam<SelfOutputCase>
{
};

TEST_P(SelfOutputTest, FailsBeforeWritingAndKeepsTheInput)
{
#ifdef _WIN32
    if (GetParam().NeedsLink) {
        GTEST_SKIP() << "symbolic links need administrator rights or developer mode on Windows";
    }
#endif
    const TempFolder folder;
    const std::string input = GetParam().PlaceInput(folder);
    RecordingView view;

    EXPECT_THAT([&] { RunConversion(WindowDefaults(input), view, FixedClock); },
                ThrowsMessage<EFileError>(StrEq("Output file \"" + folder.OutputPath() + "\" is the input file")));

    EXPECT_EQ(ReadBytes(input), kEde);
    EXPECT_EQ(view.Calls, std::vector<ViewCall>{OutputPathCall(folder.OutputPath())});
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names.size(), GetParam().FolderEntries) << "no temporary file stays";
}

const SelfOutputCase kSelfOutputs[] = {
    // An input saved under the name this minute's output gets.
    {"InputNamedLikeTheOutput", [](const TempFolder& folder) { return folder.Write(kFixedOutputName, kEde); }, 1},
    // The output name is a link to the input: writing there would replace the link the user made.
    {"OutputNameLinksToTheInput",
     [](const TempFolder& folder) {
         const std::string input = folder.Write("hall_EDE.csv", kEde);
         fs::create_symlink(input, folder.OutputPath());
         return input;
     },
     2, true},
};
INSTANTIATE_TEST_SUITE_P(Inputs, SelfOutputTest, testing::ValuesIn(kSelfOutputs), RowName());

TEST(CheckOutputIsNotInputTest, ComparesFilesNotSpellings)
{
    const TempFolder folder;
    const std::string input = folder.Write("hall_EDE.csv", kEde);
    const std::string other = folder.Write("other.JSON", "{ }");
    const std::string respelled = (folder.Path() / "." / "hall_EDE.csv").string();

    EXPECT_NO_THROW(CheckOutputIsNotInput(input, (folder.Path() / "missing.JSON").string()));
    EXPECT_NO_THROW(CheckOutputIsNotInput(input, other));
    EXPECT_THAT([&] { CheckOutputIsNotInput(input, respelled); },
                ThrowsMessage<EFileError>(StrEq("Output file \"" + respelled + "\" is the input file")));
}

} // namespace
