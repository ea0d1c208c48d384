#include "unit1.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QBackingStore>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "accessibility.h"
#include "app_test_support.h"
#include "controls.h"
#include "conversion_support.h"
#include "memo.h"
#include "selection.h"
#include "window_cases.h"

// A row of the table of accessible names is shown by its control's name.
void PrintTo(const TAccessibleInfo& Row, std::ostream* Out)
{
    *Out << Row.Control;
}

namespace {

const QString kOutputName = QString::fromLatin1(testsupport::kFixedOutputName);
const QString kDefaultInput = QStringLiteral("C:\\shared\\Documents\\example_EDE.csv");
const QString kDefaultMac = QStringLiteral("AC:14:14:95:BA:C0");

std::string ReadFile(const QString& Path)
{
    return testsupport::ReadBytes(std::filesystem::path(Path.toStdU16String()));
}

// A control of the window by name; "ckgimportdevices[4]" is item 4 of that check group.
QWidget* FindControl(const QWidget& Form, const std::string& Name)
{
    const auto Bracket = Name.find('[');
    const QString Base = QString::fromStdString(Name.substr(0, Bracket));
    if (Bracket == std::string::npos) {
        if (auto* Control = Form.findChild<QWidget*>(Base)) {
            return Control;
        }
    } else if (auto* Group = Form.findChild<TCheckGroup*>(Base)) {
        return Group->Item(std::stoi(Name.substr(Bracket + 1)));
    }
    throw std::runtime_error("no control " + Name);
}

// The name FindControl knows a widget by: its own, its check group's with the item index, or the
// name of the control it is part of (the field of an editable combo box).
std::string ControlName(const QWidget* Widget)
{
    if (Widget == nullptr) {
        return "(none)";
    }
    if (auto* Group = qobject_cast<const TCheckGroup*>(Widget->parentWidget())) {
        for (int Index = 0; Index < Group->Count(); ++Index) {
            if (Group->Item(Index) == Widget) {
                return Group->objectName().toStdString() + '[' + std::to_string(Index) + ']';
            }
        }
    }
    if (Widget->objectName().isEmpty() || Widget->objectName().startsWith(QLatin1String("qt_"))) {
        return ControlName(Widget->parentWidget());
    }
    return Widget->objectName().toStdString();
}

// The application font for as long as it lives: one small enough for every text to fit the layout
// as drawn, so that the window keeps the layout's own sizes (how it grows for a larger font is
// font_fit_test's subject).
class TFontOfTheLayout
{
public:
    TFontOfTheLayout()
    {
        QFont Font(QStringLiteral("DejaVu Sans"));
        Font.setPointSizeF(5.5);
        QApplication::setFont(Font);
    }
    ~TFontOfTheLayout() { QApplication::setFont(FAppFont); }
    TFontOfTheLayout(const TFontOfTheLayout&) = delete;
    TFontOfTheLayout& operator=(const TFontOfTheLayout&) = delete;

private:
    QFont FAppFont = QApplication::font();
};

class Form1Test : public testing::Test
{
public:
    Form1Test() { Form.SetClock(testsupport::FixedClock); }

