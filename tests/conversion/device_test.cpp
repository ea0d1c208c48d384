// The device members of the document: MAC text, device code, output path and device lines.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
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
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

using testsupport::PrintTo;

// ---- Octet texts ----

struct OctetCase
{
    std::string Name;
    std::string Text;
    std::string Hex;
};

class OctetTextTest : public testing::TestWithParam<OctetCase>
{
};

TEST_P(OctetTextTest, GivesTwoHexDigitsInEveryPosition)
{
    ConversionSettings settings = WindowDefaults();
    settings.IpOctetTexts.fill(GetParam().Text);
    const std::string& hex = GetParam().Hex;
    EXPECT_EQ(DeviceMacText(settings), hex + ":" + hex + ":" + hex + ":" + hex + ":BA:C0");
}

const OctetCase kOctetExamples[] = {
    {"Decimal", "172", "AC"},
    {"Zero", "0", "00"},
    {"AboveByteWrapsAround", "300", "2C"},
    {"TwoHundredFiftySix", "256", "00"},
    {"MinusOne", "-1", "FF"},
    {"DollarHex", "$1F", "1F"},
    {"ZeroXHex", "0x1f", "1F"},
    {"Binary", "%101", "05"},
    {"Octal", "&17", "0F"},
    {"LeadingBlank", " 12", "0C"},
    {"TrailingBlankIsInvalid", "12 ", "00"},
    {"Empty", "", "00"},
    {"Letters", "abc", "00"},
};
INSTANTIATE_TEST_SUITE_P(Examples, OctetTextTest, testing::ValuesIn(kOctetExamples), RowName());

const OctetCase kOctetRules[] = {
    {"LeadingTab", "\t7", "07"},
    {"PlusSign", "+5", "05"},
    {"SignedHex", "-$1F", "E1"},
    {"UpperZeroXHex", "0XfF", "FF"},
    {"BareXHex", "X1f", "1F"},
    {"LeadingZeros", "000000000000000000000000000042", "2A"},
    {"OnlyBlanks", "  ", "00"},
    {"OnlySign", "-", "00"},
    {"OnlyPrefix", "$", "00"},
    {"OnlyZeroXPrefix", "0x", "00"},
    {"BlankAfterSign", "- 1", "00"},
    {"DigitOutsideBinary", "%102", "00"},
    {"DigitOutsideOctal", "&8", "00"},
    {"HexDigitInDecimal", "1a", "00"},
    {"FullWidthOfBinary", "%11111111", "FF"},
    {"LargestDecimal", "9223372036854775807", "FF"},
    {"DecimalBeyondSigned64Bits", "9223372036854775809", "00"},
    {"NegativeNearLimit", "-9223372036854775807", "01"},
    {"NegativeBeyondLimit", "-9223372036854775809", "00"},
    {"LargestHex", "$FFFFFFFFFFFFFFFF", "FF"},
    {"HexBeyond64Bits", "$10000000000000001", "00"},
    {"TwoHundredFiftyFiveBytes", std::string(254, '0') + "5", "05"},
    {"TwoHundredFiftySixBytesIsInvalid", std::string(255, '0') + "5", "00"},
};
INSTANTIATE_TEST_SUITE_P(IntegerTextRules, OctetTextTest, testing::ValuesIn(kOctetRules), RowName());

TEST(DeviceMacTextTest, KeepsTheOctetsInTheirOrder)
{
    ConversionSettings settings = WindowDefaults();
    settings.IpOctetTexts = {"10", "0", "255", "7"};
    settings.PortText = "47808";
    EXPECT_EQ(DeviceMacText(settings), "0A:00:FF:07:47:80");
}

// ---- Port texts ----

struct PortCase
{
    std::string Name;
    std::string Port;
    std::string MacEnd;
};

class PortTextTest : public testing::TestWithParam<PortCase>
{
};

TEST_P(PortTextTest, EndsTheMacText)
{
    ConversionSettings settings = WindowDefaults();
    settings.PortText = GetParam().Port;
    EXPECT_EQ(DeviceMacText(settings), "AC:14:14:95:" + GetParam().MacEnd);
}

const PortCase kPorts[] = {
    {"Default", "BAC0", "BA:C0"},
    {"LowerCaseKept", "bac0", "ba:c0"},
    {"ThreeBytes", "BAC", "BA:C"},
    {"OneByte", "B", "B:"},
    {"Empty", "", ":"},
    {"BytesAfterTheFourthIgnored", "BAC0FF", "BA:C0"},
};
INSTANTIATE_TEST_SUITE_P(Examples, PortTextTest, testing::ValuesIn(kPorts), RowName());

// ---- Output path ----

struct OutputPathCase
{
    std::string Name;
    std::string Input;
    std::tm Time;
    std::string Output;
};

std::tm LocalTime(int year, int month, int day, int hour, int minute)
{
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = 59;
    return time;
}

class OutputPathForTest : public testing::TestWithParam<OutputPathCase>
{
};

