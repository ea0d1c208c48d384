// The run writes its document's text as the lines come, without a tree: it must give byte for byte
// what ApplyDeviceLine and TryAddVariable give on a root, formatted.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "conversion.h"
#include "conversion_support.h"
#include "ede.h"
#include "jsondoc.h"

using namespace std::string_literals;
using namespace testsupport;

namespace {

using testsupport::PrintTo;

struct DocumentCase
{
    std::string Name;
    std::string Ede;
    std::function<void(ConversionSettings&)> Adjust; // applied to the window's defaults
};

class DocumentTextTest : public testing::TestWithParam<DocumentCase>
{
protected:
    // The window's defaults for the row's export, adjusted as the row says.
    ConversionSettings RowSettings() const
    {
        ConversionSettings settings = WindowDefaults(FFolder.Write("site_EDE.csv", GetParam().Ede));
        if (GetParam().Adjust) {
            GetParam().Adjust(settings);
        }
        return settings;
    }

private:
    const TempFolder FFolder;
};

// The document as a tree gives it, with the view's calls on the way.
std::optional<std::string> TreeDocument(const ConversionSettings& settings, const std::string& path,
                                        RecordingView& view)
{
    TJsonNode root;
    bool used = false;
    for (const std::string& line : ReadEdeLines(path)) {
        if (!line.starts_with("OBJECT")) {
            continue;
        }
        const EdeRecord record = SplitEdeLine(line);
        switch (ClassifyObjectLine(settings, line, record)) {
        case LineVerdict::lvDevice:
            ApplyDeviceLine(record, settings, root, view);
            used = true;
            break;
        case LineVerdict::lvVariable:
            used = TryAddVariable(settings, record, root) || used;
            break;
        default:
            break;
        }
    }
    return used ? std::optional<std::string>(root.GetValue()) : std::nullopt;
}

TEST_P(DocumentTextTest, GivesTheTreesText)
{
    const ConversionSettings settings = RowSettings();
    RecordingView treeView;
    const std::optional<std::string> expected = TreeDocument(settings, settings.InputPath, treeView);
    RecordingView view;

    EXPECT_EQ(BuildDocumentText(settings, view), expected);
    EXPECT_EQ(view.Calls, treeView.Calls);
}

// The text written in pieces of one variable each, put together at the end, with a later device
// line's values replaced in the first piece: the same bytes.
TEST_P(DocumentTextTest, GivesTheSameTextInPieces)
{
    const ConversionSettings settings = RowSettings();
    RecordingView view;
    const std::optional<std::string> expected = BuildDocumentText(settings, view);
    RecordingView pieceView;

    EXPECT_EQ(BuildDocumentText(settings, pieceView, 1), expected);
}

void EveryKind(ConversionSettings& settings)
{
    for (auto& kinds : settings.KindSwitches) {
        kinds.fill(true);
    }
}

void NoDeviceCode(ConversionSettings& settings)
{
    settings.DeviceCode.clear();
}

const std::string kDevice = "OBJECT_DEVICE:1;1001;Gateway;8;1001;Hall A\n";
const std::string kLevels = "OBJECT_AV:1;1001;Device 1 Level;2;11;x\n"
                            "OBJECT_AV:2;1001;Group 2 Level;48;12;x\n";

const DocumentCase kDocuments[] = {
    {"DeviceFirst", "PROJECT;x\n" + kDevice + kLevels, nullptr},
    {"VariablesFirst", kLevels + kDevice, nullptr},
    {"DeviceBetweenVariables", "OBJECT_AV:1;1001;Device 1 Level;2;11\n" + kDevice + kLevels, nullptr},
    {"DeviceOnly", kDevice, nullptr},
    {"VariablesOnly", kLevels, nullptr},
    {"NoUsedLine", "OBJECT_AV:1;1001;Device 1 Hue;2;11\nOBJECT_DEVICE;1;2;3\n", nullptr},
    // A later device line replaces the values of the members written before the variables, with
    // texts of other lengths.
    {"LaterDeviceLineLonger", kDevice + kLevels + "OBJECT_DEVICE:2;20020002;Gateway;8;2;Second hall, east wing\n",
     NoDeviceCode},
    {"LaterDeviceLineShorter", kDevice + kLevels + "OBJECT_DEVICE:2;2;Gateway;8;2\n", NoDeviceCode},
    {"LaterDeviceLineSame", kDevice + kLevels + kDevice, nullptr},
    {"DeviceLinesAroundVariables", kLevels + kDevice + kLevels + "OBJECT_DEVICE:2;3;Gateway;8;3;Hall C\n",
     NoDeviceCode},
    {"EveryKind",
     kDevice + "OBJECT_AV:3;1;Broadcast Tc;2;1\nOBJECT_AV:4;1;Scene 1 Active Scene;2;2\n"
               "OBJECT_AV:5;1;Group 1 Red Level;2;3\nOBJECT_AV:6;1;Device 9 Online;2;4\n",
     EveryKind},
    // Texts that need escapes, bytes above 127 (valid UTF-8 or not), a doubled quote in a quoted field.
    {"EscapedTexts",
     "OBJECT_DEVICE;\"10\"\"01\";Gateway;8;1;Hall \\\\ \"\"A\"\"\n"
     "OBJECT_AV:1;1;\"Device \"\"1\"\" Level\";2;\"1\"\"1\"\n"
     "OBJECT_AV:2;1;Device\t2\\ Level;2;12\n"
     "OBJECT_AV:3;1;Device \x01\x1F\x7F Level;2;13\n"
     "OBJECT_AV:4;1;Group Caf\xC3\xA9 Level;2;14\n"
     "OBJECT_AV:5;1;Group Caf\xE9 Level;2;\xE9\n"s,
     NoDeviceCode},
};
INSTANTIATE_TEST_SUITE_P(Lines, DocumentTextTest, testing::ValuesIn(kDocuments), RowName());

} // namespace
