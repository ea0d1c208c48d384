// The window's toolkit-free description: the layout table, the fit of the layout to the desktop's
// font, and the handlers' decisions over a window of plain values.

#include "form.h"

#include <map>
#include <set>
#include <stdexcept>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using testsupport::PrintTo;

TEST(FormLayoutTest, EveryControlHasOneNameAndItsParentComesFirst)
{
    std::set<std::string_view> seen;
    for (const TControlInfo& control : kControls) {
        EXPECT_TRUE(seen.insert(control.Name).second) << control.Name;
        if (!control.Parent.empty()) {
            EXPECT_TRUE(seen.contains(control.Parent)) << control.Name << " before " << control.Parent;
        }
    }
    for (std::string_view name : kTabOrder) {
        EXPECT_TRUE(seen.contains(name)) << name;
    }
    for (const CategoryInfo& category : kCategories) {
        EXPECT_EQ(Control(category.CheckBoxName).Kind, ctCheckBox);
        EXPECT_TRUE(Control(category.CheckBoxName).Checked);
        EXPECT_EQ(Control(category.CheckGroupName).Kind, ctCheckGroup);
        EXPECT_EQ(Control(category.CheckGroupName).Parent, Control(category.CheckBoxName).Parent);
    }
    EXPECT_THROW(Control("Edit9"), std::logic_error);
}

TEST(FormLayoutTest, EditModesAndSeparatorsAreTheLayouts)
{
    std::set<std::string_view> digitsOnly;
    std::set<std::string_view> separators;
    for (const TControlInfo& control : kControls) {
        if (control.DigitsOnly) {
            digitsOnly.insert(control.Name);
        }
        if (control.SeparatorFont) {
            separators.insert(control.Name);
            EXPECT_EQ(control.Text, ".");
        }
    }
    EXPECT_EQ(digitsOnly, (std::set<std::string_view>{"edip1", "edip2", "edip3", "edip4"}));
    EXPECT_EQ(separators, (std::set<std::string_view>{"Label4", "Label6", "Label7"}));
    EXPECT_FALSE(Control("Edit2").Enabled);
    EXPECT_TRUE(Control("Edit5").ReadOnly);
    EXPECT_EQ(Control("Panel1").Anchors, akLeft | akTop | akRight);
    EXPECT_EQ(Control("Memo1").Anchors, akLeft | akTop);
    EXPECT_EQ(Control("ComboBox1").Text, kInstanceItems[kInitialInstanceIndex]);
}

TEST(FormLayoutTest, CheckItemsFillThreeColumnsRowByRowInsideTheSpacing)
{
    const TRect first = CheckItemCell(0, 9, kCheckGroupClientSize, kCheckGroupSpacing);
    const TRect level = CheckItemCell(8, 9, kCheckGroupClientSize, kCheckGroupSpacing);
    EXPECT_EQ(first, (TRect{6, 6, 138, 25}));
    EXPECT_EQ(CheckItemCell(1, 9, kCheckGroupClientSize, kCheckGroupSpacing), (TRect{144, 6, 138, 25}));
    EXPECT_EQ(CheckItemCell(3, 9, kCheckGroupClientSize, kCheckGroupSpacing), (TRect{6, 31, 138, 25}));
    EXPECT_EQ(level, (TRect{282, 56, 138, 25}));
    EXPECT_LE(level.Right(), kCheckGroupClientSize.Width - kCheckGroupSpacing);
    EXPECT_LE(level.Bottom(), kCheckGroupClientSize.Height - kCheckGroupSpacing);
}

TEST(FormLayoutTest, GroupClientAreasLieInsideTheFrameBelowTheCaptionBand)
{
    for (const TControlInfo& control : kControls) {
        if (control.Kind != ctGroupBox && control.Kind != ctCheckGroup) {
            continue;
        }
        const TSize client = control.Kind == ctGroupBox ? kGroupBoxClientSize : kCheckGroupClientSize;
        EXPECT_EQ(control.Bounds.Width - client.Width, 2 * kGroupClientLeft) << control.Name;
        EXPECT_EQ(control.Bounds.Height - client.Height - kGroupClientTop, kGroupClientLeft) << control.Name;
    }
}

// Where a window of this size opens on a screen with this available area.
struct PlaceCase
{
    const char* Name;
    TRect Window;
    TRect Available;
    TRect Expected;
};

const PlaceCase kPlaceCases[] = {
    {"FitsWhereTheLayoutPutsIt", {322, 75, 763, 655}, {0, 0, 1920, 1080}, {322, 75, 763, 655}},
    {"MovedLeftJustEnough", {322, 75, 1094, 939}, {0, 0, 1280, 1024}, {186, 75, 1094, 939}},
    {"MovedUpJustEnough", {322, 75, 853, 764}, {0, 0, 1366, 768}, {322, 4, 853, 764}},
    {"AreaBesidePanels", {322, 75, 1000, 700}, {64, 32, 1000, 720}, {64, 52, 1000, 700}},
    {"LargerThanTheAreaKeepsItsTopLeftCornerInView", {322, 75, 1200, 900}, {0, 0, 1000, 800}, {0, 0, 1200, 900}},
};