    template <typename T> T* Control(const std::string& Name)
    {
        auto* Widget = qobject_cast<T*>(FindControl(Form, Name));
        if (Widget == nullptr) {
            throw std::runtime_error(Name + " is not of the expected class");
        }
        return Widget;
    }
    QString Text(const std::string& Name) { return Control<QLineEdit>(Name)->text(); }

protected:
    void ShowActive()
    {
        Form.show();
        QApplication::setActiveWindow(&Form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    }

    // Copies the hall fixture into the temporary folder and names it in Edit1.
    QString UseHallFile()
    {
        const QString Path = CopyHallFixture(Dir);
        Control<QLineEdit>("Edit1")->setText(Path);
        return Path;
    }

    void ClickRun() { QTest::mouseClick(Control<QPushButton>("Button1"), Qt::LeftButton); }

    TFakePrompts Prompts;
    QTemporaryDir Dir;
    TFontOfTheLayout Font;
    TForm1 Form;
};

TEST_F(Form1Test, FreshStartShowsTheDefaults)
{
    EXPECT_EQ(Form.windowTitle(), QStringLiteral("Korvaline CSV to Obrivo JSON"));
    EXPECT_EQ(Text("Edit1"), kDefaultInput);
    EXPECT_EQ(Text("Edit2"), QString());
    // The output path: in the text colour and selectable, not typed into, passed over by Tab.
    EXPECT_TRUE(Control<QLineEdit>("Edit2")->isEnabled());
    EXPECT_TRUE(Control<QLineEdit>("Edit2")->isReadOnly());
    EXPECT_EQ(Control<QLineEdit>("Edit2")->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(Text("Edit5"), QString());
    EXPECT_TRUE(Control<QLineEdit>("Edit5")->isReadOnly());
    EXPECT_EQ(Control<QPlainTextEdit>("Memo1")->toPlainText(), QString());

    auto* Combo = Control<QComboBox>("ComboBox1");
    EXPECT_TRUE(Combo->isEditable());
    EXPECT_EQ(Combo->count(), 2);
    EXPECT_EQ(Combo->itemText(0), QStringLiteral("Bacnet_ip_wan"));
    EXPECT_EQ(Combo->itemText(1), QStringLiteral("Bacnet_ip"));
    EXPECT_EQ(Combo->currentText(), QStringLiteral("Bacnet_ip_wan"));

    for (const char* Name : {"ckbroadcast", "ckdevices", "ckgroups", "ckscenes"}) {
        SCOPED_TRACE(Name);
        EXPECT_TRUE(Control<QCheckBox>(Name)->isChecked());
        EXPECT_EQ(Control<QCheckBox>(Name)->layoutDirection(), Qt::RightToLeft); // caption left of the tick
    }
    for (const char* Name : {"ckgimportbroadcast", "ckgimportdevices", "ckgimportgroups", "ckgimportscenes"}) {
        SCOPED_TRACE(Name);
        auto* Group = Control<TCheckGroup>(Name);
        EXPECT_TRUE(Group->isEnabled());
        EXPECT_EQ(Group->title(), QStringLiteral(" Import: "));
        ASSERT_EQ(Group->Count(), static_cast<int>(kImportKindCount));
        const int Level = static_cast<int>(Index(ImportKind::Level));
        for (int Item = 0; Item < Group->Count(); ++Item) {
            EXPECT_EQ(Group->Item(Item)->text().toStdString(), kImportKinds[static_cast<std::size_t>(Item)].Caption);
            EXPECT_EQ(Group->Checked(Item), Item == Level) << Item;
        }
    }
    // Enter and Escape press neither button, and no caption has an accelerator.
    for (const char* Name : {"Button1", "Button2"}) {
        EXPECT_FALSE(Control<QPushButton>(Name)->isDefault()) << Name;
        EXPECT_FALSE(Control<QPushButton>(Name)->autoDefault()) << Name;
    }
    EXPECT_EQ(Control<QPushButton>("Button1")->text(), QStringLiteral("Run"));
    EXPECT_EQ(Control<QPushButton>("Button2")->text(), QStringLiteral("File to Import:"));
    EXPECT_EQ(Control<QLabel>("Panel1")->text(), QStringLiteral("Panel1"));

    EXPECT_EQ(testsupport::SettingsText(Form.Settings()), windowcases::kDefaultSettings);
}

// The window holds every control of its description, under the parent it names, with its text
// and state, and as a member of TForm1 of the same name.
TEST_F(Form1Test, HoldsEveryControlOfTheDescription)
{
    const std::map<std::string_view, QWidget*> Members{{"Panel1", Form.Panel1},
                                                       {"Image1", Form.Image1},
                                                       {"Button2", Form.Button2},
                                                       {"Edit1", Form.Edit1},
                                                       {"Label1", Form.Label1},
                                                       {"Edit2", Form.Edit2},
                                                       {"Label2", Form.Label2},
                                                       {"edip1", Form.edip1},
                                                       {"Label4", Form.Label4},
                                                       {"edip2", Form.edip2},
                                                       {"Label6", Form.Label6},
                                                       {"edip3", Form.edip3},
                                                       {"Label7", Form.Label7},
                                                       {"edip4", Form.edip4},
                                                       {"Label3", Form.Label3},
                                                       {"Edit4", Form.Edit4},
                                                       {"Edit5", Form.Edit5},
                                                       {"Label5", Form.Label5},
                                                       {"ComboBox1", Form.ComboBox1},
                                                       {"Label8", Form.Label8},
                                                       {"edcode", Form.edcode},
                                                       {"gbbroadcast", Form.gbbroadcast},
                                                       {"ckbroadcast", Form.ckbroadcast},
                                                       {"ckgimportbroadcast", Form.ckgimportbroadcast},
                                                       {"gbdevices", Form.gbdevices},
                                                       {"ckdevices", Form.ckdevices},
                                                       {"ckgimportdevices", Form.ckgimportdevices},
                                                       {"gbgroups", Form.gbgroups},
                                                       {"ckgroups", Form.ckgroups},
                                                       {"ckgimportgroups", Form.ckgimportgroups},
                                                       {"gbscenes", Form.gbscenes},
                                                       {"ckscenes", Form.ckscenes},
                                                       {"ckgimportscenes", Form.ckgimportscenes},
                                                       {"Memo1", Form.Memo1},
                                                       {"Button1", Form.Button1}};
    ASSERT_EQ(Members.size(), kControlCount);
    for (const TControlInfo& Layout : kControls) {
        SCOPED_TRACE(std::string(Layout.Name));
        QWidget* Control = FindControl(Form, std::string(Layout.Name));
        EXPECT_EQ(Members.at(Layout.Name), Control);
        const QString Parent = Layout.Parent.empty() ? Form.objectName() : QString::fromUtf8(Layout.Parent);
        EXPECT_EQ(Control->parentWidget()->objectName(), Parent);
        EXPECT_EQ(Control->isEnabled(), Layout.Enabled);
        // A control that is no tab stop (the output path) takes the focus from the mouse only.
        if (!Layout.TabStop) {
            EXPECT_EQ(Control->focusPolicy(), Qt::ClickFocus);
        } else if (Control->focusPolicy() != Qt::NoFocus) {
            EXPECT_NE(Control->focusPolicy() & Qt::TabFocus, 0);
        }
        const QString Text = QString::fromUtf8(Layout.Text);
        if (auto* Edit = qobject_cast<QLineEdit*>(Control)) {
            EXPECT_EQ(Edit->text(), Text);
            EXPECT_EQ(Edit->isReadOnly(), Layout.ReadOnly);
            EXPECT_EQ(Edit->validator() != nullptr, Layout.DigitsOnly);
        } else if (auto* Label = qobject_cast<QLabel*>(Control)) {
            EXPECT_EQ(Label->text(), Text);
            EXPECT_EQ(Label->font().bold(), Layout.SeparatorFont);
        } else if (auto* Button = qobject_cast<QAbstractButton*>(Control)) {
            EXPECT_EQ(Button->text(), Text);
            EXPECT_EQ(Button->isChecked(), Layout.Checked);
        } else if (auto* Group = qobject_cast<QGroupBox*>(Control)) {
            EXPECT_EQ(Group->title(), Text);
        } else if (auto* Combo = qobject_cast<QComboBox*>(Control)) {
            EXPECT_EQ(Combo->currentText(), Text);
        }
    }
}

TEST_F(Form1Test, CarriesItsBannerAndIcon)
{
    const QImage& Banner = Control<TImage>("Image1")->Picture();
    EXPECT_EQ(Banner.size(), QSize(1584, 544));
    EXPECT_TRUE(Banner.hasAlphaChannel());
    EXPECT_EQ(Banner.depth(), 32);

    const QList<QSize> IconSizes = Form.windowIcon().availableSizes();
    for (int Size : {256, 128, 64, 48, 40, 32, 24, 20, 16}) {
        EXPECT_TRUE(IconSizes.contains(QSize(Size, Size))) << Size;
    }
}

// The changes of windowcases::kSettingsCases, made with this window's controls.
class Form1SettingsTest : public Form1Test, public testing::WithParamInterface<windowcases::SettingsCase>
{
};

const std::map<std::string, std::function<void(Form1Test&)>> kSettingsChanges = {
    {"TypedTexts",
     [](Form1Test& T) {
         T.Control<QLineEdit>("Edit1")->setText(QStringLiteral("D:\\data\\plant.csv"));
         T.Control<QLineEdit>("edip1")->setText(QStringLiteral("300"));
         T.Control<QLineEdit>("edip4")->clear();
         T.Control<QLineEdit>("Edit4")->setText(QStringLiteral("bac"));
         T.Control<QLineEdit>("edcode")->setText(QStringLiteral("Sal\u00f3n"));
     }},
    {"TicksOfADisabledGroupStillCount",
     [](Form1Test& T) {
         T.Control<QCheckBox>("ckgimportgroups[8]")->setChecked(false);
         T.Control<QCheckBox>("ckgimportgroups[2]")->setChecked(true);
         T.Control<QCheckBox>("ckgroups")->setChecked(false);
     }},
    {"PickedItem",
     [](Form1Test& T) {
         auto* Combo = T.Control<QComboBox>("ComboBox1");
         QTest::keyClick(Combo, Qt::Key_Down);
     }},
    {"TypedIntoTheComboLeavesNoInstance",
     [](Form1Test& T) {
         auto* Combo = T.Control<QComboBox>("ComboBox1");
         QTest::keyClicks(Combo->lineEdit(), QStringLiteral("x"));
     }},
    {"TypedTheTextOfAnItemStillNone",
     [](Form1Test& T) {
         auto* Combo = T.Control<QComboBox>("ComboBox1");
         Combo->lineEdit()->selectAll();
         QTest::keyClicks(Combo->lineEdit(), QStringLiteral("Bacnet_ip"));
     }},
    {"PickedAgainAfterTyping",
     [](Form1Test& T) {
         auto* Combo = T.Control<QComboBox>("ComboBox1");
         QTest::keyClicks(Combo->lineEdit(), QStringLiteral("x"));
         QTest::keyClick(Combo, Qt::Key_Down);
     }},
};
TEST_P(Form1SettingsTest, TakesTheRunInputsFromTheControls)
{
    kSettingsChanges.at(GetParam().Name)(*this);
    EXPECT_EQ(testsupport::SettingsText(Form.Settings()), GetParam().Expected);
}
INSTANTIATE_TEST_SUITE_P(Controls, Form1SettingsTest, testing::ValuesIn(windowcases::kSettingsCases),
                         testsupport::RowName());

// A category check box and the check group it switches; Position is the category's place among
// the four groups.
struct CategoryCase
{
    std::string Name; // the check box
    std::string Group;
    std::size_t Position;
};

class Form1CategoryTest : public Form1Test, public testing::WithParamInterface<CategoryCase>
{
protected:
    // Clicks the tick box of an item (an item's cell is wider than its tick box and caption).
    void ClickItem(int Index)
    {
        auto* Item = Control<QCheckBox>(GetParam().Group + '[' + std::to_string(Index) + ']');
        QTest::mouseClick(Item, Qt::LeftButton, {}, QPoint(8, Item->height() / 2));
    }
    std::string Ticks() { return TicksOf(GetParam().Group); }
    std::string TicksOf(const std::string& Group)
    {
        std::string Result;
        for (int Index = 0; Index < 9; ++Index) {
            Result += Control<TCheckGroup>(Group)->Checked(Index) ? '1' : '0';
        }
        return Result;
    }
    std::string EnabledGroups()
    {
        std::string Result;
        for (const char* Name : {"ckgimportbroadcast", "ckgimportdevices", "ckgimportgroups", "ckgimportscenes"}) {
            Result += Control<TCheckGroup>(Name)->isEnabled() ? '1' : '0';
        }
        return Result;
    }
};

TEST_P(Form1CategoryTest, CheckBoxDisablesAndEnablesItsGroupKeepingTheTicks)
{
    ShowActive();
    auto* Box = Control<QCheckBox>(GetParam().Name);
    Control<QCheckBox>(GetParam().Group + "[1]")->setChecked(true);
    std::string OneDisabled = "1111";
    OneDisabled[GetParam().Position] = '0';

    QTest::mouseClick(Box, Qt::LeftButton);
    EXPECT_FALSE(Box->isChecked());
    EXPECT_EQ(EnabledGroups(), OneDisabled);
    EXPECT_EQ(Ticks(), "010000001");
    // A disabled group's items no longer take the user's clicks.
    ClickItem(0);
    EXPECT_EQ(Ticks(), "010000001");

    QTest::mouseClick(Box, Qt::LeftButton);
    EXPECT_TRUE(Box->isChecked());
    EXPECT_EQ(EnabledGroups(), "1111");
    EXPECT_EQ(Ticks(), "010000001");
    ClickItem(0);
    EXPECT_EQ(Ticks(), "110000001");
}

INSTANTIATE_TEST_SUITE_P(Categories, Form1CategoryTest,
                         testing::Values(CategoryCase{"ckbroadcast", "ckgimportbroadcast", 0},
                                         CategoryCase{"ckdevices", "ckgimportdevices", 1},
                                         CategoryCase{"ckgroups", "ckgimportgroups", 2},
                                         CategoryCase{"ckscenes", "ckgimportscenes", 3}),
                         testsupport::RowName());

TEST_F(Form1Test, TabGoesFromEdit1StraightToTheOctetsAndOnInLayoutOrder)
{
    ShowActive();
    std::vector<std::string> Expected{"Button2", "Edit1", "edip1", "edip2",     "edip3",
                                      "edip4",   "Edit4", "Edit5", "ComboBox1", "edcode"};
    for (const char* Category : {"broadcast", "devices", "groups", "scenes"}) {
        Expected.push_back(std::string("ck") + Category);
        for (int Index = 0; Index < 9; ++Index) {
            Expected.push_back(std::string("ckgimport") + Category + '[' + std::to_string(Index) + ']');
        }
    }
    Expected.insert(Expected.end(), {"Memo1", "Button1", "Button2"});

    Control<QPushButton>("Button2")->setFocus();
    std::vector<std::string> Visited{ControlName(QApplication::focusWidget())};
    while (Visited.size() < Expected.size()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        Visited.push_back(ControlName(QApplication::focusWidget()));
    }
    EXPECT_EQ(Visited, Expected);
}

// The table of accessible names as assistive technology reads it through the toolkit: each
// control's name, description and role, and the label that names it as its buddy (the labelled-by
// relation) where a label does, its caption unchanged and without a mnemonic.
class Form1AccessibleNameTest : public Form1Test, public testing::WithParamInterface<TAccessibleInfo>
{
};

TEST_P(Form1AccessibleNameTest, NamesTheControlAsTheTableSays)
{
    const TAccessibleInfo& Info = GetParam();
    QWidget* Widget = FindControl(Form, std::string(Info.Control));
    QAccessibleInterface* Accessible = QAccessible::queryAccessibleInterface(Widget);
    ASSERT_NE(Accessible, nullptr);
    EXPECT_EQ(Accessible->text(QAccessible::Name).toStdString(), Info.Name);
    EXPECT_EQ(Accessible->text(QAccessible::Description).toStdString(), Info.Description);
    const std::map<TControlKind, QAccessible::Role> Roles{
        {ctPanel, QAccessible::Pane},        {ctPicture, QAccessible::Graphic},   {ctEdit, QAccessible::EditableText},
        {ctComboBox, QAccessible::ComboBox}, {ctGroupBox, QAccessible::Grouping}, {ctMemo, QAccessible::EditableText}};
    EXPECT_EQ(Accessible->role(), Roles.at(::Control(Info.Control).Kind));
    if (auto* Combo = qobject_cast<QComboBox*>(Widget)) {
        // Its value stays the text it holds, and its edit field carries its name too.
        EXPECT_EQ(Accessible->text(QAccessible::Value), Combo->currentText());
        EXPECT_EQ(QAccessible::queryAccessibleInterface(Combo->lineEdit())->text(QAccessible::Name).toStdString(),
                  Info.Name);
    }
    if (Info.LabelledBy.empty()) {
        return;
    }
    QWidget* Caption = FindControl(Form, std::string(Info.LabelledBy));
    auto* Label = qobject_cast<QLabel*>(Caption);
    if (Label == nullptr) {
        // A button's caption gives the name only.
        EXPECT_EQ(qobject_cast<QPushButton*>(Caption)->text().toStdString(), Info.Name);
        return;
    }
    EXPECT_EQ(Label->text().toStdString(), Info.Name);
    EXPECT_TRUE(QKeySequence::mnemonic(Label->text()).isEmpty());
    // A label is the buddy of the first control it names.
    const auto First = std::find_if(std::begin(kAccessibleNames), std::end(kAccessibleNames),
                                    [&Info](const TAccessibleInfo& Row) { return Row.LabelledBy == Info.LabelledBy; });
    if (First->Control != Info.Control) {
        return;
    }
    EXPECT_EQ(Label->buddy(), Widget);
    std::vector<QObject*> Labels;
    for (const auto& [Related, Relation] : Accessible->relations(QAccessible::Label)) {
        Labels.push_back(Related->object());
    }
    EXPECT_EQ(Labels, std::vector<QObject*>{Label});
}

INSTANTIATE_TEST_SUITE_P(Table, Form1AccessibleNameTest, testing::ValuesIn(kAccessibleNames),
                         [](const testing::TestParamInfo<TAccessibleInfo>& Row) {
                             return std::string(Row.param.Control);
                         });

// The contrast of two colours as the Web Content Accessibility Guidelines measure it.
double ContrastRatio(const QColor& First, const QColor& Second)
{
    const auto Luminance = [](const QColor& Colour) {
        const auto Linear = [](double Channel) {
            return Channel <= 0.04045 ? Channel / 12.92 : std::pow((Channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * Linear(Colour.redF()) + 0.7152 * Linear(Colour.greenF()) + 0.0722 * Linear(Colour.blueF());
    };
    const double Lighter = std::max(Luminance(First), Luminance(Second));
    const double Darker = std::min(Luminance(First), Luminance(Second));
    return (Lighter + 0.05) / (Darker + 0.05);
}

TEST_F(Form1Test, OutputPathIsReadableSelectableAndCopyableButNotTypedInto)
{
    ShowActive();
    const QString Path = QStringLiteral("/data/site/conversion202601021304.JSON");
    Form.ShowOutputPath(Path.toStdString());
    auto* Edit2 = Control<QLineEdit>("Edit2");

    // Drawn in the text colour of an enabled box: at least 4.5:1 against its background.
    ASSERT_TRUE(Edit2->isEnabled());
    const QPalette& Colours = Edit2->palette();
    EXPECT_GE(
        ContrastRatio(Colours.color(QPalette::Active, QPalette::Text), Colours.color(QPalette::Active, QPalette::Base)),
        4.5);

    // Dragged over with the mouse, selected and copied.
    const int Middle = Edit2->height() / 2;
    QTest::mousePress(Edit2, Qt::LeftButton, {}, QPoint(1, Middle));
    QTest::mouseMove(Edit2, QPoint(Edit2->width() - 2, Middle));
    QTest::mouseRelease(Edit2, Qt::LeftButton, {}, QPoint(Edit2->width() - 2, Middle));
    EXPECT_TRUE(Edit2->hasFocus());
    EXPECT_EQ(Edit2->selectedText(), Path);
    QApplication::clipboard()->clear();
    QTest::keyClick(Edit2, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), Path);

    // Nothing typed, pasted or deleted changes it.
    QTest::keyClicks(Edit2, QStringLiteral("x"));
    QTest::keyClick(Edit2, Qt::Key_Backspace);
    QTest::keyClick(Edit2, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Edit2->text(), Path);

    // Tab goes on from it, and neither Tab nor Shift+Tab comes back to it.
    QTest::keyClick(Edit2, Qt::Key_Tab);
    EXPECT_EQ(ControlName(QApplication::focusWidget()), "edip1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(ControlName(QApplication::focusWidget()), "Edit1");
}

TEST_F(Form1Test, ArrowsMoveAmongTheKindItemsSpaceTicksThemAndEnterPressesTheFocusedButton)
{
    ShowActive();
    auto* Group = Control<TCheckGroup>("ckgimportdevices");
    Group->Item(0)->setFocus(Qt::TabFocusReason);
    const std::vector<std::pair<Qt::Key, int>> Moves{
        {Qt::Key_Right, 1}, {Qt::Key_Down, 2}, {Qt::Key_Left, 1}, {Qt::Key_Up, 0}};
    for (const auto& [Key, Item] : Moves) {
        QTest::keyClick(QApplication::focusWidget(), Key);
        EXPECT_EQ(ControlName(QApplication::focusWidget()), "ckgimportdevices[" + std::to_string(Item) + ']') << Key;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(Group->Checked(0));

    UseHallFile();
    Control<QPushButton>("Button1")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Control<QPushButton>("Button1"), Qt::Key_Return);
    EXPECT_EQ(Text("Edit2"), Dir.filePath(kOutputName));
    EXPECT_TRUE(QFile::exists(Dir.filePath(kOutputName)));

    // Enter in a box presses no button.
    QFile::remove(Dir.filePath(kOutputName));
    QTest::keyClick(Control<QLineEdit>("edcode"), Qt::Key_Return);
    EXPECT_FALSE(QFile::exists(Dir.filePath(kOutputName)));
    EXPECT_TRUE(Prompts.FileDialogs.empty());
}

// The keyboard's focus is marked on every Tab stop, from the first one at the start, in the
// toolkit's Fusion style and in its Windows style: the window around a control looks different
// with the focus on it than without, outside the text where a caret blinks or the text is
// selected.
class Form1FocusTest : public testing::TestWithParam<const char*>
{
public:
    Form1FocusTest() : FStyle(QApplication::style()->name())
    {
        QApplication::setStyle(QString::fromLatin1(GetParam()));
    }
    ~Form1FocusTest() override { QApplication::setStyle(FStyle); }
    Form1FocusTest(const Form1FocusTest&) = delete;
    Form1FocusTest& operator=(const Form1FocusTest&) = delete;

private:
    QString FStyle;
};

// The control with room for its mark around it, in the window's coordinates, and the part of it
// that shows text.
struct TFocusArea
{
    QRect Around;
    QRect Text;
};

TFocusArea FocusAreaOf(const QWidget& Form, QWidget* Widget)
{
    const QRect Place(Widget->mapTo(&Form, QPoint()), Widget->size());
    QRect Text;
    if (auto* Combo = qobject_cast<QComboBox*>(Widget)) {
        Text = QRect(Combo->lineEdit()->mapTo(&Form, QPoint()), Combo->lineEdit()->size());
    } else if (auto* Memo = qobject_cast<QPlainTextEdit*>(Widget)) {
        Text = QRect(Memo->viewport()->mapTo(&Form, QPoint()), Memo->viewport()->size());
    } else if (qobject_cast<QLineEdit*>(Widget) != nullptr) {
        Text = Place.adjusted(2, 2, -2, -2);
    }
    return {Place.adjusted(-4, -4, 4, 4), Text};
}

// The pixels of the window's picture in the area, with those of the text left out (black).
QImage OutsideText(QWidget& Form, const TFocusArea& Area)
{
    QImage Picture = Form.grab(Area.Around).toImage().convertToFormat(QImage::Format_RGB32);
    if (!Area.Text.isNull()) {
        QPainter Painter(&Picture);
        Painter.fillRect(QRectF(QPointF(Area.Text.topLeft() - Area.Around.topLeft()), QSizeF(Area.Text.size())),
                         Qt::black);
    }
    return Picture;
}

TEST_P(Form1FocusTest, MarksTheFocusOnEveryTabStopFromTheStart)
{
    TFakePrompts Prompts;
    TFontOfTheLayout Font;
    TForm1 Form;
    Form.show();
    QApplication::setActiveWindow(&Form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    ASSERT_EQ(ControlName(QApplication::focusWidget()), "Button2");

    // Each stop with the focus, then again once Tab has moved it on.
    std::vector<std::string> Unmarked;
    const int Stops = 52;
    for (int Stop = 0; Stop < Stops; ++Stop) {
        QWidget* Focused = QApplication::focusWidget();
        const TFocusArea Area = FocusAreaOf(Form, Focused);
        const QImage WithFocus = OutsideText(Form, Area);
        QTest::keyClick(Focused, Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), Focused);
        if (OutsideText(Form, Area) == WithFocus) {
            Unmarked.push_back(ControlName(Focused));
        }
    }
    EXPECT_EQ(ControlName(QApplication::focusWidget()), "Button2");
    EXPECT_EQ(Unmarked, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Styles, Form1FocusTest, testing::Values("Fusion", "Windows"),
                         [](const testing::TestParamInfo<const char*>& Row) { return std::string(Row.param); });

// The digits-only octet boxes: what typing leaves in an emptied box.
class Form1OctetTest : public Form1Test, public testing::WithParamInterface<windowcases::OctetCase>
{
};

// Types each character as one key press carrying that text, as a keyboard of any layout sends it.
void TypeText(QWidget* Widget, const QString& Text)
{
    for (QChar Character : Text) {
        QTest::sendKeyEvent(QTest::Click, Widget, Qt::Key_unknown, QString(Character), Qt::NoModifier);
    }
}

TEST_P(Form1OctetTest, KeepsOnlyTypedDigits)
{
    for (const char* Name : {"edip1", "edip2", "edip3", "edip4"}) {
        SCOPED_TRACE(Name);
        auto* Octet = Control<QLineEdit>(Name);
        Octet->selectAll();
        QTest::keyClick(Octet, Qt::Key_Backspace);
        EXPECT_EQ(Octet->text(), QString());
        TypeText(Octet, QString::fromStdString(GetParam().Typed));
        EXPECT_EQ(Octet->text(), QString::fromStdString(GetParam().Expected));
    }
}

INSTANTIATE_TEST_SUITE_P(Typing, Form1OctetTest, testing::ValuesIn(windowcases::kOctetCases), testsupport::RowName());

// A "." typed in an octet box and a dotted address pasted into one.
class Form1OctetEntryTest : public Form1Test, public testing::WithParamInterface<windowcases::OctetEntryCase>
{
};

TEST_P(Form1OctetEntryTest, GoesOnOrFillsTheFourBoxes)
{
    ShowActive();
    auto* Box = Control<QLineEdit>(GetParam().Box);
    Box->setFocus();
    Box->selectAll();
    for (QChar Character : QString::fromStdString(GetParam().Typed)) {
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(Character),
                            Qt::NoModifier);
    }
    if (GetParam().Pasted) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(*GetParam().Pasted));
        QTest::keyClick(Box, Qt::Key_V, Qt::ControlModifier);
    }
    std::array<std::string, 4> Octets;
    for (std::size_t Index = 0; Index < Octets.size(); ++Index) {
        Octets[Index] = Text(std::string(kOctetBoxes[Index])).toStdString();
    }
    EXPECT_EQ(Octets, GetParam().After);
    EXPECT_EQ(ControlName(QApplication::focusWidget()), GetParam().Focus);
    EXPECT_EQ(Control<QLineEdit>(GetParam().Focus)->selectedText().toStdString(), GetParam().Selected);
}

INSTANTIATE_TEST_SUITE_P(Addresses, Form1OctetEntryTest, testing::ValuesIn(windowcases::kOctetEntryCases),
                         testsupport::RowName());

// The context menu's Paste fills the boxes as the keyboard's paste does.
TEST_F(Form1Test, ContextMenusPasteFillsTheFourBoxesWithADottedAddress)
{
    ShowActive();
    QGuiApplication::clipboard()->setText(QStringLiteral("10.1.2.3"));
    auto* Box = Control<QLineEdit>("edip3");
    QContextMenuEvent Event(QContextMenuEvent::Mouse, QPoint(5, 5), Box->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(Box, &Event);
    auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(Menu, nullptr);
    QAction* Paste = nullptr;
    for (QAction* Action : Menu->actions()) {
        if (Action->text().startsWith(QCoreApplication::translate("QLineEdit", "&Paste"))) {
            Paste = Action;
        }
    }
    ASSERT_NE(Paste, nullptr);
    Paste->trigger();
    Menu->close();
    EXPECT_EQ(Text("edip1") + '|' + Text("edip2") + '|' + Text("edip3") + '|' + Text("edip4"),
              QStringLiteral("10|1|2|3"));
}

// Paths dropped on the window: each row's files dragged over Edit1, a text box that takes dropped
// text itself, which passes them on to the window.
class Form1DropTest : public Form1Test, public testing::WithParamInterface<windowcases::DropCase>
{
protected:
    QString InDir(QString Text) const
    {
        return QDir::toNativeSeparators(Text.replace(QStringLiteral("{dir}"), Dir.path()));
    }
};

TEST_P(Form1DropTest, OneFileIsAFileChoiceSeveralOrAFolderAreRefused)
{
    QFile(Dir.filePath(QStringLiteral("plant.csv"))).open(QIODevice::WriteOnly);
    QDir(Dir.path()).mkdir(QStringLiteral("folder.csv"));
    QList<QUrl> Urls;
    for (const std::string& Path : GetParam().Dropped) {
        Urls << QUrl::fromLocalFile(InDir(QString::fromStdString(Path)));
    }
    QMimeData Data;
    Data.setUrls(Urls);
    auto* Target = Control<QLineEdit>("Edit1");
    const QPoint Where(10, 10);
    QDragEnterEvent Enter(Where, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Target, &Enter);
    ASSERT_TRUE(Enter.isAccepted());
    QDropEvent Drop(QPointF(Where), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Target, &Drop);
    EXPECT_TRUE(Drop.isAccepted());
    QCoreApplication::processEvents(); // the drop is handled once the drag has ended

    EXPECT_EQ(Text("Edit1"), InDir(QString::fromStdString(GetParam().Edit1After)));
    EXPECT_EQ(Text("Edit2"), InDir(QString::fromStdString(GetParam().Edit2After)));
    const std::vector<TShownBox> Refusal{{QMessageBox::NoIcon, QStringLiteral("Korvaline CSV to Obrivo JSON"),
                                          QString::fromStdString(GetParam().Message), QString(), QMessageBox::Ok}};
    EXPECT_EQ(Prompts.Boxes, GetParam().Message.empty() ? std::vector<TShownBox>{} : Refusal);
}

INSTANTIATE_TEST_SUITE_P(Drops, Form1DropTest, testing::ValuesIn(windowcases::kDropCases), testsupport::RowName());

// A file whose name is not valid UTF-8 (a name from an older system's code page, say), dropped on
// the window or given to the program: Edit1 shows it with replacement characters and the run reads
// the file of the name's own bytes.
class Form1NotUtf8NameTest : public Form1Test, public testing::WithParamInterface<bool>
{
};

TEST_P(Form1NotUtf8NameTest, IsConvertedUnderItsOwnBytes)
{
#if defined(_WIN32)
    GTEST_SKIP() << "Windows names are UTF-16: every one of them has a UTF-8 form";
#else
    const bool dropped = GetParam();
    const std::string Name = Dir.path().toStdString() + "/plant-\xE9t\xE9_EDE.csv"; // Latin-1 "été"
    std::filesystem::copy_file(CopyHallFixture(Dir).toStdString(), Name);
    if (dropped) {
        QMimeData Data;
        Data.setData(QStringLiteral("text/uri-list"),
                     "file://" + QByteArray::fromStdString(Name).toPercentEncoding("/") + "\r\n");
        auto* Target = Control<QLineEdit>("Edit1");
        QDragEnterEvent Enter(QPoint(10, 10), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Target, &Enter);
        ASSERT_TRUE(Enter.isAccepted());
        QDropEvent Drop(QPointF(10, 10), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Target, &Drop);
        EXPECT_TRUE(Drop.isAccepted());
        QCoreApplication::processEvents(); // the drop is handled once the drag has ended
    } else {
        Form.FormDropFiles(&Form, {Name});
    }

    EXPECT_EQ(Text("Edit1"), QString::fromUtf8(Dir.path().toUtf8() + "/plant-\uFFFDt\uFFFD_EDE.csv"));
    EXPECT_EQ(Text("Edit2"), Dir.filePath(kOutputName));
    EXPECT_EQ(Prompts.Boxes, std::vector<TShownBox>{});
    ClickRun();
    EXPECT_EQ(ReadFile(Dir.filePath(kOutputName)), testsupport::HallDocument("Bacnet_ip_wan"));
    EXPECT_EQ(Prompts.Boxes, std::vector<TShownBox>{});

    // Once edited, Edit1 names what it shows.
    Control<QLineEdit>("Edit1")->setText(Dir.filePath(QStringLiteral("plant-\u00E9t\u00E9_EDE.csv")));
    EXPECT_EQ(Form.Settings().InputPath, Dir.path().toStdString() + "/plant-\u00E9t\u00E9_EDE.csv");
#endif
}

INSTANTIATE_TEST_SUITE_P(Ways, Form1NotUtf8NameTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& Info) { return Info.param ? "Dropped" : "Given"; });

// A drag that carries anything but local files is not the window's.
TEST_F(Form1Test, DragOfTextOrARemoteFileIsNotTaken)
{
    QMimeData Text;
    Text.setText(QStringLiteral("plant.csv"));
    QMimeData Remote;
    Remote.setUrls({QUrl(QStringLiteral("https://example.com/plant.csv"))});
    for (QMimeData* Data : {&Text, &Remote}) {
        QDragEnterEvent Enter(QPoint(10, 10), Qt::CopyAction, Data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&Form, &Enter);
        EXPECT_FALSE(Enter.isAccepted());
    }
}

// One press of "File to Import:": what the dialog answers and what the two edits show after it.
class Form1FileChoiceTest : public Form1Test, public testing::WithParamInterface<windowcases::FileChoiceCase>
{
protected:
    QString InDir(QString Text) const { return Text.replace(QStringLiteral("{dir}"), Dir.path()); }
    // The window shows a chosen path in the platform's own separators ("\\" on Windows).
    QString ShownInDir(const QString& Text) const { return QDir::toNativeSeparators(InDir(Text)); }
};

const TShownBox kNoFileBox{QMessageBox::NoIcon, QStringLiteral("Korvaline CSV to Obrivo JSON"),
                           QStringLiteral("No se ha seleccionado Fichero"), QString(), QMessageBox::Ok};

TEST_P(Form1FileChoiceTest, ShowsTheChosenFileAndItsOutputPath)
{
    QFile(Dir.filePath(QStringLiteral("plant.csv"))).open(QIODevice::WriteOnly);
    QDir(Dir.path()).mkdir(QStringLiteral("folder.csv"));
    if (!GetParam().Edit1Before.empty()) {
        Control<QLineEdit>("Edit1")->setText(InDir(QString::fromStdString(GetParam().Edit1Before)));
    }
    if (GetParam().Answer) {
        Prompts.NextFileName = InDir(QString::fromStdString(*GetParam().Answer));
    }

    QTest::mouseClick(Control<QPushButton>("Button2"), Qt::LeftButton);

    ASSERT_EQ(Prompts.FileDialogs.size(), 1U);
    const TShownFileDialog& Dialog = Prompts.FileDialogs.front();
    EXPECT_EQ(Dialog.FileMode, QFileDialog::AnyFile); // a typed name of a missing file is accepted
    EXPECT_EQ(Dialog.AcceptMode, QFileDialog::AcceptOpen);
    EXPECT_EQ(Dialog.ViewMode, QFileDialog::Detail);
    EXPECT_EQ(Dialog.SelectedNameFilter, QStringLiteral("All files (*)"));
    EXPECT_EQ(Text("Edit1"), ShownInDir(QString::fromStdString(GetParam().Edit1After)));
    EXPECT_EQ(Text("Edit2"), ShownInDir(QString::fromStdString(GetParam().Edit2After)));
    EXPECT_EQ(Prompts.Boxes, GetParam().NoFileMessage ? std::vector<TShownBox>{kNoFileBox} : std::vector<TShownBox>{});
}

INSTANTIATE_TEST_SUITE_P(Answers, Form1FileChoiceTest, testing::ValuesIn(windowcases::kFileChoiceCases),
                         testsupport::RowName());

// Each press makes a dialog of its own, gone (with its name completer's popup) once the choice is
// made; the next one starts in the folder where the last one ended.
TEST_F(Form1Test, FileDialogIsMadeForEachUseAndStartsWhereTheLastEnded)
{
    QDir(Dir.path()).mkdir(QStringLiteral("sub"));
    Prompts.NextFileName = Dir.filePath(QStringLiteral("sub/a.csv"));
    QTest::mouseClick(Control<QPushButton>("Button2"), Qt::LeftButton);
    ASSERT_EQ(Prompts.FileDialogs.size(), 1U);
    EXPECT_TRUE(Prompts.FileDialogs[0].Dialog.isNull());

    QTest::mouseClick(Control<QPushButton>("Button2"), Qt::LeftButton);
    ASSERT_EQ(Prompts.FileDialogs.size(), 2U);
    EXPECT_TRUE(Prompts.FileDialogs[1].Dialog.isNull());
    for (const TShownFileDialog& Dialog : Prompts.FileDialogs) {
        EXPECT_EQ(Dialog.Parent, &Form);
        EXPECT_EQ(Dialog.ObjectName, QStringLiteral("OpenDialog1"));
    }
    EXPECT_EQ(Prompts.FileDialogs[1].Directory, QDir(Dir.filePath(QStringLiteral("sub"))).absolutePath());
}

TEST_F(Form1Test, RunShowsPathMacAndDocumentAndSavesTheFile)
{
    UseHallFile();
    ClickRun();

    const QString Output = Dir.filePath(kOutputName);
    EXPECT_EQ(Text("Edit2"), Output);
    EXPECT_EQ(Text("Edit5"), kDefaultMac);
    EXPECT_EQ(Control<QPlainTextEdit>("Memo1")->toPlainText().toStdString(),
              testsupport::HallDocument("Bacnet_ip_wan"));
    EXPECT_EQ(ReadFile(Output), testsupport::HallDocument("Bacnet_ip_wan"));
    EXPECT_EQ(Prompts.Boxes, std::vector<TShownBox>{});
}

TEST_F(Form1Test, TwoRunsLeaveTwoDocumentsInTheMemo)
{
    UseHallFile();
    ClickRun();
    ClickRun();
    EXPECT_EQ(Control<QPlainTextEdit>("Memo1")->toPlainText().toStdString(),
              testsupport::HallDocument("Bacnet_ip_wan") + "\n" + testsupport::HallDocument("Bacnet_ip_wan"));
    EXPECT_EQ(ReadFile(Dir.filePath(kOutputName)), testsupport::HallDocument("Bacnet_ip_wan"));
}

// A document of 2^31 characters would pass the memo's limit (its positions are ints); the limit
// lowered around the hall document's length shows what the window then does. The limit counts all
// that the memo holds, the line break before a second document too.
TEST_F(Form1Test, DocumentTooLongForTheMemoIsRefusedInTheErrorBoxWithTheFileSaved)
{
    UseHallFile();
    auto* Memo = Control<TMemo>("Memo1");
    const std::string Shown = testsupport::HallDocument("Bacnet_ip_wan");
    const std::size_t Length = static_cast<std::size_t>(QString::fromStdString(Shown).size());
    const QString Output = Dir.filePath(kOutputName);
    const auto Refusal = [&](std::size_t Limit) {
        const std::string Text = "Unable to show the document in the window: its " + std::to_string(Length) +
                                 " characters would take the text box past its limit of " + std::to_string(Limit) +
                                 ". The file \"" + Output.toStdString() + "\" holds it in full.";
        return std::vector<TShownBox>{{QMessageBox::Critical, QString::fromLatin1(SErrorBoxCaption),
                                       QString::fromStdString(Text), QString::fromLatin1(SErrorBoxNote),
                                       QMessageBox::Ok | QMessageBox::Abort}};
    };

    Memo->SetTextLimit(Length - 1);
    ClickRun();
    EXPECT_EQ(Prompts.Boxes, Refusal(Length - 1));
    EXPECT_EQ(ReadFile(Output), Shown);
    EXPECT_EQ(Memo->toPlainText(), QString());

    Prompts.Boxes.clear();
    Memo->SetTextLimit(Length);
    ClickRun();
    EXPECT_EQ(Prompts.Boxes, std::vector<TShownBox>{});
    EXPECT_EQ(Memo->toPlainText().toStdString(), Shown);

    Memo->SetTextLimit(2 * Length);
    ClickRun();
    EXPECT_EQ(Prompts.Boxes, Refusal(2 * Length));
    EXPECT_EQ(Memo->toPlainText().toStdString(), Shown);
    Prompts.Boxes.clear();
    Memo->SetTextLimit(2 * Length + 1);
    ClickRun();
    EXPECT_EQ(Prompts.Boxes, std::vector<TShownBox>{});
    EXPECT_EQ(Memo->toPlainText().toStdString(), Shown + "\n" + Shown);
}

TEST_F(Form1Test, RunOfAMissingFileChangesNothing)
{
    Control<QLineEdit>("Edit2")->setText(QStringLiteral("kept"));
    Control<QLineEdit>("Edit1")->setText(Dir.filePath(QStringLiteral("missing.csv")));
    ClickRun();
    EXPECT_EQ(Text("Edit2"), QStringLiteral("kept"));
    EXPECT_EQ(Text("Edit5"), QString());
    EXPECT_EQ(Control<QPlainTextEdit>("Memo1")->toPlainText(), QString());
    EXPECT_EQ(Prompts.Boxes, std::vector<TShownBox>{});
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList());
}

// A run on a file that gives no document, after a run that gave one: the information box says
// why, and nothing else changes.
class Form1NothingUsedTest : public Form1Test, public testing::WithParamInterface<windowcases::NothingUsedCase>
{
};

TEST_P(Form1NothingUsedTest, RunSaysWhyNothingWasWritten)
{
    UseHallFile();
    ClickRun();
    ASSERT_EQ(Prompts.Boxes, std::vector<TShownBox>{});
    QDir(Dir.path()).mkdir(QStringLiteral("site"));
    const QString Input = Dir.filePath(QStringLiteral("site/site_EDE.csv"));
    QFile File(Input);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(GetParam().Ede.data(), static_cast<qint64>(GetParam().Ede.size()));
    File.close();
    Control<QLineEdit>("Edit1")->setText(Input);

    ClickRun();

    const TShownBox Information{QMessageBox::Information, QStringLiteral("Korvaline CSV to Obrivo JSON"),
                                QString::fromStdString(GetParam().Box), QString(), QMessageBox::Ok};
    EXPECT_EQ(Prompts.Boxes, std::vector<TShownBox>{Information});
    EXPECT_EQ(Text("Edit1"), Input);
    EXPECT_EQ(Text("Edit2"), Dir.filePath(QStringLiteral("site/") + kOutputName));
    EXPECT_EQ(Text("Edit5"), kDefaultMac);
    EXPECT_EQ(Control<QPlainTextEdit>("Memo1")->toPlainText().toStdString(),
              testsupport::HallDocument("Bacnet_ip_wan"));
    EXPECT_EQ(QDir(Dir.filePath(QStringLiteral("site"))).entryList(QDir::Files), QStringList{"site_EDE.csv"});
}

INSTANTIATE_TEST_SUITE_P(Reasons, Form1NothingUsedTest, testing::ValuesIn(windowcases::kNothingUsedCases),
                         testsupport::RowName());

const TShownBox kOutOfBoundsBox{QMessageBox::Critical, QString::fromLatin1(SErrorBoxCaption),
                                QStringLiteral("Out of bounds."), QString::fromLatin1(SErrorBoxNote),
                                QMessageBox::Ok | QMessageBox::Abort};

TEST_F(Form1Test, RunWithoutSelectedInstanceEndsInTheErrorBoxAndOkGoesOn)
{
    UseHallFile();
    QTest::keyClicks(Control<QComboBox>("ComboBox1")->lineEdit(), QStringLiteral("x"));
    Prompts.NextButton = QMessageBox::Ok;
    ClickRun();

    EXPECT_EQ(Prompts.Boxes, std::vector<TShownBox>{kOutOfBoundsBox});
    // What the run showed before it failed stays; nothing was added or saved.
    EXPECT_EQ(Text("Edit2"), Dir.filePath(kOutputName));
    EXPECT_EQ(Text("Edit5"), kDefaultMac);
    EXPECT_EQ(Control<QPlainTextEdit>("Memo1")->toPlainText(), QString());
    EXPECT_FALSE(QFile::exists(Dir.filePath(kOutputName)));

    // The window stays usable: pick an item and run again.
    QTest::keyClick(Control<QComboBox>("ComboBox1"), Qt::Key_Down);
    ClickRun();
    EXPECT_EQ(Prompts.Boxes.size(), 1U);
    EXPECT_EQ(ReadFile(Dir.filePath(kOutputName)), testsupport::HallDocument("Bacnet_ip"));
}

TEST_F(Form1Test, AbortInTheErrorBoxEndsTheProgramWithAFailureCode)
{
    UseHallFile();
    QTest::keyClicks(Control<QComboBox>("ComboBox1")->lineEdit(), QStringLiteral("x"));
    Prompts.NextButton = QMessageBox::Abort;
    Form.show();
    QTimer::singleShot(0, &Form, [this] { ClickRun(); });
    QTimer Watchdog; // a loop that Abort failed to end stops here with another code
    Watchdog.callOnTimeout([] { QCoreApplication::exit(99); });
    Watchdog.start(10000);
    EXPECT_EQ(QApplication::exec(), EXIT_FAILURE);
    EXPECT_EQ(Prompts.Boxes, std::vector<TShownBox>{kOutOfBoundsBox});
}

// Geometry in logical pixels: the layout's 120 ppi numbers times 96 / 120, rounded.
struct GeometryCase
{
    std::string Name;
    QRect Expected;
};

class Form1GeometryTest : public Form1Test, public testing::WithParamInterface<GeometryCase>
{
};

TEST_P(Form1GeometryTest, IsScaledFrom120Ppi)
{
    EXPECT_EQ(Control<QWidget>(GetParam().Name)->geometry(), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, Form1GeometryTest,
    testing::Values(GeometryCase{"Panel1", {0, 0, 768, 122}}, GeometryCase{"Image1", {198, 0, 339, 116}},
                    GeometryCase{"Button2", {8, 130, 96, 25}}, GeometryCase{"Edit1", {112, 131, 640, 22}},
                    GeometryCase{"edip4", {233, 198, 32, 22}}, GeometryCase{"ComboBox1", {520, 198, 104, 22}},
                    GeometryCase{"gbscenes", {389, 362, 363, 134}},
                    // Inside a group box, from the corner of its client area at 2, 23.
                    GeometryCase{"ckgimportscenes", {8, 38, 346, 91}},
                    // Cells of 111.3 x 20.7 inside 6 px of spacing and the check group's frame.
                    GeometryCase{"ckgimportscenes[0]", {6, 23, 111, 21}},
                    GeometryCase{"ckgimportscenes[4]", {117, 44, 112, 20}},
                    GeometryCase{"ckgimportscenes[8]", {229, 64, 111, 21}}, GeometryCase{"Memo1", {8, 502, 744, 114}},
                    GeometryCase{"Button1", {677, 621, 75, 25}}),
    testsupport::RowName());

TEST_F(Form1Test, SelfSizingControlsKeepTheirScaledCorner)
{
    // Labels take the size of their text, and a check box may widen for its caption; both stay at
    // their places.
    EXPECT_EQ(Control<QWidget>("Label5")->pos(), QPoint(470, 202));
    EXPECT_EQ(Control<QWidget>("Label7")->pos(), QPoint(225, 194));
    EXPECT_EQ(Control<QWidget>("ckdevices")->pos(), QPoint(8, 12));
    EXPECT_EQ(Control<QWidget>("ckdevices")->height(), 19);
    EXPECT_GE(Control<QWidget>("ckdevices")->width(), 60);
}

TEST_F(Form1Test, ClientAreaAndSeparatorFont)
{
    EXPECT_EQ(Form.size(), QSize(763, 655));
    for (const char* Name : {"Label4", "Label6", "Label7"}) {
        const QFont Font = Control<QLabel>(Name)->font();
        EXPECT_TRUE(Font.bold()) << Name;
        EXPECT_EQ(Font.pointSize(), 15) << Name;
        EXPECT_EQ(Control<QLabel>(Name)->text(), QStringLiteral(".")) << Name;
    }
}

// Every control by name with its geometry, one line each.
std::vector<std::string> Layout(const QWidget& Form)
{
    std::vector<std::string> Lines;
    for (const QWidget* Widget : Form.findChildren<QWidget*>()) {
        if (Widget->isWindow() || ControlName(Widget) == ControlName(Widget->parentWidget())) {
            continue;
        }
        std::ostringstream Line;
        Line << ControlName(Widget) << ' ';
        PrintTo(Widget->geometry(), &Line);
        Lines.push_back(Line.str());
    }
    return Lines;
}

TEST_F(Form1Test, ResizingWidensPanel1AndGivesTheMemoTheNewSizeWithRunBelowIt)
{
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    std::vector<std::string> Expected = Layout(Form);
    ASSERT_GT(Expected.size(), 60U);
    for (std::string& Line : Expected) {
        if (Line.rfind("Panel1 ", 0) == 0) {
            Line = "Panel1 0,0 968x122";
        }
        if (Line.rfind("Memo1 ", 0) == 0) {
            Line = "Memo1 8,502 944x214";
        }
        if (Line.rfind("Button1 ", 0) == 0) {
            Line = "Button1 877,721 75x25";
        }
    }

    Form.resize(Form.width() + 200, Form.height() + 100);
    QCoreApplication::processEvents();
    ASSERT_EQ(Form.size(), QSize(963, 755));
    EXPECT_EQ(Layout(Form), Expected);
    EXPECT_FALSE(Form.Scrolls());
}

TEST_F(Form1Test, AWindowLowerThanTheLayoutShrinksTheMemoThenScrolls)
{
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    const int Memo = Control<QWidget>("Memo1")->height();
    Form.resize(Form.width(), Form.height() - 40);
    QCoreApplication::processEvents();
    EXPECT_EQ(Control<QWidget>("Memo1")->height(), Memo - 40);
    EXPECT_FALSE(Form.Scrolls());
    EXPECT_EQ(Control<QWidget>("Button1")->geometry(), QRect(677, 621 - 40, 75, 25));

    Form.resize(Form.width(), 400);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Form.Scrolls());
    EXPECT_EQ(Control<QWidget>("Memo1")->height(), Form.FormLayout().MemoLeastHeight);
    // Tabbing to "Run" brings it into view.
    Control<QWidget>("Button1")->setFocus();
    QCoreApplication::processEvents();
    const QRect Run(Control<QWidget>("Button1")->mapTo(&Form, QPoint()), Control<QWidget>("Button1")->size());
    EXPECT_TRUE(QRect(0, 0, Form.width(), Form.height()).contains(Run)) << Run.y();
}

TEST_F(Form1Test, ANarrowerWindowGivesUpWidthBeforeItScrolls)
{
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    const QRect Edit5 = Control<QWidget>("Edit5")->geometry();
    const int Edit1 = Control<QWidget>("Edit1")->width();
    const int Room = Form.FormLayout().WidthRoom;
    ASSERT_GT(Room, 20);
    Form.resize(Form.width() - Room, Form.height());
    QCoreApplication::processEvents();
    EXPECT_FALSE(Form.Scrolls());
    // The MAC text's box keeps its width and moves left; Edit1 narrows; the right edges stay in line.
    EXPECT_EQ(Control<QWidget>("Edit5")->width(), Edit5.width());
    EXPECT_LT(Control<QWidget>("Edit5")->x(), Edit5.x());
    EXPECT_LT(Control<QWidget>("Edit1")->width(), Edit1);
    for (const char* Name : {"Edit2", "edcode", "gbscenes", "Memo1", "Button1"}) {
        EXPECT_NEAR(Control<QWidget>(Name)->geometry().right(), Control<QWidget>("Edit1")->geometry().right(), 1)
            << Name;
    }
    Form.resize(Form.width() - 1, Form.height());
    QCoreApplication::processEvents();
    EXPECT_TRUE(Form.Scrolls());
}

// Runs with QT_SCALE_FACTOR=1.25, as the ctest entry app.ClientAreaAtScaleFactor125; started
// without it, it skips.
TEST(Form1ScaleTest, ClientAreaIs954x819DevicePixelsAtScaleFactor125)
{
    if (qgetenv("QT_SCALE_FACTOR") != "1.25") {
        GTEST_SKIP() << "needs the monitor scaled by 1.25 from the start of the process: run with "
                        "QT_SCALE_FACTOR=1.25, as the ctest entry app.ClientAreaAtScaleFactor125 does";
    }
    const TFontOfTheLayout Font;
    TForm1 Form;
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    ASSERT_EQ(Form.devicePixelRatio(), 1.25) << "run with QT_SCALE_FACTOR=1.25";
    EXPECT_EQ(Form.size(), QSize(763, 655));
    // What the window paints into: its client area in device pixels.
    QPaintDevice* Device = Form.backingStore()->paintDevice();
    ASSERT_EQ(Device->devType(), QInternal::Image);
    EXPECT_EQ(static_cast<QImage*>(Device)->size(), QSize(954, 819));
}

} // namespace
