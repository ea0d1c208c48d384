// The verdict on every kind of object line, and the order in which the rules are asked.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "conversion_support.h"
#include "ede.h"
#include "selection.h"

using namespace testsupport;

namespace {

using testsupport::PrintTo;

struct VerdictCase
{
    std::string Name;
    std::string Line;
    std::function<void(ConversionSettings&)> Adjust; // applied to the window's defaults
    LineVerdict Verdict;
    std::string Text;
};

class VerdictTest : public testing::TestWithParam<VerdictCase>
{
};

TEST_P(VerdictTest, ClassifiesTheLine)
{
    ConversionSettings settings = WindowDefaults();
    if (GetParam().Adjust) {
        GetParam().Adjust(settings);
    }
    const EdeRecord record = SplitEdeLine(GetParam().Line);
    const LineVerdict verdict = ClassifyObjectLine(settings, GetParam().Line, record);
    EXPECT_EQ(verdict, GetParam().Verdict);
    EXPECT_EQ(LineVerdictText(verdict), GetParam().Text);
}

void DevicesOff(ConversionSettings& settings)
{
    settings.CategorySwitch[Index(ObjectCategory::Devices)] = false;
}

void DevicesLevelOff(ConversionSettings& settings)
{
    settings.KindSwitches[Index(ObjectCategory::Devices)][Index(ImportKind::Level)] = false;
}

void DevicesHueOn(ConversionSettings& settings)
{
    settings.KindSwitches[Index(ObjectCategory::Devices)][Index(ImportKind::Hue)] = true;
}

const VerdictCase kVerdicts[] = {
    {"Device", "OBJECT_DEVICE:7;7;Gateway;8;7;Hall", nullptr, LineVerdict::lvDevice, "device"},
    {"DevicesKeyname", "OBJECT_DEVICES;7;Gateway;8;7", nullptr, LineVerdict::lvDevice, "device"},
    // The device test is made on the raw line, whatever the fields hold.
    {"DeviceWithAVariableName", "OBJECT_DEVICE;7;Device 1 Level;2;7", nullptr, LineVerdict::lvDevice, "device"},
    {"Variable", "OBJECT_AV:1;7;Device 1 Level;2;1", nullptr, LineVerdict::lvVariable, "variable"},
    {"VariableOfType48", "OBJECT_PIV:1;7;Group 2 Level;48;1", nullptr, LineVerdict::lvVariable, "variable"},
    {"DeviceLineOfFourFields", "OBJECT_DEVICE;7;Gateway;8", nullptr, LineVerdict::lvTooFewFields,
     "fewer than five fields"},
    {"ObjectLineOfFourFields", "OBJECT_AV:1;7;Device 1 Level;2", nullptr, LineVerdict::lvTooFewFields,
     "fewer than five fields"},
    {"ObjectType", "OBJECT_BV:1;7;Device 1 Level;5;1", nullptr, LineVerdict::lvObjectType, "object type not 2 or 48"},
    // The type is asked before the name: an excluded name of another type fails on its type.
    {"ObjectTypeBeforeExclusion", "OBJECT_BV:1;7;Korvaline Level;5;1", nullptr, LineVerdict::lvObjectType,
     "object type not 2 or 48"},
    {"ExcludedName", "OBJECT_AV:1;7;Device korvaline Level;2;1", nullptr, LineVerdict::lvExcludedName,
     "name contains KORVALINE"},
    // The exclusion word is asked before the category, whether it has a prefix or its switch is off.
    {"ExclusionBeforeNoCategory", "OBJECT_AV:1;7;Korvaline Level;2;1", nullptr, LineVerdict::lvExcludedName,
     "name contains KORVALINE"},
    {"ExclusionBeforeCategoryOff", "OBJECT_AV:1;7;Device KORVALINE Level;2;1", DevicesOff, LineVerdict::lvExcludedName,
     "name contains KORVALINE"},
    {"NoCategory", "OBJECT_AV:1;7;Sensor 1 Level;2;1", nullptr, LineVerdict::lvNoCategory, "no category prefix"},
    // Without a prefix the switches do not matter: no prefix is not "switched off".
    {"NoCategoryWithDevicesOff", "OBJECT_AV:1;7;Sensor 1 Level;2;1", DevicesOff, LineVerdict::lvNoCategory,
     "no category prefix"},
    {"CategoryOff", "OBJECT_AV:1;7;Device 1 Level;2;1", DevicesOff, LineVerdict::lvCategoryOff,
     "category switched off"},
    // A category switched off is told before its kinds are looked at.
    {"CategoryOffBeforeNoKeyword", "OBJECT_AV:1;7;Device 1 Status;2;1", DevicesOff, LineVerdict::lvCategoryOff,
     "category switched off"},
    {"NoKindKeyword", "OBJECT_AV:1;7;Device 1 Status;2;1", nullptr, LineVerdict::lvNoKindKeyword, "no kind keyword"},
    // A name with no keyword has no kind to switch off, whatever the kind switches say.
    {"NoKeywordWithEveryKindOff", "OBJECT_AV:1;7;Device 1 Status;2;1", DevicesLevelOff, LineVerdict::lvNoKindKeyword,
     "no kind keyword"},
    {"KindOff", "OBJECT_AV:1;7;Device 1 Hue;2;1", nullptr, LineVerdict::lvKindOff, "kind switched off"},
    {"EveryMatchingKindOff", "OBJECT_AV:1;7;Device 1 Red Level;2;1", DevicesLevelOff, LineVerdict::lvKindOff,
     "kind switched off"},
    // Kinds are tried in order: a later keyword whose kind is on selects the line.
    {"LaterMatchingKindOn", "OBJECT_AV:1;7;Device 1 Hue Level;2;1", DevicesHueOn, LineVerdict::lvVariable, "variable"},
};
INSTANTIATE_TEST_SUITE_P(Lines, VerdictTest, testing::ValuesIn(kVerdicts), RowName());

} // namespace
