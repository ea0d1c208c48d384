// Which object lines become variables, and the variable records they give.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "conversion.h"
#include "conversion_support.h"
#include "ede.h"
#include "jsondoc.h"
#include "selection.h"

using namespace testsupport;

namespace {

using testsupport::PrintTo;

using Adjust = std::function<void(ConversionSettings&)>;

// Only the given kinds on, in every category.
Adjust OnlyKinds(std::initializer_list<ImportKind> kinds)
{
    std::vector<ImportKind> on(kinds);
    return [on](ConversionSettings& settings) {
        for (auto& switches : settings.KindSwitches) {
            switches.fill(false);
            for (const ImportKind kind : on) {
                switches[Index(kind)] = true;
            }
        }
    };
}

Adjust CategoryOff(ObjectCategory category)
{
    return [category](ConversionSettings& settings) { settings.CategorySwitch[Index(category)] = false; };
}

Adjust KindOff(ObjectCategory category, ImportKind kind)
{
    return
        [category, kind](ConversionSettings& settings) { settings.KindSwitches[Index(category)][Index(kind)] = false; };
}

struct SelectionCase
{
    std::string Name;
    std::string ObjectName;
    std::string TypeCode;
    Adjust Switches;                 // applied to the window's defaults (only "Level" on)
    std::optional<std::string> Code; // the variable's "code"; none when the line is not selected
};

class SelectionTest : public testing::TestWithParam<SelectionCase>
{
};

TEST_P(SelectionTest, AddsOneVariableOrNothing)
{
    ConversionSettings settings = WindowDefaults();
    if (GetParam().Switches) {
        GetParam().Switches(settings);
    }
    const EdeRecord record({"OBJECT_ANALOG_VALUE:7", "4120", GetParam().ObjectName, GetParam().TypeCode, "7", "desc"});
    TJsonNode root;

    const bool added = TryAddVariable(settings, record, root);

    EXPECT_EQ(added, GetParam().Code.has_value());
    if (GetParam().Code) {
        EXPECT_EQ(root.GetValue(), DocumentText(std::nullopt, {{GetParam().ObjectName, "7", *GetParam().Code}}));
    } else {
        EXPECT_EQ(root.GetValue(), "{ }"); // no "variables" member, not even an empty one
    }
}

const SelectionCase kTypeCodes[] = {
    {"AnalogValue", "Device 1 Level", "2", nullptr, "Device_1_Level"},
    {"PositiveIntegerValue", "Device 1 Level", "48", nullptr, "Device_1_Level"},
    {"LeadingZero", "Device 1 Level", "02", nullptr, std::nullopt},
    {"LeadingBlank", "Device 1 Level", " 2", nullptr, std::nullopt},
    {"TrailingBlank", "Device 1 Level", "2 ", nullptr, std::nullopt},
    {"DecimalPoint", "Device 1 Level", "2.0", nullptr, std::nullopt},
    {"AnalogOutput", "Device 1 Level", "1", nullptr, std::nullopt},
    {"BinaryValue", "Device 1 Level", "5", nullptr, std::nullopt},
    {"MultiStateValue", "Device 1 Level", "19", nullptr, std::nullopt},
    {"FourHundredEighty", "Device 1 Level", "480", nullptr, std::nullopt},
    {"Empty", "Device 1 Level", "", nullptr, std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(TypeCodes, SelectionTest, testing::ValuesIn(kTypeCodes), RowName());

const SelectionCase kExclusionWord[] = {
    {"MixedCase", "Device Korvaline Level", "2", nullptr, std::nullopt},
    {"LowerCase", "Device 1 Level korvaline", "2", nullptr, std::nullopt},
    {"UpperCaseInsideAWord", "Group 1 XKORVALINEX Level", "2", nullptr, std::nullopt},
    {"WithEveryKindOn", "Scene Korvaline 1 Level", "2",
     OnlyKinds({ImportKind::Tc, ImportKind::Duration, ImportKind::RedGreenBlueWhite, ImportKind::Hue,
                ImportKind::Saturation, ImportKind::ActiveScene, ImportKind::Condition, ImportKind::Online,
                ImportKind::Level}),
     std::nullopt},
    {"PartOfTheWordIsNoMatch", "Device Korvalin Level", "2", nullptr, "Device_Korvalin_Level"},
};
INSTANTIATE_TEST_SUITE_P(ExclusionWord, SelectionTest, testing::ValuesIn(kExclusionWord), RowName());

const SelectionCase kCategories[] = {
    {"Broadcast", "Broadcast Level", "2", nullptr, "Broadcast_Level"},
    {"Device", "Device 1 Level", "2", nullptr, "Device_1_Level"},
    {"Group", "Group 1 Level", "2", nullptr, "Group_1_Level"},
    {"Scene", "Scene 1 Level", "48", nullptr, "Scene_1_Level"},
    {"DevicesSixBytesCompared", "Devices 7 Level", "2", nullptr, "Devices_7_Level"},
    {"GroupeFiveBytesCompared", "Groupe 2 Level", "2", nullptr, "Groupe_2_Level"},
    {"SceneryFiveBytesCompared", "Scenery 1 Level", "2", nullptr, "Scenery_1_Level"},
    {"BroadcastingNineBytesCompared", "Broadcasting Level", "2", nullptr, "Broadcasting_Level"},
    {"LowerCaseName", "device 1 level", "2", nullptr, "device_1_level"},
    {"UpperCaseName", "GROUP 1 LEVEL", "2", nullptr, "GROUP_1_LEVEL"},
    {"PrefixNotAtTheStart", "Level Device 1", "2", nullptr, std::nullopt},
    {"BlankBeforePrefix", " Device 1 Level", "2", nullptr, std::nullopt},
    {"NameShorterThanPrefix", "Scene", "2", nullptr, std::nullopt},
    {"PrefixCutShort", "Devic Level", "2", nullptr, std::nullopt},
    {"NoCategory", "Sensor 1 Level", "2", nullptr, std::nullopt},
    {"EmptyName", "", "2", nullptr, std::nullopt},
    {"BroadcastSwitchOff", "Broadcast Level", "2", CategoryOff(ObjectCategory::Broadcast), std::nullopt},
    {"DevicesSwitchOff", "Device 1 Level", "2", CategoryOff(ObjectCategory::Devices), std::nullopt},
    {"GroupsSwitchOff", "Group 1 Level", "2", CategoryOff(ObjectCategory::Groups), std::nullopt},
    {"ScenesSwitchOff", "Scene 1 Level", "2", CategoryOff(ObjectCategory::Scenes), std::nullopt},
    {"OtherCategoryOff", "Scene 1 Level", "2", CategoryOff(ObjectCategory::Devices), "Scene_1_Level"},
};
INSTANTIATE_TEST_SUITE_P(Categories, SelectionTest, testing::ValuesIn(kCategories), RowName());

const SelectionCase kKeywords[] = {
    {"Tc", "Device 1 Tc", "48", OnlyKinds({ImportKind::Tc}), "Device_1_Tc"},
    {"Duration", "Group 1 Duration", "48", OnlyKinds({ImportKind::Duration}), "Group_1_Duration"},
    {"Red", "Device 1 Red", "2", OnlyKinds({ImportKind::RedGreenBlueWhite}), "Device_1_Red"},
    {"Green", "Device 1 Green", "2", OnlyKinds({ImportKind::RedGreenBlueWhite}), "Device_1_Green"},
    {"Blue", "Device 1 Blue", "2", OnlyKinds({ImportKind::RedGreenBlueWhite}), "Device_1_Blue"},
    {"White", "Device 1 White", "2", OnlyKinds({ImportKind::RedGreenBlueWhite}), "Device_1_White"},
    {"Hue", "Group 3 Hue", "2", OnlyKinds({ImportKind::Hue}), "Group_3_Hue"},
    {"Saturation", "Group 3 Saturation", "2", OnlyKinds({ImportKind::Saturation}), "Group_3_Saturation"},
    {"ActiveScene", "Scene 2 Active Scene", "2", OnlyKinds({ImportKind::ActiveScene}), "Scene_2_Active_Scene"},
    {"Condition", "Device 1 Condition", "2", OnlyKinds({ImportKind::Condition}), "Device_1_Condition"},
    {"Online", "Device 1 Online", "2", OnlyKinds({ImportKind::Online}), "Device_1_Online"},
    {"Level", "Broadcast Level", "2", OnlyKinds({ImportKind::Level}), "Broadcast_Level"},
    {"KindOff", "Device 1 Hue", "2", nullptr, std::nullopt},
    {"ActiveWithoutScene", "Group 1 Active", "2", OnlyKinds({ImportKind::ActiveScene}), std::nullopt},
    {"RunOnAfterKeyword", "Device 1 Tcp", "2", OnlyKinds({ImportKind::Tc}), "Device_1_Tcp"},
    {"PluralKeyword", "Device 1 Levels", "2", nullptr, "Device_1_Levels"},
    {"KeywordAsWordStart", "Device 1 Reduced", "2", OnlyKinds({ImportKind::RedGreenBlueWhite}), "Device_1_Reduced"},
    {"KeywordInTheMiddle", "Device 1 Level Override", "2", nullptr, "Device_1_Level_Override"},
    {"KeywordAtTheEnd", "Device 1 LEVEL", "2", nullptr, "Device_1_LEVEL"},
    {"NoBlankBeforeKeyword", "Device_1_Level", "2", nullptr, std::nullopt},
    {"TabBeforeKeyword", "Device 1\tLevel", "2", nullptr, std::nullopt},
    {"KeywordInsideAWord", "Device 1 Multilevel", "2", nullptr, std::nullopt},
    {"NonAsciiLetterNotUpperCased", "Device 1 L\xC3\xA9vel", "2", nullptr, std::nullopt},
    {"NonAsciiElsewhereKept", "Group 3 Caf\xC3\xA9 Level", "2", nullptr, "Group_3_Caf\xC3\xA9_Level"},
    {"LevelOffForDevicesOnly", "Device 1 Level", "2", KindOff(ObjectCategory::Devices, ImportKind::Level),
     std::nullopt},
    {"LevelStillOnForGroups", "Group 1 Level", "2", KindOff(ObjectCategory::Devices, ImportKind::Level),
     "Group_1_Level"},
    {"AllKindsOffInCategory", "Scene 1 Level", "2", KindOff(ObjectCategory::Scenes, ImportKind::Level), std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(Keywords, SelectionTest, testing::ValuesIn(kKeywords), RowName());

const SelectionCase kCodes[] = {
    {"BlanksInARowEachBecomeUnderscore", "Device  1   Level", "2", nullptr, "Device__1___Level"},
    {"TabStays", "Device\t1 Level", "2", nullptr, "Device\t1_Level"},
    {"TrailingBlank", "Device 1 Level ", "2", nullptr, "Device_1_Level_"},
    {"QuoteAndBackslashKept", "Device \"A\\B\" Level", "2", nullptr, "Device_\"A\\B\"_Level"},
};
INSTANTIATE_TEST_SUITE_P(Codes, SelectionTest, testing::ValuesIn(kCodes), RowName());

// Each switch belongs to one category and one kind: with exactly one switch on, only a name of
// that category holding that kind's keyword is selected.
TEST(KindSwitchesTest, EverySwitchSelectsOnlyItsCategoryAndKind)
{
    const std::string prefixes[] = {"Broadcast", "Device 1", "Group 1", "Scene 1"};
    const std::string words[] = {"Tc",           "Duration",  "White",  "Hue",  "Saturation",
                                 "Active Scene", "Condition", "Online", "Level"};
    for (std::size_t onCategory = 0; onCategory < kCategoryCount; ++onCategory) {
        for (std::size_t onKind = 0; onKind < kImportKindCount; ++onKind) {
            ConversionSettings settings = WindowDefaults();
            for (auto& switches : settings.KindSwitches) {
                switches.fill(false);
            }
            settings.KindSwitches[onCategory][onKind] = true;
            for (std::size_t category = 0; category < kCategoryCount; ++category) {
                for (std::size_t kind = 0; kind < kImportKindCount; ++kind) {
                    const std::string name = prefixes[category] + " " + words[kind];
                    TJsonNode root;
                    const bool added = TryAddVariable(settings, EdeRecord({"OBJECT", "1", name, "2", "3"}), root);
                    EXPECT_EQ(added, category == onCategory && kind == onKind)
                        << name << " with switch " << kImportKinds[onKind].Caption << " of category " << onCategory;
                }
            }
        }
    }
}

TEST(TryAddVariableTest, ManyKeywordsGiveOneVariable)
{
    ConversionSettings settings = WindowDefaults();
    OnlyKinds({ImportKind::RedGreenBlueWhite, ImportKind::Level})(settings);
    TJsonNode root;
    EXPECT_TRUE(TryAddVariable(settings, EdeRecord({"OBJECT", "1", "Device 1 Red Level", "2", "31"}), root));
    EXPECT_EQ(root.GetValue(), DocumentText(std::nullopt, {{"Device 1 Red Level", "31"}}));
}

// The "variables" member stands where the first variable created it; later variables are appended
// to it, and identical lines give identical elements.
TEST(TryAddVariableTest, AppendsToTheArrayInPlaceWithoutMerging)
{
    const ConversionSettings settings = WindowDefaults();
    TJsonNode root;
    root.Force("bacnetDeviceInstance")->SetAsString("9");
    const EdeRecord line({"OBJECT", "9", "Device 1 Level", "2", "101"});
    EXPECT_TRUE(TryAddVariable(settings, line, root));
    root.Force("code")->SetAsString("X");
    EXPECT_TRUE(TryAddVariable(settings, line, root));
    EXPECT_FALSE(TryAddVariable(settings, EdeRecord({"OBJECT", "9", "Device 1 Hue", "2", "7"}), root));
    EXPECT_TRUE(TryAddVariable(settings, EdeRecord({"OBJECT", "9", "Group 1 Level", "48", "0102"}), root));

    // The variables member alone, cut out of a document that holds nothing else.
    const std::string alone =
        DocumentText(std::nullopt, {{"Device 1 Level", "101"}, {"Device 1 Level", "101"}, {"Group 1 Level", "0102"}});
    const std::string variablesMember = alone.substr(2, alone.size() - 4);
    EXPECT_EQ(root.GetValue(), "{\n\t\"bacnetDeviceInstance\": \"9\",\n" + variablesMember + ",\n\t\"code\": \"X\"\n}");
}

} // namespace