TEST_P(OutputPathForTest, PutsTheStampedNameInTheInputFolder)
{
    EXPECT_EQ(OutputPathFor(GetParam().Input, GetParam().Time), GetParam().Output);
}

const OutputPathCase kOutputPaths[] = {
    {"Backslash", "D:\\sites\\hall.csv", LocalTime(2024, 3, 5, 21, 7), "D:\\sites\\conversion202403052107.JSON"},
    {"Slash", "/home/ops/sites/hall_EDE.csv", LocalTime(2024, 3, 5, 21, 7),
     "/home/ops/sites/conversion202403052107.JSON"},
    {"DriveColon", "C:hall.csv", LocalTime(2024, 3, 5, 21, 7), "C:conversion202403052107.JSON"},
    {"NoSeparator", "hall.csv", LocalTime(2024, 3, 5, 21, 7), "conversion202403052107.JSON"},
    {"EmptyInput", "", LocalTime(2024, 3, 5, 21, 7), "conversion202403052107.JSON"},
    {"LastOfMixedSeparators", "a\\b/c:d.csv", LocalTime(2024, 3, 5, 21, 7), "a\\b/c:conversion202403052107.JSON"},
    {"SlashBeforeBackslash", "a/b\\c.csv", LocalTime(2024, 3, 5, 21, 7), "a/b\\conversion202403052107.JSON"},
    {"FolderOnly", "sites/", LocalTime(2024, 3, 5, 21, 7), "sites/conversion202403052107.JSON"},
    {"ZeroPadded", "x/y.csv", LocalTime(2025, 1, 2, 3, 4), "x/conversion202501020304.JSON"},
    {"Midnight", "x/y.csv", LocalTime(2023, 12, 31, 0, 0), "x/conversion202312310000.JSON"},
    {"LastMinuteOfTheDay", "x/y.csv", LocalTime(2024, 2, 29, 23, 59), "x/conversion202402292359.JSON"},
};
INSTANTIATE_TEST_SUITE_P(Rule, OutputPathForTest, testing::ValuesIn(kOutputPaths), RowName());

// ---- Device members ----

struct DeviceCodeCase
{
    std::string Name;
    std::string DeviceCode;
    std::string Line;
    std::string Code;
};

class DeviceCodeTest : public testing::TestWithParam<DeviceCodeCase>
{
};

TEST_P(DeviceCodeTest, FillsTheEightMembers)
{
    ConversionSettings settings = WindowDefaults();
    settings.DeviceCode = GetParam().DeviceCode;
    TJsonNode root;
    RecordingView view;
    ApplyDeviceLine(SplitEdeLine(GetParam().Line), settings, root, view);
    EXPECT_EQ(root.GetValue(), DocumentText(ExpectedDevice{"77", GetParam().Code}, {}));
    EXPECT_EQ(view.Calls, std::vector<ViewCall>{DeviceMacCall(std::string(kDefaultMac))});
}

const DeviceCodeCase kDeviceCodes[] = {
    {"DeviceCodeWins", "HALL", "OBJECT_DEVICE;77;Gateway;8;77;Main hall", "HALL"},
    {"DescriptionWhenCodeEmpty", "", "OBJECT_DEVICE;77;Gateway;8;77;Main hall", "Main hall"},
    {"KorvalineWhenBothEmpty", "", "OBJECT_DEVICE;77;Gateway;8;77;", "KORVALINE"},
    {"FiveFieldsWithCode", "HALL", "OBJECT_DEVICE;77;Gateway;8;77", "HALL"},
    // EDE exports often leave out the description column: its absence counts as an empty field.
    {"FiveFieldsWithoutCodeFallBack", "", "OBJECT_DEVICE;77;Gateway;8;77", "KORVALINE"},
    {"CodeKeptAsTyped", " hall 2 ", "OBJECT_DEVICE;77;Gateway;8;77;Main hall", " hall 2 "},
};
INSTANTIATE_TEST_SUITE_P(Code, DeviceCodeTest, testing::ValuesIn(kDeviceCodes), RowName());

// The view sees the MAC text after the device instance is set and before the MAC member exists.
TEST(ApplyDeviceLineTest, ShowsTheMacBeforeSettingIt)
{
    struct SnapshotView : RecordingView
    {
        const TJsonNode* Root = nullptr;
        std::string RootAtMac;
        void ShowDeviceMac(const std::string& mac) override
        {
            RootAtMac = Root->GetValue();
            RecordingView::ShowDeviceMac(mac);
        }
    };
    TJsonNode root;
    SnapshotView view;
    view.Root = &root;
    ApplyDeviceLine(SplitEdeLine("OBJECT_DEVICE;12345;Gateway;8;12345;"), WindowDefaults(), root, view);
    EXPECT_EQ(view.RootAtMac, "{\n\t\"bacnetDeviceInstance\": \"12345\"\n}");
    EXPECT_EQ(view.Calls, std::vector<ViewCall>{DeviceMacCall(std::string(kDefaultMac))});
}

