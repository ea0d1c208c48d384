// The window's toolkit-free description: the layout table, the fit of the layout to the desktop's
// font, and the handlers' decisions over a window of plain values.

#include "boxes.h"
#include "handlers.h"
#include "layout.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include <gtest/gtest.h>

#include "accessibility.h"
#if !defined(_WIN32)
#include "child_process.h"
#endif
#include "test_support.h"
#include "window_cases.h"

namespace {

using testsupport::PrintTo;

// Checks the window's layout and behaviour without a toolkit, so that no real window is opened.
// The first tests hold the constant tables to their own rules, then the pure functions that scale,
// fit and place the controls are run on invented fonts and screens. Sizes flow one way: a fit
// factor goes into ArrangeForm, its layout into ArrangeClient, and the resulting extent into
// PlaceOf. The handler tests replace the window by a map-backed form and the run's view by a list
// of calls, and they inject the clock and the file tests. Expected pixel values are worked out
// from the table's numbers, so a change to the table moves many of them.
TEST(FormLayoutTest, EveryControlHasOneNameAndItsParentComesFirst)
{
    std::set<std::string_view> seen;
    for (const TControlInfo& control : kControls) {
        // insert reports false for a name already in the set, so a duplicate row fails here with
        // its name.
        EXPECT_TRUE(seen.insert(control.Name).second) << control.Name;
        if (!control.Parent.empty()) {
            // The set holds just the rows walked so far, so a parent that stands later in the
            // table counts as missing. Code that creates the controls in table order can therefore
            // rely on the parent being there.
            EXPECT_TRUE(seen.contains(control.Parent)) << control.Name << " before " << control.Parent;
        }
    }
    for (std::string_view name : kTabOrder) {
        EXPECT_TRUE(seen.contains(name)) << name;
    }
    for (const CategoryInfo& category : kCategories) {
        // A category's check box and its check group are siblings: both have the same parent, so
        // the box is not the container of the group it switches.
        EXPECT_EQ(Control(category.CheckBoxName).Kind, ctCheckBox);
        EXPECT_TRUE(Control(category.CheckBoxName).Checked);
        EXPECT_EQ(Control(category.CheckGroupName).Kind, ctCheckGroup);
        EXPECT_EQ(Control(category.CheckGroupName).Parent, Control(category.CheckBoxName).Parent);
    }
    // An unknown name throws instead of yielding an empty row, so a misspelt control name in the
    // code or in these tests shows up at once.
    EXPECT_THROW(Control("Edit9"), std::logic_error);
}

// A screen reader's name for a labelled control is the label's caption as the window shows it, so
// the table must agree with the layout; every edit, the combo, the memo and the group boxes have a
// name; nothing is announced by its layout name.
TEST(FormLayoutTest, AccessibleNamesAgreeWithTheLayout)
{
    for (const TAccessibleInfo& info : kAccessibleNames) {
        const TControlInfo& control = Control(info.Control);
        EXPECT_NE(info.Name, control.Name) << info.Control;
        if (!info.LabelledBy.empty()) {
            const TControlInfo& label = Control(info.LabelledBy);
            // A button is accepted as a label too, since a caption such as "File to Import:" on
            // Button2 can name the edit beside it.
            EXPECT_TRUE(label.Kind == ctLabel || label.Kind == ctButton) << info.Control;
            EXPECT_EQ(info.Name, label.Text) << info.Control;
        }
    }
    for (const TControlInfo& control : kControls) {
        bool needsName = control.Kind == ctEdit || control.Kind == ctComboBox || control.Kind == ctMemo ||
                         control.Kind == ctGroupBox || control.Kind == ctPicture;
        if (needsName) {
            // This has to be an assertion that ends the test: the next line dereferences the
            // optional, which would be undefined behaviour if it were empty.
            ASSERT_TRUE(AccessibleInfoOf(control.Name).has_value()) << control.Name;
            EXPECT_FALSE(AccessibleInfoOf(control.Name)->Name.empty()) << control.Name;
        }
    }
    for (int octet = 0; octet < 4; ++octet) {
        // Descriptions count from 1 while the array counts from 0: index 0 must read "octet 1 of
        // 4".
        EXPECT_EQ(AccessibleInfoOf(kOctetBoxes[octet])->Description, "octet " + std::to_string(octet + 1) + " of 4");
    }
    EXPECT_FALSE(AccessibleInfoOf("Button1").has_value());
}

// Gathers the names of the controls with each special property and compares whole sets, so a
// control that gains a property by mistake fails just as one that loses it.
TEST(FormLayoutTest, EditModesAndSeparatorsAreTheLayouts)
{
    std::set<std::string_view> digitsOnly;
    std::set<std::string_view> separators;
    std::set<std::string_view> readOnly;
    std::set<std::string_view> disabled;
    std::set<std::string_view> noTabStop;
    for (const TControlInfo& control : kControls) {
        if (control.DigitsOnly) {
            digitsOnly.insert(control.Name);
        }
        if (control.ReadOnly) {
            readOnly.insert(control.Name);
        }
        if (!control.Enabled) {
            disabled.insert(control.Name);
        }
        if (!control.TabStop) {
            noTabStop.insert(control.Name);
        }
        if (control.SeparatorFont) {
            separators.insert(control.Name);
            // The separator font belongs to the dots between the address boxes, so a control that
            // has it must show exactly one dot.
            EXPECT_EQ(control.Text, ".");
        }
    }
    EXPECT_EQ(digitsOnly, (std::set<std::string_view>{"edip1", "edip2", "edip3", "edip4"}));
    EXPECT_EQ(separators, (std::set<std::string_view>{"Label4", "Label6", "Label7"}));
    // The output path is shown in the text's colour and can be selected and copied, but Tab passes
    // it over; the MAC address is read-only too, and a tab stop.
    EXPECT_EQ(readOnly, (std::set<std::string_view>{"Edit2", "Edit5"}));
    EXPECT_EQ(noTabStop, (std::set<std::string_view>{"Edit2"}));
    // No control starts out disabled; disabling happens later, when a category box is unticked.
    EXPECT_EQ(disabled, std::set<std::string_view>{});
    EXPECT_TRUE(Control("Edit2").Enabled);
    EXPECT_TRUE(Control("Edit5").ReadOnly);
    // Anchors on two opposite sides stretch a control with the window, while right and bottom
    // alone move it. So the panel widens, the memo grows both ways and Button1 keeps its size in
    // the corner; the resizing test below checks the resulting places.
    EXPECT_EQ(Control("Panel1").Anchors, akLeft | akTop | akRight);
    EXPECT_EQ(Control("Memo1").Anchors, akLeft | akTop | akRight | akBottom);
    EXPECT_EQ(Control("Button1").Anchors, akRight | akBottom);
    EXPECT_EQ(Control("ComboBox1").Text, kInstanceItems[kInitialInstanceIndex]);
}

// Item i goes to column i % 3 and row i / 3, in cells of 138 x 25 that start at the spacing of 6.
// Item 8 is in column 2 and row 2: 6 + 2 * 138 = 282 across and 6 + 2 * 25 = 56 down.
TEST(FormLayoutTest, CheckItemsFillThreeColumnsRowByRowInsideTheSpacing)
{
    const TRect first = CheckItemCell(0, 9, kCheckGroupClientSize, kCheckGroupSpacing);
    const TRect level = CheckItemCell(8, 9, kCheckGroupClientSize, kCheckGroupSpacing);
    EXPECT_EQ(first, (TRect{6, 6, 138, 25}));
    EXPECT_EQ(CheckItemCell(1, 9, kCheckGroupClientSize, kCheckGroupSpacing), (TRect{144, 6, 138, 25}));
    EXPECT_EQ(CheckItemCell(3, 9, kCheckGroupClientSize, kCheckGroupSpacing), (TRect{6, 31, 138, 25}));
    EXPECT_EQ(level, (TRect{282, 56, 138, 25}));
    // The last cell has the furthest right and bottom edges, 420 and 81, so if it keeps the
    // spacing the other eight do as well.
    EXPECT_LE(level.Right(), kCheckGroupClientSize.Width - kCheckGroupSpacing);
    EXPECT_LE(level.Bottom(), kCheckGroupClientSize.Height - kCheckGroupSpacing);
}

// Both kinds of group share one frame: the same margin at the left, at the right and below the
// client area, and a taller band above it for the caption. The client sizes are separate
// constants, so they must be changed together with the bounds in the table.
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

// The right and bottom edges are pulled in first, then the left and top edges win. In the second
// row 322 + 1094 passes 1280, so the left becomes 1280 - 1094 = 186. Beside panels the area's own
// origin counts: 32 + 720 - 700 = 52 for the top. In the last row 1000 - 1200 would give -200,
// which is held at 0, so the window runs out at the right and below instead.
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

// The table is drawn for 120 ppi, so 96 ppi gives a factor of 0.8, 144 gives 1.2 and 120 leaves
// sizes as they are.
TEST(FormScaleTest, LengthsAreRoundedToTheNearestPixel)
{
    EXPECT_EQ(Scaled(TRect{10, 163, 120, 31}, PpiFactor(96)), (TRect{8, 130, 96, 25}));
    // Position and size are rounded separately, not edge by edge: the width is 7 * 1.2 = 8.4, so
    // 8. Rounding the edges 337.2 and 345.6 first would give 9, and equal controls could then
    // differ in width by their position.
    EXPECT_EQ(Scaled(TRect{281, 242, 7, 35}, PpiFactor(144)), (TRect{337, 290, 8, 42}));
    EXPECT_EQ(Scaled(TSize{kClientWidth, kClientHeight}, PpiFactor(120)), (TSize{954, 819}));
}

TEST(FormFitTest, TheTextsThatMustFitAndTheirRooms)
{
    // Keyed by control name, with the item's index added for list entries, such as "ComboBox1[1]".
    // The value is the text and the room it has to fit.
    std::map<std::string, std::pair<std::string, TSize>> rooms;
    int checkItems = 0;
    for (const TFitText& text : TextsThatMustFit()) {
        // The items of the check groups all share one cell size, so they are counted instead of
        // listed. A negative Item means the control's own caption, which is why the category check
        // boxes, of the same chrome, still go into the map.
        if (text.Chrome == tcCheckBox && text.Item >= 0) {
            ++checkItems;
            EXPECT_EQ(text.Room, (TSize{138, 25})) << text.Text;
            continue;
        }
        const std::string key =
            std::string(text.Control) + (text.Item >= 0 ? "[" + std::to_string(text.Item) + "]" : "");
        // emplace refuses a key that is already there, so a text listed twice for one control
        // fails instead of being hidden by the map.
        EXPECT_TRUE(rooms.emplace(key, std::make_pair(text.Text, text.Room)).second) << key;
    }
    // Four categories with nine kinds each, 36 items in all; without this count a missing item
    // would go unnoticed, as the map does not hold them.
    EXPECT_EQ(checkItems, 4 * 9);
    const std::map<std::string, std::pair<std::string, TSize>> expected = {
        // Labels reach to the control right of them, as high as their row (with the separators).
        {"Label1", {"Out File:", {130, 28}}},
        {"Label2", {"IP address:", {130, 35}}},
        {"Label3", {"Port:", {40, 35}}},
        {"Label5", {"Instance:", {63, 35}}},
        {"Label8", {"Code:", {43, 35}}},
        {"Button2", {"File to Import:", {120, 31}}},
        {"Button1", {"Run", {94, 31}}},
        {"edcode", {"KORVALINE", {100, 28}}},
        {"Edit5", {"AC:14:14:95:BA:C0", {112, 28}}},
        {"ComboBox1[0]", {"Bacnet_ip_wan", {130, 28}}},
        {"ComboBox1[1]", {"Bacnet_ip", {130, 28}}},
        {"ckbroadcast", {"Broadcast", {90, 24}}},
        {"ckdevices", {"Devices", {75, 24}}},
        {"ckgroups", {"Groups", {71, 24}}},
        {"ckscenes", {"Scenes", {69, 24}}},
        {"ckgimportbroadcast", {" Import: ", {432, 114}}},
        {"ckgimportdevices", {" Import: ", {432, 114}}},
        {"ckgimportgroups", {" Import: ", {432, 114}}},
        {"ckgimportscenes", {" Import: ", {432, 114}}},
    };
    // Comparing the whole map catches a text that was added without a room here as well as one
    // that was dropped.
    EXPECT_EQ(rooms, expected);
}

// Every text of the layout measured with 10 pixels of chrome each way, taking half of its room's
// width, but "Red,Green,Blue,White", which is Width wide, with a line of LineHeight.
struct FitCase
{
    const char* Name;
    double Width;
    double LineHeight;
    // The room is multiplied by this before the text is compared with it, so a factor of 0.8
    // leaves less room for the same text.
    double MonitorFactor;
    // The growth on top of MonitorFactor, not the total factor.
    TLayoutFit Expected;
};

// A text needs its own size plus 10 of chrome plus an allowance of 2. In the last row 140 becomes
// 152 against 138 * 0.8 = 110.4, a growth of about 1.38, and a line of 16 becomes 28 against 24 *
// 0.8 = 19.2, about 1.46. The other texts take half their room, which leaves even the narrowest
// room of 40 enough for the 12 extra pixels, so they never decide the width.
const FitCase kFitCases[] = {
    // Every text fits: neither axis grows.
    {"FitsAsDrawn", 60, 10, 1.0, {1.0, 1.0}},
    // 140 + 10 + 2 in a cell of 138: across only.
    {"WidensForTheWidestText", 140, 10, 1.0, {152.0 / 138, 1.0}},
    // A line of 14 + 10 + 2 in the check boxes' 24, the lowest room of a line.
    {"GrowsDownOnlyForTheLine", 60, 14, 1.0, {1.0, 26.0 / 24}},
    {"BothAxesAtTheMonitorsFactor", 140, 16, 0.8, {152 / (138 * 0.8), 28 / (24 * 0.8)}},
};

// The style's least heights count as they are, without the allowance: a check box that asks for
// its 24 pixels fits the room of 24 as drawn; an edit that asks for 36 grows the height by 36 / 28.
TEST(FormFitTest, TheStylesLeastHeightsGrowTheHeightWithoutAnAllowance)
{
    // Runs the fit with the given least heights for check boxes and edits; other kinds of text ask
    // for none.
    const auto fitWith = [](double checkBox, double edit) {
        return FitLayout(
            [&](const TFitText& text) {
                // The text itself is tiny and has no chrome: 10 + 2 = 12 fits every room, so
                // StyleHeight alone can make the layout grow.
                TTextExtent extent{10, 10, 0, 0};
                extent.StyleHeight = text.Chrome == tcCheckBox ? checkBox : text.Chrome == tcEdit ? edit : 0;
                return extent;
            },
            1.0);
    };
    EXPECT_EQ(fitWith(24, 28), (TLayoutFit{1.0, 1.0}));
    EXPECT_NEAR(fitWith(24, 36).HeightFactor, 36.0 / 28, 1e-9);
    EXPECT_NEAR(fitWith(30, 28).HeightFactor, 30.0 / 24, 1e-9);
    // A least height acts on one axis: a check box that needs 30 pixels of height must not widen
    // the form.
    EXPECT_EQ(fitWith(30, 28).WidthFactor, 1.0);
}

class FitLayoutTest : public testing::TestWithParam<FitCase>
{
};

TEST_P(FitLayoutTest, EachAxisGrowsByWhatItsTextsNeed)
{
    const FitCase& row = GetParam();
    // Captures the row by reference, which is fine as the parameter outlives the test body.
    const TMeasureText measure = [&row](const TFitText& text) {
        // The half width is taken from the room already scaled by the monitor's factor, so these
        // texts stay small at 0.8 too.
        const double width = text.Text == "Red,Green,Blue,White" ? row.Width : text.Room.Width * row.MonitorFactor / 2;
        return TTextExtent{width, row.LineHeight, 10, 10};
    };
    const TLayoutFit fit = FitLayout(measure, row.MonitorFactor);
    EXPECT_NEAR(fit.WidthFactor, std::max(1.0, row.Expected.WidthFactor), 1e-9);
    EXPECT_NEAR(fit.HeightFactor, std::max(1.0, row.Expected.HeightFactor), 1e-9);
    // Whatever was chosen, every text fits its room on both axes.
    for (const TFitText& text : TextsThatMustFit()) {
        const TTextExtent extent = measure(text);
        // 12 is the chrome of 10 and the allowance of 2. The text that decided the factor fills
        // its room exactly, so the tiny tolerance keeps a floating-point rounding from failing the
        // comparison.
        EXPECT_LE(extent.Width + 12, text.Room.Width * row.MonitorFactor * fit.WidthFactor + 1e-9) << text.Text;
        EXPECT_LE(extent.LineHeight + 12, text.Room.Height * row.MonitorFactor * fit.HeightFactor + 1e-9) << text.Text;
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, FitLayoutTest, testing::ValuesIn(kFitCases), testsupport::RowName());

// What the window's outer size adds to its client area, across and down. The expected window sizes
// below are client sizes plus these 16 and 39 pixels.
constexpr TSize kFrame{16, 39};
// What a bar takes from the client area: the first number is the width of a vertical bar, the
// second the height of a horizontal one.
constexpr TSize kScrollBar{17, 17};

// A screen whose whole area is available from the corner 0, 0, with the layout's own position as
// the wanted one.
TScreenRoom Screen(int width, int height)
{
    return {{0, 0, width, height}, kFormLeft, kFormTop, kFrame, kScrollBar};
}

// At the layout's own resolution, with a font whose texts fit, every place and size is the table's.
TEST(FormArrangeTest, TheDesignsOwnCaseIsTheTable)
{
    // 120 ppi gives a factor of 1.0, and the default fit adds no growth, so the table's numbers
    // must come through without any rounding.
    const TFormLayout layout = ArrangeForm(PpiFactor(120), {}, 16, 4, Screen(1920, 1080));
    EXPECT_EQ(layout.Content, (TSize{kClientWidth, kClientHeight}));
    EXPECT_EQ(layout.BannerGiven, 0);
    EXPECT_EQ(layout.MemoGiven, 0);
    EXPECT_FALSE(layout.Scrolls);
    EXPECT_EQ(layout.Window, (TRect{kFormLeft, kFormTop, kClientWidth + kFrame.Width, kClientHeight + kFrame.Height}));
    const TClientArea client = ArrangeClient(layout, layout.Content, kScrollBar);
    // With exactly the content's size as client area, the visible part and the laid-out extent are
    // the same and neither bar appears.
    EXPECT_EQ(client, (TClientArea{layout.Content, layout.Content, false, false}));
    for (const TControlInfo& control : kControls) {
        TRect expected = control.Bounds;
        // The table places a group box's children relative to its client area, but PlaceOf answers
        // relative to the outer frame, so the frame's left margin and caption band are added.
        // Children of other parents, such as the picture in the panel, get no offset.
        if (!control.Parent.empty() && Control(control.Parent).Kind == ctGroupBox) {
            expected.Left += kGroupClientLeft;
            expected.Top += kGroupClientTop;
        }
        EXPECT_EQ(PlaceOf(layout, control, client.Extent), expected) << control.Name;
    }
}

// The layout at 96 ppi grown 1.4 times across and 1.1 down (client 1068 x 721, frame 16 x 39), on
// screens of decreasing height: the banner strip gives up height first, then the memo, then the
// rooms between the rows (28 pixels), and only then does the client area scroll.
// Across, every band of rows gives up 41 pixels at most before the client area scrolls across (the
// address row's spare room: 14, 8 and 15 pixels, and the right margin's 4; the group boxes' band
// as much).
struct ArrangeCase
{
    const char* Name;
    // The screen's available size, which the outer window including its frame has to fit.
    TSize Available;
    int BannerGiven;
    int MemoGiven;
    // What the rooms across gave up when the window opened, from 0 to 41.
    int WidthGiven;
    int HeightGiven;
    // The expected outer size: the client area left after giving, the frame, and the thickness of
    // a bar if one is needed.
    TSize Window;
    bool Scrolls;
};

// The full window is 1068 + 16 = 1084 by 721 + 39 = 760. At 660 it lacks 100 pixels: the banner
// gives its 92, the memo 8. At 578 the 182 missing ones are exactly 92 + 62 + 28; at 570 more are
// needed, so a vertical bar comes and widens the window to 1084 + 17 = 1101. On a screen 1090 wide
// those 17 pixels do not fit, and the rooms across give the missing 11. Beyond 41 across, a
// horizontal bar adds 17 to the height: 777.
const ArrangeCase kArrangeCases[] = {
    {"Fits", {1920, 1080}, 0, 0, 0, 0, {1084, 760}, false},
    {"BannerGivesSome", {1920, 740}, 20, 0, 0, 0, {1084, 740}, false},
    {"BannerDownToItsStrip", {1920, 660}, 92, 8, 0, 0, {1084, 660}, false},
    {"MemoDownToFourLines", {1920, 606}, 92, 62, 0, 0, {1084, 606}, false},
    {"TheBottomMarginGivesSome", {1920, 600}, 92, 62, 0, 6, {1084, 600}, false},
    {"EveryRoomBetweenTheRows", {1920, 578}, 92, 62, 0, 28, {1084, 578}, false},
    {"ScrollsDown", {1920, 570}, 92, 62, 0, 28, {1101, 570}, true},
    {"NarrowerGivesUpWidth", {1070, 1080}, 0, 0, 14, 0, {1070, 760}, false},
    {"AllTheRoomAcrossInsteadOfAFewPixels", {1043, 1080}, 0, 0, 41, 0, {1043, 760}, false},
    {"OnePixelMoreScrollsAcross", {1042, 1080}, 0, 0, 41, 0, {1042, 777}, true},
    {"TheVerticalBarsWidthFromTheRoomAcross", {1090, 570}, 92, 62, 11, 28, {1090, 570}, true},
    {"TooNarrowScrollsAcross", {1000, 1080}, 0, 0, 41, 0, {1000, 777}, true},
};

class FormArrangeTest : public testing::TestWithParam<ArrangeCase>
{
};

TEST_P(FormArrangeTest, ElasticPartsGiveUpHeightBeforeTheWindowScrolls)
{
    const ArrangeCase& row = GetParam();
    // The factors multiply: 0.8 * 1.4 = 1.12 across and 0.8 * 1.1 = 0.88 down. They turn the
    // client area of 954 x 819 into 1068 x 721 and recur in the expectations below.
    const TFormLayout layout = ArrangeForm(0.8, {1.4, 1.1}, 15, 4, Screen(row.Available.Width, row.Available.Height));
    // The room there is to give depends on the scale alone, so it is 41 in every row, whatever was
    // used of it.
    EXPECT_EQ(layout.WidthRoom, 41);
    EXPECT_EQ(layout.WidthGiven, row.WidthGiven);
    EXPECT_EQ(layout.Content.Width, 1068 - row.WidthGiven);
    // The narrowest extent that can be laid out; a client area below this width has to scroll
    // across.
    EXPECT_EQ(layout.Least.Width, 1068 - 41);
    EXPECT_EQ(layout.BannerGiven, row.BannerGiven);
    EXPECT_EQ(layout.MemoGiven, row.MemoGiven);
    EXPECT_EQ(layout.HeightGiven, row.HeightGiven);
    // The three amounts given up are separate parts of one sum, so a pixel counted in two of them,
    // or in none, fails here.
    EXPECT_EQ(layout.Content.Height, 721 - row.BannerGiven - row.MemoGiven - row.HeightGiven);
    EXPECT_EQ(layout.MemoLeastHeight, 64); // four lines of 15 and the frame
    EXPECT_EQ((TSize{layout.Window.Width, layout.Window.Height}), row.Window);
    EXPECT_EQ(layout.Scrolls, row.Scrolls);
    // The window lies on the screen, moved up and left only as far as that takes.
    EXPECT_GE(layout.Window.Left, 0);
    EXPECT_GE(layout.Window.Top, 0);
    EXPECT_LE(layout.Window.Right(), row.Available.Width);
    EXPECT_LE(layout.Window.Bottom(), row.Available.Height);

    // ArrangeClient takes the inner size, so the frame comes off the window first. This repeats
    // what happens when the window has opened at the size ArrangeForm chose.
    const TSize client{layout.Window.Width - kFrame.Width, layout.Window.Height - kFrame.Height};
    const TClientArea area = ArrangeClient(layout, client, kScrollBar);
    // Two functions decide about scrolling, one from the screen and one from the client area. If
    // they disagreed, a window could open with bars that its size had not allowed for.
    EXPECT_EQ(area.HorizontalBar || area.VerticalBar, row.Scrolls);
    // "Run" stays below the memo, at its right, inside what is laid out.
    const TRect memo = PlaceOf(layout, Control("Memo1"), area.Extent);
    const TRect run = PlaceOf(layout, Control("Button1"), area.Extent);
    // At or above the least height even when the form scrolls: from then on the extent grows past
    // the window instead of the memo shrinking further.
    EXPECT_GE(memo.Height, layout.MemoLeastHeight);
    // The gap of 6 scales to 5. The margin below the button gives the first 7 pixels, then this
    // gap gives up to 3: with 28 given, the clamp of 21 yields 3 and leaves a gap of 2; with 6
    // given, it yields 0.
    EXPECT_EQ(run.Top, memo.Bottom() + Scaled(6, 0.88) - std::clamp(row.HeightGiven - 7, 0, 3));
    EXPECT_EQ(run.Right(), memo.Right());
    // The bottom margin of 12 scales to 11 and shrinks by at most 7. The extra pixel allows for
    // the position, height and margin being rounded one by one.
    EXPECT_LE(run.Bottom() + Scaled(12, 0.88) - std::min(row.HeightGiven, 7), area.Extent.Height + 1);
    // Image1 keeps its place in the banner strip and gives up what the strip gave up.
    const TRect banner = PlaceOf(layout, Control("Panel1"), area.Extent);
    const TRect image = PlaceOf(layout, Control("Image1"), area.Extent);
    EXPECT_EQ(banner.Height, Scaled(152, 0.88) - row.BannerGiven);
    // The strip is 134 high and the picture 128, and this difference of 6 must stay: if just the
    // strip shrank, its lower edge would cut the picture.
    EXPECT_EQ(banner.Height - image.Height, Scaled(152, 0.88) - Scaled(145, 0.88));
    // The rooms between the rows give the lowest first: 7 below "Run", 3 above it, 2 above the
    // memo, then 5 each above the address row and between the file rows, 6 below the banner.
    EXPECT_EQ(PlaceOf(layout, Control("Button2"), area.Extent).Top,
              Scaled(163, 0.88) - row.BannerGiven - std::max(0, row.HeightGiven - 22));
    // The rooms below the group boxes give 7 + 3 + 2 = 12 first, and the boxes do not move for
    // them. What is given beyond that comes from the rooms above, so at 28 the boxes rise by 16 in
    // addition to what the banner gave.
    EXPECT_EQ(PlaceOf(layout, Control("gbbroadcast"), area.Extent).Top,
              Scaled(282, 0.88) - row.BannerGiven - std::max(0, row.HeightGiven - 12));
    // Only the rooms between the rows shrink; group boxes and edits keep their scaled heights, or
    // their texts would no longer fit.
    EXPECT_EQ(PlaceOf(layout, Control("gbbroadcast"), area.Extent).Height, Scaled(168, 0.88));
    EXPECT_EQ(PlaceOf(layout, Control("Edit2"), area.Extent).Height, Scaled(28, 0.88));
    // Across, what the rooms gave up (the margin's 4 first): the rows' right edges stay in line,
    // the controls that span no room keep their widths, and nothing runs into its neighbour.
    const int given = std::clamp(1068 - area.Extent.Width, 0, 41);
    // What is left after the right margin gave its 4 pixels, and so how far the rows' right edges
    // move left: 37 when all 41 are given, 0 when no more than 4 are.
    const int inside = given - std::min(given, 4);
    EXPECT_GE(area.Extent.Width, layout.Least.Width);
    // Shorthand for the place of a control by name in the current extent.
    const auto place = [&](std::string_view name) { return PlaceOf(layout, Control(name), area.Extent); };
    for (std::string_view name : {"Edit1", "Edit2", "edcode", "gbdevices", "gbscenes", "Memo1", "Button1"}) {
        // The table's common right edge is 940. One pixel of tolerance is needed because left and
        // width are rounded separately, so their sum can differ from the rounded edge.
        EXPECT_NEAR(place(name).Right(), Scaled(940, 1.12) - inside, 1) << name;
    }
    for (std::string_view name : {"Button2", "edip1", "edip4", "Edit4", "Edit5", "ComboBox1", "edcode", "Button1"}) {
        EXPECT_EQ(place(name).Width, Scaled(Control(name).Bounds.Width, 1.12)) << name;
    }
    // The banner lies across the margin as well as the inner rooms, so it narrows by the full
    // amount given and not by the inner part.
    EXPECT_EQ(banner.Width, Scaled(960, 1.12) - given);
    const std::string_view addressRow[] = {"edip4",  "Label3",    "Edit4",  "Edit5",
                                           "Label5", "ComboBox1", "Label8", "edcode"};
    // Compares each control with the one at its left, hence the start at 1. Touching is allowed,
    // overlapping is not.
    for (std::size_t index = 1; index < std::size(addressRow); ++index) {
        EXPECT_LE(place(addressRow[index - 1]).Right(), place(addressRow[index]).Left) << addressRow[index];
    }
    EXPECT_LT(place("gbbroadcast").Right(), place("gbdevices").Left);
    for (std::string_view box : {"gbbroadcast", "gbdevices"}) {
        // The check group inside its frame, with a margin.
        const TRect group =
            PlaceOf(layout, Control(box == "gbbroadcast" ? "ckgimportbroadcast" : "ckgimportdevices"), area.Extent);
        // The check group's place is relative to its group box, so its right edge is compared with
        // the box's width and not with the box's right edge.
        EXPECT_LT(group.Right(), place(box).Width - Scaled(kGroupClientLeft, 1.12)) << box;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, FormArrangeTest, testing::ValuesIn(kArrangeCases), testsupport::RowName());

// Follows one layout through several client sizes, as when the user drags the window's edge.
// ArrangeForm runs once; its layout stays the same and each size goes to ArrangeClient alone.
TEST(FormArrangeTest, ResizingGivesTheMemoTheNewSizeAndRunFollowsIt)
{
    const TFormLayout layout = ArrangeForm(1.0, {}, 16, 4, Screen(1920, 1080));
    const TRect memo = Control("Memo1").Bounds;
    const TRect run = Control("Button1").Bounds;

    // Extra size goes to the anchored controls and not into the rooms between the controls, so the
    // address row and the group boxes stay where they are.
    const TClientArea larger = ArrangeClient(layout, {kClientWidth + 200, kClientHeight + 100}, kScrollBar);
    EXPECT_EQ(larger, (TClientArea{{1154, 919}, {1154, 919}, false, false}));
    EXPECT_EQ(PlaceOf(layout, Control("Memo1"), larger.Extent),
              (TRect{memo.Left, memo.Top, memo.Width + 200, memo.Height + 100}));
    EXPECT_EQ(PlaceOf(layout, Control("Button1"), larger.Extent),
              (TRect{run.Left + 200, run.Top + 100, run.Width, run.Height}));
    // The panel reaches past the client area as designed, 960 against 954, and keeps that when it
    // stretches: 960 + 200 = 1160.
    EXPECT_EQ(PlaceOf(layout, Control("Panel1"), larger.Extent), (TRect{0, 0, 1160, 152}));
    EXPECT_EQ(PlaceOf(layout, Control("Edit1"), larger.Extent), Control("Edit1").Bounds);
    EXPECT_EQ(PlaceOf(layout, Control("gbscenes"), larger.Extent), Control("gbscenes").Bounds);

    // Lower: the memo down to four lines of 16 and its frame; lower still, the area scrolls.
    const TClientArea lower = ArrangeClient(layout, {kClientWidth, kClientHeight - 50}, kScrollBar);
    EXPECT_EQ(lower,
              (TClientArea{{kClientWidth, kClientHeight - 50}, {kClientWidth, kClientHeight - 50}, false, false}));
    // The memo takes the whole loss: 143 - 50 = 93, still above its least height of 4 * 16 + 4 =
    // 68.
    EXPECT_EQ(PlaceOf(layout, Control("Memo1"), lower.Extent).Height, 93);
    // Here 219 pixels are missing and the memo can give just 143 - 68 = 75. The banner and the
    // rows keep the heights they had when the form opened, as a later resize does not take from
    // them, so a vertical bar appears.
    const TClientArea least = ArrangeClient(layout, {kClientWidth, 600}, kScrollBar);
    EXPECT_TRUE(least.VerticalBar);
    // The vertical bar's 17 pixels come from the rooms across (36 at the most): no bar across.
    EXPECT_EQ(layout.Least.Width, kClientWidth - 36);
    EXPECT_FALSE(least.HorizontalBar);
    // Visible is what the bar leaves of the client area, and Extent is the larger area that is
    // scrolled through. Controls are placed in the extent.
    EXPECT_EQ(least.Visible, (TSize{kClientWidth - 17, 600}));
    EXPECT_EQ(least.Extent, (TSize{kClientWidth - 17, kClientHeight - (143 - 68)}));
    EXPECT_EQ(PlaceOf(layout, Control("Memo1"), least.Extent).Height, 68);
    // The memo narrower by what its inside gave after the margin's 4, "Run" still at its right.
    EXPECT_EQ(PlaceOf(layout, Control("Memo1"), least.Extent).Width, 930 - 13);
    EXPECT_EQ(PlaceOf(layout, Control("Button1"), least.Extent).Right(), 940 - 13);
    // The button moved left by 13 with the memo's edge but kept its width, because no elastic room
    // lies within it.
    EXPECT_EQ(PlaceOf(layout, Control("Button1"), least.Extent).Width, 94);
    // Narrower than the least, it scrolls across.
    EXPECT_TRUE(ArrangeClient(layout, {kClientWidth - 37, kClientHeight}, kScrollBar).HorizontalBar);
    // A narrower window than the layout gives up width before it scrolls.
    const TClientArea narrow = ArrangeClient(layout, {kClientWidth - 12, kClientHeight}, kScrollBar);
    EXPECT_FALSE(narrow.HorizontalBar);
    // Of the 12 pixels the right margin gives 4, and the other 8 come from the rooms that Edit1
    // spans.
    EXPECT_EQ(PlaceOf(layout, Control("Edit1"), narrow.Extent).Width, 800 - 8);
}

// The rooms across hold no edge of a control of their band: a control lies left of a room, right
// of it, or across it, and keeps its own width unless it lies across. Every control of the client
// area lies in a band.
TEST(FormArrangeTest, TheRoomsAcrossCutThroughNoControl)
{
    for (const TElasticRoom& room : kElasticRooms) {
        // The least width must be below the designed one, or the room would have nothing to give.
        EXPECT_LT(room.Least, room.Right - room.Left);
        for (const TControlInfo& control : kControls) {
            // Children are left out as their places are relative to their parents. A control
            // belongs to the band that holds its top edge; the lower bound counts and the upper
            // does not, so bands that touch do not both claim a control.
            if (control.Parent.empty() && control.Bounds.Top >= room.Top && control.Bounds.Top < room.Bottom) {
                for (int edge : {control.Bounds.Left, control.Bounds.Right()}) {
                    // An edge exactly on the border of a room is fine. One inside it would have no
                    // clear place once the room shrinks.
                    EXPECT_FALSE(edge > room.Left && edge < room.Right) << control.Name << " at " << edge;
                }
            }
        }
    }
    for (const TControlInfo& control : kControls) {
        if (control.Parent.empty()) {
            EXPECT_TRUE(std::any_of(std::begin(kElasticRooms), std::end(kElasticRooms), [&](const TElasticRoom& room) {
                return control.Bounds.Top >= room.Top && control.Bounds.Top < room.Bottom;
            })) << control.Name;
        }
    }
}

// Rooms between the rows run across the whole width, so unlike the rooms across they have no band,
// and each top-level control is checked against each of them.
TEST(FormArrangeTest, TheRoomsBetweenTheRowsCutThroughNoControl)
{
    for (const TElasticRoomDown& room : kElasticRoomsDown) {
        EXPECT_LT(room.Least, room.Bottom - room.Top);
        for (const TControlInfo& control : kControls) {
            if (control.Parent.empty()) {
                for (int edge : {control.Bounds.Top, control.Bounds.Bottom()}) {
                    EXPECT_FALSE(edge > room.Top && edge < room.Bottom) << control.Name << " at " << edge;
                }
            }
        }
    }
}

// The placeholder caption stays behind the picture's designed place while the banner gave up
// height; as designed, it shows once the window is widened past the picture.
TEST(FormArrangeTest, TheBannersCaptionShowsOnlyPastThePicturesDesignedPlace)
{
    const TFormLayout full = ArrangeForm(1.0, {}, 16, 4, Screen(1920, 1080));
    // The full window needs 819 + 39 = 858 pixels of height, so nothing is given up on a screen of
    // 1080, while 800 in the next case takes 58 from the banner.
    ASSERT_EQ(full.BannerGiven, 0);
    EXPECT_TRUE(BannerCaptionShown(full, full.Content, 50));
    const TFormLayout low = ArrangeForm(1.0, {}, 16, 4, Screen(1920, 800));
    ASSERT_GT(low.BannerGiven, 0);
    EXPECT_FALSE(BannerCaptionShown(low, low.Content, 50));
    // The strip's centre must move 50 / 2 past the picture's right edge at 672.
    const int past = 2 * 672 + 50 - 960;
    EXPECT_FALSE(BannerCaptionShown(low, {low.Content.Width + past - 1, low.Content.Height}, 50));
    EXPECT_TRUE(BannerCaptionShown(low, {low.Content.Width + past, low.Content.Height}, 50));
}

// A window of plain values, as the handlers see the controls.
class TPlainForm : public TFormControls
{
public:
    // Takes the starting texts and ticks from the layout table, so the handlers see what a newly
    // opened window shows. Other kinds of control have no entry.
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

    // at throws for a name that is not an edit, so a handler that asks for the wrong control fails
    // the test instead of reading an empty text.
    std::string Text(std::string_view edit) const override { return FTexts.at(std::string(edit)); }
    void SetText(std::string_view edit, const std::string& text) override { FTexts.at(std::string(edit)) = text; }
    bool Checked(std::string_view checkBox) const override { return FChecked.at(std::string(checkBox)); }
    bool ItemChecked(std::string_view checkGroup, int index) const override
    {
        // Just the ticked items are stored; an item not in the set, or a group not known at all,
        // counts as unticked.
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
    // Uses operator[] on purpose unlike the texts: the map starts empty and records the controls a
    // handler touched, which lets tests compare it as a whole.
    void SetEnabled(std::string_view control, bool enabled) override { Enabled[std::string(control)] = enabled; }
    // The combo's name is ignored: one index serves whichever is asked for.
    int SelectedIndex(std::string_view) const override { return Instance; }

    // Changes the state alone, as a click would before its handler runs; the test has to call the
    // handler itself.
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
    // The path is filled in here because Edit1 shows this text in a fresh window; the other
    // settings are compared with WindowDefaultSettings as they come.
    expected.InputPath = "C:\\shared\\Documents\\example_EDE.csv";
    const ConversionSettings settings = SettingsFromControls(form);
    // The members are compared one by one first so that a failure names the member that differs.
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
    // Ticked while the group is still enabled, so that the tick can be looked for after the
    // category has been switched off.
    form.SetItemChecked("ckgimportdevices", 0, true);
    form.Tick("ckdevices", false);
    CategoryBoxChanged(form, "ckdevices");
    // Equality of the whole map also shows that no other group was touched, and that
    // FormCreateTicks enables or disables nothing.
    EXPECT_EQ(form.Enabled, (std::map<std::string, bool>{{"ckgimportdevices", false}}));
    const ConversionSettings settings = SettingsFromControls(form);
    // The two levels stay apart: the category is off for the run, yet its first kind is still on,
    // so ticking the category again brings the user's choice back.
    EXPECT_FALSE(settings.CategorySwitch[Index(ObjectCategory::Devices)]);
    EXPECT_TRUE(settings.KindSwitches[Index(ObjectCategory::Devices)][0]);
    form.Tick("ckdevices", true);
    CategoryBoxChanged(form, "ckdevices");
    EXPECT_TRUE(form.Enabled.at("ckgimportdevices"));
}

// A window with the category handlers that both windows take from the form.
class THandledForm : public TPlainForm, public TCategoryHandlers<THandledForm, int>
{
};

TEST(FormHandlersTest, EachCategoryHandlerSwitchesItsOwnCategorysGroupAlone)
{
    for (const CategoryInfo& category : kCategories) {
        SCOPED_TRACE(category.CheckBoxName);
        // A new form for each category, so Enabled holds the effect of one handler and nothing
        // left over from the one before.
        THandledForm form;
        form.Tick(category.CheckBoxName, false);
        // The handler table is indexed by category, so its order must follow the enumeration; a
        // swapped pair would switch another category's group and fail below.
        const THandledForm::THandler handler = THandledForm::kCategoryHandlers[Index(category.Category)];
        (form.*handler)(0);
        EXPECT_EQ(form.Enabled, (std::map<std::string, bool>{{std::string(category.CheckGroupName), false}}));
    }
}

// The settings take the instance from the selected index and not from the combo's text. Index 1 is
// the second item; -1, no selection, gives no instance at all.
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
    // Empty stands for a dialog that was cancelled.
    std::optional<std::string> Chosen;
    // What the injected file test answers, whatever path it is asked about.
    bool IsFile;
    // The expected return value: whether a choice was made, not whether the file exists.
    bool Confirmed;
    const char* ExpectedEdit1;
    const char* ExpectedEdit2;
};

// Edit2 is derived from whatever Edit1 holds after the choice: its folder, then "conversion", the
// clock's digits and ".JSON". A path that is no file leaves Edit1 alone but still renews Edit2
// from the old folder. A bare name gives no folder, and "C:plant.csv" keeps its "C:" without a
// backslash, as adding one would mean another folder. Cancelling touches neither edit.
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
    // A marker no real output path could equal, so an untouched Edit2 can be told from one that
    // was written again.
    form.SetText("Edit2", "unchanged");
    const bool confirmed = ApplyFileChoice(
        form, row.Chosen, [&row](const std::string&) { return row.IsFile; }, testsupport::FixedClock);
    EXPECT_EQ(confirmed, row.Confirmed);
    EXPECT_EQ(form.Text("Edit1"), row.ExpectedEdit1);
    EXPECT_EQ(form.Text("Edit2"), row.ExpectedEdit2);
}

INSTANTIATE_TEST_SUITE_P(Choices, FileChoiceTest, testing::ValuesIn(kFileChoices), testsupport::RowName());

// What a run reports to the window, in order.
class TListedView : public ConversionView
{
public:
    void ShowOutputPath(const std::string& path) override { Calls.push_back("path " + path); }
    void ShowDeviceMac(const std::string& mac) override { Calls.push_back("mac " + mac); }
    // Notes that a document arrived and drops its text, as these tests look at the order of the
    // calls.
    void AppendDocument(const std::string&) override { Calls.push_back("document"); }
    std::vector<std::string> Calls;
};

class NothingUsedTest : public testing::TestWithParam<windowcases::NothingUsedCase>
{
};

// Each case supplies a file from which nothing is used and the message expected for it. The path
// is still announced, but neither a MAC address nor a document follows, and no output file is left
// behind.
TEST_P(NothingUsedTest, TheRunSaysWhyAndReportsOnlyTheOutputPath)
{
    const testsupport::TempFolder folder;
    TPlainForm form;
    form.SetText("Edit1", folder.Write("site_EDE.csv", GetParam().Ede));
    TListedView view;
    EXPECT_EQ(RunFromControls(form, view, testsupport::FixedClock), GetParam().Box);
    EXPECT_EQ(view.Calls, std::vector<std::string>{"path " + folder.OutputPath()});
    EXPECT_FALSE(std::filesystem::exists(folder.OutputPath()));
}

INSTANTIATE_TEST_SUITE_P(Reasons, NothingUsedTest, testing::ValuesIn(windowcases::kNothingUsedCases),
                         testsupport::RowName());

TEST(FormHandlersTest, ARunThatWritesOrFindsNoFileHasNothingToSay)
{
    const testsupport::TempFolder folder;
    TPlainForm form;
    TListedView view;
    // A missing input ends the run before it reports anything: no message and not even the output
    // path.
    form.SetText("Edit1", (folder.Path() / "missing.csv").string());
    EXPECT_EQ(RunFromControls(form, view, testsupport::FixedClock), std::nullopt);
    EXPECT_EQ(view.Calls, std::vector<std::string>{});

    // One device line is enough for a complete run. It reports the path first, then the MAC
    // address, then the document, and returns no message because it succeeded.
    form.SetText("Edit1", folder.Write("hall_EDE.csv", "OBJECT_DEVICE:1;1;Gateway;8;Hall\n"));
    EXPECT_EQ(RunFromControls(form, view, testsupport::FixedClock), std::nullopt);
    EXPECT_EQ(view.Calls,
              (std::vector<std::string>{"path " + folder.OutputPath(), "mac AC:14:14:95:BA:C0", "document"}));
}

// A file larger than the memory left to read it: the error box names what ran out and the file,
// after the run has shown where its document would have gone.
TEST(FormHandlersTest, ARunOutOfMemoryNamesItsFileInTheErrorBox)
{
#if defined(_WIN32)
    GTEST_SKIP() << "needs fork and a limit of address space";
#elif defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit would allow";
#else
    const testsupport::TempFolder folder;
    const std::string input = folder.Write("huge_EDE.csv", "");
    std::error_code error;
    // Sets the size without writing data, so on a file system with sparse files the 4 GiB take
    // almost no space. Where that is refused, the test is skipped instead of failing.
    std::filesystem::resize_file(input, std::uintmax_t{4} << 30, error);
    if (error) {
        GTEST_SKIP() << "no sparse file of 4 GiB here: " << error.message();
    }
    TPlainForm form;
    form.SetText("Edit1", input);
    const std::string expected = "Not enough memory to read \"" + input + "\".";
    // The lambda's verdict comes back as a plain number. Both values differ from the -1 that
    // stands for a signal, so a crash is not mistaken for a wrong message.
    constexpr int kAsExpected = 10;
    constexpr int kOtherwise = 11;

    // 64 MiB of room against a file of 4 GiB: reading it whole cannot succeed. The limit surrounds
    // this one run, so the other tests keep their memory.
    const std::optional<int> outcome = testsupport::RunUnderAddressLimit(std::size_t{64} << 20, [&]() -> int {
        TListedView view;
        std::string shown;
        // The exception has to pass through RunGuarded, as in a real handler, because the text of
        // the box is what is tested.
        RunGuarded([&] { RunFromControls(form, view, testsupport::FixedClock); },
                   [&](const std::string& text) {
                       shown = text;
                       return eaOk;
                   });
        // The path must already have been reported when memory runs out, and nothing may follow
        // it.
        return shown == expected && view.Calls == std::vector<std::string>{"path " + folder.OutputPath()} ? kAsExpected
                                                                                                          : kOtherwise;
    });
    if (!outcome) {
        GTEST_SKIP() << "the address space could not be read or limited";
    }
    EXPECT_EQ(*outcome, kAsExpected) << "(" << kOtherwise << ": another box or other view calls, -1: a signal); "
                                     << "expected the error box " << expected;
#endif
}

// The dropped paths' rule over plain values: which are files and folders is in the names.
struct DroppedCase
{
    std::string Name;
    std::vector<std::string> Dropped;
    std::string Edit1;
    std::string Edit2;
    // Empty when the drop was accepted as a file choice, even if the path then proved to be no
    // file.
    std::optional<std::string> Refusal;
};

// The number of paths is checked, not whether they differ: the same file twice is refused like two
// files, and so is an empty drop. A folder is refused with its own message, and a refusal leaves
// both edits alone. A single path that is neither file nor folder is treated like a file choice:
// Edit1 stays and Edit2 is renewed.
const DroppedCase kDroppedCases[] = {
    {"OneFile", {"D:\\data\\plant.csv"}, "D:\\data\\plant.csv", "D:\\data\\conversion202403052107.JSON", {}},
    {"NotAFileKeepsEdit1", {"D:\\data\\missing.csv"}, "C:\\old\\a.csv", "C:\\old\\conversion202403052107.JSON", {}},
    {"Folder", {"D:\\data\\folder"}, "C:\\old\\a.csv", "unchanged", SDropNoFolder},
    {"TwoFiles", {"D:\\data\\plant.csv", "D:\\data\\plant.csv"}, "C:\\old\\a.csv", "unchanged", SDropOneFile},
    {"None", {}, "C:\\old\\a.csv", "unchanged", SDropOneFile},
};

class DroppedPathsTest : public testing::TestWithParam<DroppedCase>
{
};

TEST_P(DroppedPathsTest, OnePathIsAFileChoiceTheRestIsRefused)
{
    TPlainForm form;
    form.SetText("Edit1", "C:\\old\\a.csv");
    form.SetText("Edit2", "unchanged");
    // These stand in for the file system. "missing.csv" matches neither, which makes it a path
    // that does not exist.
    const auto isFile = [](const std::string& path) { return path.ends_with("plant.csv"); };
    const auto isFolder = [](const std::string& path) { return path.ends_with("folder"); };
    EXPECT_EQ(ApplyDroppedPaths(form, GetParam().Dropped, isFile, isFolder, testsupport::FixedClock),
              GetParam().Refusal);
    EXPECT_EQ(form.Text("Edit1"), GetParam().Edit1);
    EXPECT_EQ(form.Text("Edit2"), GetParam().Edit2);
}

INSTANTIATE_TEST_SUITE_P(Drops, DroppedPathsTest, testing::ValuesIn(kDroppedCases), testsupport::RowName());

// Words that begin with a dash are dropped until "--", which is dropped itself; after it
// "-odd.csv" is a path. A path with a blank stays one argument.
TEST(FormArgumentsTest, OptionsAreNoPathsUntilADoubleDash)
{
    const std::vector<std::string> arguments{"plant.csv", "--version", "-x", "C:\\x y\\b.csv", "--", "-odd.csv"};
    EXPECT_EQ(PathArguments(arguments), (std::vector<std::string>{"plant.csv", "C:\\x y\\b.csv", "-odd.csv"}));
}

// The scan goes from left to right and the first match wins, so help and version given together
// depend on their order. Words it does not know, such as "-style" and "fusion", are passed over.
// The whole word must match, so "--versions" opens the window, and so does "--help" after a double
// dash.
TEST(FormArgumentsTest, TheFirstOfHelpAndVersionDecidesUntilADoubleDash)
{
    using TArguments = std::vector<std::string>;
    const std::pair<TArguments, TStartRequest> cases[] = {
        {{}, srWindow},
        {{"plant.csv"}, srWindow},
        {{"-style", "fusion", "-h"}, srHelp},
        {{"plant.csv", "--help"}, srHelp},
        {{"--version", "--help"}, srVersion},
        {{"--help", "--version"}, srHelp},
        {{"--", "--help"}, srWindow},
        {{"--versions"}, srWindow},
    };
    for (const auto& [arguments, request] : cases) {
        EXPECT_EQ(StartRequest(arguments), request) << testing::PrintToString(arguments);
    }
}

struct DottedCase
{
    std::string Name;
    std::string Text;
    // The groups as texts, not numbers, so leading zeros survive; empty when the text is no
    // address.
    std::optional<std::array<std::string, 4>> Octets;
};

// This checks the form and not the range: "300" and "0001" pass unchanged. Blanks and line breaks
// are cut off at the ends, as pasted text often carries them, but one inside spoils the address,
// as do an empty group, a fifth group, a final dot or a port.
const DottedCase kDottedCases[] = {
    {"Address", "192.168.1.10", std::array<std::string, 4>{"192", "168", "1", "10"}},
    {"BlanksAndLineBreaksAround", "\t 10.0.0.1\r\n", std::array<std::string, 4>{"10", "0", "0", "1"}},
    {"AnyCountOfDigits", "300.0001.2.3", std::array<std::string, 4>{"300", "0001", "2", "3"}},
    {"ThreeGroups", "192.168.1", std::nullopt},
    {"FiveGroups", "1.2.3.4.5", std::nullopt},
    {"EmptyGroup", "1..3.4", std::nullopt},
    {"TrailingDot", "1.2.3.4.", std::nullopt},
    {"BlankInside", "1.2. 3.4", std::nullopt},
    {"Digits", "42", std::nullopt},
    {"WithPort", "1.2.3.4:47808", std::nullopt},
    {"Empty", "", std::nullopt},
};

class DottedAddressTest : public testing::TestWithParam<DottedCase>
{
};

TEST_P(DottedAddressTest, FourGroupsOfDigits)
{
    EXPECT_EQ(DottedAddress(GetParam().Text), GetParam().Octets);
}

INSTANTIATE_TEST_SUITE_P(Pastes, DottedAddressTest, testing::ValuesIn(kDottedCases), testsupport::RowName());

TEST(FormOctetTest, ADotMovesOnThroughTheFourBoxesAndAPastedAddressFillsThem)
{
    EXPECT_EQ(NextOctetBox("edip1"), "edip2");
    EXPECT_EQ(NextOctetBox("edip3"), "edip4");
    // An empty name means there is no next box, both after the last octet and for an edit outside
    // the address.
    EXPECT_EQ(NextOctetBox("edip4"), "");
    EXPECT_EQ(NextOctetBox("Edit4"), "");
    TPlainForm form;
    // A text that is no address is refused before any box is written: the four defaults are still
    // there, not a mix of old and pasted groups.
    EXPECT_FALSE(PasteIntoOctetBoxes(form, "1.2.3"));
    EXPECT_EQ(SettingsFromControls(form).IpOctetTexts, (std::array<std::string, 4>{"172", "20", "20", "149"}));
    EXPECT_TRUE(PasteIntoOctetBoxes(form, "192.168.1.10"));
    EXPECT_EQ(SettingsFromControls(form).IpOctetTexts, (std::array<std::string, 4>{"192", "168", "1", "10"}));
}

TEST(FormErrorBoxTest, WhatEscapesAHandlerIsShownWithAFullStopAndTheAnswerPassesOn)
{
    std::vector<std::string> shown;
    // Makes an error box that records its text and gives a fixed answer, so each call below can
    // choose what the user replies.
    const auto box = [&shown](TErrorAnswer answer) {
        return [&shown, answer](const std::string& text) {
            shown.push_back(text);
            return answer;
        };
    };
    // Nothing is thrown, so the box is not opened: the result is eaOk although the box would have
    // answered eaAbort.
    EXPECT_EQ(RunGuarded([] {}, box(eaAbort)), eaOk);
    EXPECT_EQ(RunGuarded([] { throw std::runtime_error("Out of bounds."); }, box(eaOk)), eaOk);
    // The user's answer reaches the caller unchanged, so the caller can end the program on
    // eaAbort.
    EXPECT_EQ(RunGuarded([] { throw std::runtime_error("Unable to open file \"a\""); }, box(eaAbort)), eaAbort);
    // A thrown value that is no standard exception has no message, so a fixed text is shown; it
    // must not escape the guard.
    EXPECT_EQ(RunGuarded([] { throw 42; }, box(eaOk)), eaOk);
    // Three texts for four calls. A full stop is added where it is missing and not doubled where
    // the message already ends with one.
    EXPECT_EQ(shown, (std::vector<std::string>{"Out of bounds.", "Unable to open file \"a\".", "Unknown error."}));
    // An empty message has no last character to look at, so this guards the edge: the result is
    // the full stop alone.
    EXPECT_EQ(ErrorBoxText(""), ".");
}

} // namespace