class KeptOnScreenTest : public testing::TestWithParam<PlaceCase>
{
};

TEST_P(KeptOnScreenTest, MovesTheWindowOnlyAsFarAsItTakes)
{
    EXPECT_EQ(KeptOnScreen(GetParam().Window, GetParam().Available), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Screens, KeptOnScreenTest, testing::ValuesIn(kPlaceCases), testsupport::RowName());

TEST(FormScaleTest, LengthsAreRoundedToTheNearestPixel)
{
    EXPECT_EQ(Scaled(TRect{10, 163, 120, 31}, PpiFactor(96)), (TRect{8, 130, 96, 25}));
    EXPECT_EQ(Scaled(TRect{281, 242, 7, 35}, PpiFactor(144)), (TRect{337, 290, 8, 42}));
    EXPECT_EQ(Scaled(TSize{kClientWidth, kClientHeight}, PpiFactor(120)), (TSize{954, 819}));
}

// Texts whose widths grow in proportion to the font: one in a control of 100 pixels that keeps 20
// for itself.
struct FitCase
{
    const char* Name;
    double TextWidth; // at the desktop's size
    TSize Available;
    TLayoutFit Expected;
};

const FitCase kFitCases[] = {
    {"FitsAsDrawn", 70, {1920, 1080}, {1.0, 1.0}},
    {"GrowsJustEnough", 130, {1920, 1300}, {1.5, 1.0}},
    {"CappedByTheScreenThenTheFontLowered", 180, {1200, 1000}, {1.2, 0.55}},
    {"ScreenSmallerThanTheLayoutNeverShrinksIt", 90, {600, 400}, {1.0, 0.88}},
};

class FitLayoutTest : public testing::TestWithParam<FitCase>
{
};

TEST_P(FitLayoutTest, SmallestLayoutThenLargestFont)
{
    const FitCase& row = GetParam();
    const TMeasureTexts measure = [&row](double fontFactor) {
        return std::vector<TTextNeed>{{row.TextWidth * fontFactor, 100, 20}, {10 * fontFactor, 50, 5}};
    };
    const TLayoutFit fit = FitLayout(measure, {1000, 800}, row.Available);
    EXPECT_NEAR(fit.LayoutFactor, row.Expected.LayoutFactor, 1e-9);
    EXPECT_NEAR(fit.FontFactor, row.Expected.FontFactor, 0.01);
    // Whatever was chosen, every text fits.
    for (const TTextNeed& need : measure(fit.FontFactor)) {
        EXPECT_LE(need.TextWidth, need.ControlWidth * fit.LayoutFactor - need.Chrome + 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, FitLayoutTest, testing::ValuesIn(kFitCases), testsupport::RowName());

// A window of plain values, as the handlers see the controls.
class TPlainForm : public TFormControls
{
public:
    TPlainForm()
    {
        for (const TControlInfo& control : kControls) {
            if (control.Kind == ctEdit) {
                FTexts[std::string(control.Name)] = std::string(control.Text);
            }
            if (control.Kind == ctCheckBox) {
                FChecked[std::string(control.Name)] = control.Checked;
            }
        }
    }

    std::string Text(std::string_view edit) const override { return FTexts.at(std::string(edit)); }
    void SetText(std::string_view edit, const std::string& text) override { FTexts.at(std::string(edit)) = text; }
    bool Checked(std::string_view checkBox) const override { return FChecked.at(std::string(checkBox)); }
    bool ItemChecked(std::string_view checkGroup, int index) const override
    {
        return FItems.contains({std::string(checkGroup), index});
    }
    void SetItemChecked(std::string_view checkGroup, int index, bool checked) override
    {
        if (checked) {
            FItems.insert({std::string(checkGroup), index});
        } else {
            FItems.erase({std::string(checkGroup), index});
        }
    }
    void SetEnabled(std::string_view control, bool enabled) override { Enabled[std::string(control)] = enabled; }
    int SelectedIndex(std::string_view) const override { return Instance; }

    void Tick(std::string_view checkBox, bool checked) { FChecked.at(std::string(checkBox)) = checked; }

    std::map<std::string, bool> Enabled;
    int Instance = kInitialInstanceIndex;

private:
    std::map<std::string, std::string> FTexts;
    std::map<std::string, bool> FChecked;
    std::set<std::pair<std::string, int>> FItems;
};

TEST(FormHandlersTest, AFreshWindowGivesTheDefaultSettings)
{
    TPlainForm form;
    FormCreateTicks(form);
    ConversionSettings expected = WindowDefaultSettings();
    expected.InputPath = "C:\\shared\\Documents\\example_EDE.csv";
    const ConversionSettings settings = SettingsFromControls(form);
    EXPECT_EQ(settings.InputPath, expected.InputPath);
    EXPECT_EQ(settings.IpOctetTexts, expected.IpOctetTexts);
    EXPECT_EQ(settings.PortText, expected.PortText);
    EXPECT_EQ(settings.Instance, expected.Instance);
    EXPECT_EQ(settings.DeviceCode, expected.DeviceCode);
    EXPECT_EQ(settings.CategorySwitch, expected.CategorySwitch);
    EXPECT_EQ(settings.KindSwitches, expected.KindSwitches);
    // The whole settings, so that a member added later is compared too.
    EXPECT_TRUE(settings == expected);
}

TEST(FormHandlersTest, ACategoryBoxEnablesItsGroupWhichKeepsItsTicksForTheRun)
{
    TPlainForm form;
    FormCreateTicks(form);
    form.SetItemChecked("ckgimportdevices", 0, true);
    form.Tick("ckdevices", false);
    CategoryBoxChanged(form, "ckdevices");
    EXPECT_EQ(form.Enabled, (std::map<std::string, bool>{{"ckgimportdevices", false}}));
    const ConversionSettings settings = SettingsFromControls(form);
    EXPECT_FALSE(settings.CategorySwitch[Index(ObjectCategory::Devices)]);
    EXPECT_TRUE(settings.KindSwitches[Index(ObjectCategory::Devices)][0]);
    form.Tick("ckdevices", true);
    CategoryBoxChanged(form, "ckdevices");
    EXPECT_TRUE(form.Enabled.at("ckgimportdevices"));
}

TEST(FormHandlersTest, ATypedInstanceIsNeverUsed)
{
    TPlainForm form;
    form.Instance = 1;
    EXPECT_EQ(SettingsFromControls(form).Instance, "Bacnet_ip");
    form.Instance = -1;
    EXPECT_EQ(SettingsFromControls(form).Instance, std::nullopt);
}

struct FileChoiceCase
{
    const char* Name;
    const char* Edit1;
    std::optional<std::string> Chosen;
    bool IsFile;
    bool Confirmed;
    const char* ExpectedEdit1;
    const char* ExpectedEdit2;
};

const FileChoiceCase kFileChoices[] = {
    {"ExistingFile", "x.csv", "D:\\data\\plant.csv", true, true, "D:\\data\\plant.csv",
     "D:\\data\\conversion202403052107.JSON"},
    {"NotAFileKeepsEdit1", "C:\\old\\a.csv", "D:\\data\\missing.csv", false, true, "C:\\old\\a.csv",
     "C:\\old\\conversion202403052107.JSON"},
    {"NoFolder", "plant.csv", "elsewhere", false, true, "plant.csv", "conversion202403052107.JSON"},
    {"DriveOnly", "C:plant.csv", "elsewhere", false, true, "C:plant.csv", "C:conversion202403052107.JSON"},
    {"Cancelled", "C:\\old\\a.csv", std::nullopt, true, false, "C:\\old\\a.csv", "unchanged"},
};

class FileChoiceTest : public testing::TestWithParam<FileChoiceCase>
{
};

TEST_P(FileChoiceTest, Edit1AndEdit2)
{
    const FileChoiceCase& row = GetParam();
    TPlainForm form;
    form.SetText("Edit1", row.Edit1);
    form.SetText("Edit2", "unchanged");
    const bool confirmed = ApplyFileChoice(
        form, row.Chosen, [&row](const std::string&) { return row.IsFile; }, testsupport::FixedClock);
    EXPECT_EQ(confirmed, row.Confirmed);
    EXPECT_EQ(form.Text("Edit1"), row.ExpectedEdit1);
    EXPECT_EQ(form.Text("Edit2"), row.ExpectedEdit2);
}

INSTANTIATE_TEST_SUITE_P(Choices, FileChoiceTest, testing::ValuesIn(kFileChoices), testsupport::RowName());

TEST(FormErrorBoxTest, WhatEscapesAHandlerIsShownWithAFullStopAndTheAnswerPassesOn)
{
    std::vector<std::string> shown;
    const auto box = [&shown](TErrorAnswer answer) {
        return [&shown, answer](const std::string& text) {
            shown.push_back(text);
            return answer;
        };
    };
    EXPECT_EQ(RunGuarded([] {}, box(eaAbort)), eaOk);
    EXPECT_EQ(RunGuarded([] { throw std::runtime_error("Out of bounds."); }, box(eaOk)), eaOk);
    EXPECT_EQ(RunGuarded([] { throw std::runtime_error("Unable to open file \"a\""); }, box(eaAbort)), eaAbort);
    EXPECT_EQ(RunGuarded([] { throw 42; }, box(eaOk)), eaOk);
    EXPECT_EQ(shown, (std::vector<std::string>{"Out of bounds.", "Unable to open file \"a\".", "Unknown error."}));
    EXPECT_EQ(ErrorBoxText(""), ".");
}

} // namespace