TEST(ApplyDeviceLineTest, FailsWithoutInstanceAfterTheCode)
{
    ConversionSettings settings = WindowDefaults();
    settings.Instance.reset();
    settings.DeviceCode.clear();
    TJsonNode root;
    RecordingView view;
    EXPECT_THAT([&] { ApplyDeviceLine(SplitEdeLine("OBJECT_DEVICE;77;Gateway;8;77"), settings, root, view); },
                ThrowsMessage<EListError>(StrEq("Out of bounds.")));
    EXPECT_EQ(root.GetValue(), "{\n"
                               "\t\"bacnetDeviceInstance\": \"77\",\n"
                               "\t\"bacnetDeviceMAC\": \"AC:14:14:95:BA:C0\",\n"
                               "\t\"bacnetMaxMultipleReadObjects\": 1,\n"
                               "\t\"code\": \"KORVALINE\"\n"
                               "}");
}

TEST(ApplyDeviceLineTest, TakesTheInstanceTextAsChosen)
{
    ConversionSettings settings = WindowDefaults();
    settings.Instance = "Bacnet_ip";
    TJsonNode root;
    RecordingView view;
    ApplyDeviceLine(SplitEdeLine("OBJECT_DEVICE;0012;Gateway;8;12;x"), settings, root, view);
    ExpectedDevice device{"0012"};
    device.Instance = "Bacnet_ip";
    EXPECT_EQ(root.GetValue(), DocumentText(device, {}));
}

// ---- Device lines in a run ----

struct DeviceLinesCase
{
    std::string Name;
    std::string DeviceCode;
    std::string Ede;
    std::optional<ExpectedDevice> Device; // none: no line is used, nothing is shown or written
    int MacCalls;
};

class DeviceLinesTest : public testing::TestWithParam<DeviceLinesCase>
{
};

TEST_P(DeviceLinesTest, RunGivesTheDocument)
{
    const TempFolder folder;
    ConversionSettings settings = WindowDefaults(folder.Write("site_EDE.csv", GetParam().Ede));
    settings.DeviceCode = GetParam().DeviceCode;
    RecordingView view;
    RunConversion(settings, view, FixedClock);

    std::vector<ViewCall> calls = {OutputPathCall(folder.OutputPath())};
    for (int i = 0; i < GetParam().MacCalls; ++i) {
        calls.push_back(DeviceMacCall(std::string(kDefaultMac)));
    }
    if (GetParam().Device) {
        const std::string document = DocumentText(GetParam().Device, {});
        calls.push_back(DocumentCall(document));
        EXPECT_EQ(ReadBytes(folder.OutputPath()), document);
    } else {
        EXPECT_FALSE(std::filesystem::exists(folder.OutputPath()));
    }
    EXPECT_EQ(view.Calls, calls);
}

const DeviceLinesCase kDeviceLines[] = {
    {"SecondDeviceLineWins", "",
     "OBJECT_DEVICE:1;1001;Gateway A;8;1001;Hall A\nOBJECT_DEVICE:2;1002;Gateway B;8;1002;Hall B\n",
     ExpectedDevice{"1002", "Hall B"}, 2},
    {"FourFieldsNotUsed", "", "OBJECT_DEVICE;1001;Gateway;8\n", std::nullopt, 0},
    {"FourFieldsBesideAUsedLine", "", "OBJECT_DEVICE;1001;Gateway;8\nOBJECT_DEVICE;1002;Gateway;8;1002;Hall\n",
     ExpectedDevice{"1002", "Hall"}, 1},
    {"DevicesKeynameIsADeviceLine", "KORVALINE", "OBJECT_DEVICES;55;Gateway;8;55;Hall\n", ExpectedDevice{"55"}, 1},
    {"NumberedKeynameIsADeviceLine", "KORVALINE", "OBJECT_DEVICE_1;56;Gateway;8;56;Hall\n", ExpectedDevice{"56"}, 1},
    {"LowerCaseKeynameIgnored", "KORVALINE", "object_device;57;Gateway;8;57;Hall\n", std::nullopt, 0},
    {"QuotedKeynameIgnored", "KORVALINE", "\"OBJECT_DEVICE\";58;Gateway;8;58;Hall\n", std::nullopt, 0},
    {"LeadingBlankIgnored", "KORVALINE", " OBJECT_DEVICE;59;Gateway;8;59;Hall\n", std::nullopt, 0},
    {"FiveFieldsWithoutCode", "", "OBJECT_DEVICE;60;Gateway;8;60\r\n", ExpectedDevice{"60"}, 1},
    {"DeviceInstanceKeptAsText", "KORVALINE", "OBJECT_DEVICE; 061 ;Gateway;8;61;Hall\n", ExpectedDevice{" 061 "}, 1},
};
INSTANTIATE_TEST_SUITE_P(Run, DeviceLinesTest, testing::ValuesIn(kDeviceLines), RowName());

} // namespace
