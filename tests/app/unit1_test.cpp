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
void PrintTo(const TAccessibleInfo& row, std::ostream* out)
{
    *out << row.Control;
}

namespace {

// With the form's clock fixed, a run is expected to save under this name in the input's folder.
// Two runs in one test therefore share one output file.
const QString kOutputName = QString::fromLatin1(testsupport::kFixedOutputName);
const QString kDefaultInput = QStringLiteral("C:\\shared\\Documents\\example_EDE.csv");
// Follows from the default octets and port text: 172, 20, 20 and 149 are AC, 14, 14 and 95 in
// hexadecimal, and the text BAC0 supplies BA and C0. Changing those defaults changes this value
// too.
const QString kDefaultMac = QStringLiteral("AC:14:14:95:BA:C0");

std::string ReadFile(const QString& path)
{
    return testsupport::ReadBytes(std::filesystem::path(path.toStdU16String()));
}

// A control of the window by name; "ckgimportdevices[4]" is item 4 of that check group.
QWidget* FindControl(const QWidget& form, const std::string& name)
{
    const auto bracket = name.find('[');
    const QString base = QString::fromStdString(name.substr(0, bracket));
    if (bracket == std::string::npos) {
        if (auto* control = form.findChild<QWidget*>(base)) {
            return control;
        }
    } else if (auto* group = form.findChild<TCheckGroup*>(base)) {
        return group->Item(std::stoi(name.substr(bracket + 1)));
    }
    throw std::runtime_error("no control " + name);
}

// The name FindControl knows a widget by: its own, its check group's with the item index, or the
// name of the control it is part of (the field of an editable combo box).
std::string ControlName(const QWidget* widget)
{
    if (widget == nullptr) {
        return "(none)";
    }
    if (auto* group = qobject_cast<const TCheckGroup*>(widget->parentWidget())) {
        for (int index = 0; index < group->Count(); ++index) {
            if (group->Item(index) == widget) {
                return group->objectName().toStdString() + '[' + std::to_string(index) + ']';
            }
        }
    }
    if (widget->objectName().isEmpty() || widget->objectName().startsWith(QLatin1String("qt_"))) {
        return ControlName(widget->parentWidget());
    }
    return widget->objectName().toStdString();
}

// The application font for as long as it lives: one small enough for every text to fit the layout
// as drawn, so that the window keeps the layout's own sizes (how it grows for a larger font is
// font_fit_test's subject).
class TFontOfTheLayout
{
public:
    TFontOfTheLayout()
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(5.5);
        QApplication::setFont(font);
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
    Form1Test() { FForm.SetClock(testsupport::FixedClock); }

    template <typename T> T* Control(const std::string& name)
    {
        auto* widget = qobject_cast<T*>(FindControl(FForm, name));
        if (widget == nullptr) {
            throw std::runtime_error(name + " is not of the expected class");
        }
        return widget;
    }
    QString Text(const std::string& name) { return Control<QLineEdit>(name)->text(); }

protected:
    void ShowActive()
    {
        FForm.show();
        QApplication::setActiveWindow(&FForm);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&FForm));
    }

    // Copies the hall fixture into the temporary folder and names it in Edit1.
    QString UseHallFile()
    {
        const QString path = CopyHallFixture(FDir);
        Control<QLineEdit>("Edit1")->setText(path);
        return path;
    }

    void ClickRun() { QTest::mouseClick(Control<QPushButton>("Button1"), Qt::LeftButton); }

    TFakePrompts FPrompts;
    QTemporaryDir FDir;
    TFontOfTheLayout FFont;
    TForm1 FForm;
};

TEST_F(Form1Test, FreshStartShowsTheDefaults)
{
    EXPECT_EQ(FForm.windowTitle(), QStringLiteral("Korvaline CSV to Obrivo JSON"));
    EXPECT_EQ(Text("Edit1"), kDefaultInput);
    EXPECT_EQ(Text("Edit2"), QString());
    // The output path: in the text colour and selectable, not typed into, passed over by Tab.
    EXPECT_TRUE(Control<QLineEdit>("Edit2")->isEnabled());
    EXPECT_TRUE(Control<QLineEdit>("Edit2")->isReadOnly());
    EXPECT_EQ(Control<QLineEdit>("Edit2")->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(Text("Edit5"), QString());
    EXPECT_TRUE(Control<QLineEdit>("Edit5")->isReadOnly());
    EXPECT_EQ(Control<QPlainTextEdit>("Memo1")->toPlainText(), QString());

    auto* combo = Control<QComboBox>("ComboBox1");
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Bacnet_ip_wan"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Bacnet_ip"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("Bacnet_ip_wan"));

    for (const char* name : {"ckbroadcast", "ckdevices", "ckgroups", "ckscenes"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Control<QCheckBox>(name)->isChecked());
        EXPECT_EQ(Control<QCheckBox>(name)->layoutDirection(), Qt::RightToLeft); // caption left of the tick
    }
    for (const char* name : {"ckgimportbroadcast", "ckgimportdevices", "ckgimportgroups", "ckgimportscenes"}) {
        SCOPED_TRACE(name);
        auto* group = Control<TCheckGroup>(name);
        EXPECT_TRUE(group->isEnabled());
        EXPECT_EQ(group->title(), QStringLiteral(" Import: "));
        ASSERT_EQ(group->Count(), static_cast<int>(kImportKindCount));
        const int level = static_cast<int>(Index(ImportKind::Level));
        for (int item = 0; item < group->Count(); ++item) {
            EXPECT_EQ(group->Item(item)->text().toStdString(), kImportKinds[static_cast<std::size_t>(item)].Caption);
            EXPECT_EQ(group->Checked(item), item == level) << item;
        }
    }
    // Enter and Escape press neither button, and no caption has an accelerator.
    for (const char* name : {"Button1", "Button2"}) {
        EXPECT_FALSE(Control<QPushButton>(name)->isDefault()) << name;
        EXPECT_FALSE(Control<QPushButton>(name)->autoDefault()) << name;
    }
    EXPECT_EQ(Control<QPushButton>("Button1")->text(), QStringLiteral("Run"));
    EXPECT_EQ(Control<QPushButton>("Button2")->text(), QStringLiteral("File to Import:"));
    EXPECT_EQ(Control<QLabel>("Panel1")->text(), QStringLiteral("Panel1"));

    EXPECT_EQ(testsupport::SettingsText(FForm.Settings()), windowcases::kDefaultSettings);
}

// The window holds every control of its description, under the parent it names, with its text
// and state, and as a member of TForm1 of the same name.
TEST_F(Form1Test, HoldsEveryControlOfTheDescription)
{
    const std::map<std::string_view, QWidget*> members{{"Panel1", FForm.Panel1},
                                                       {"Image1", FForm.Image1},
                                                       {"Button2", FForm.Button2},
                                                       {"Edit1", FForm.Edit1},
                                                       {"Label1", FForm.Label1},
                                                       {"Edit2", FForm.Edit2},
                                                       {"Label2", FForm.Label2},
                                                       {"edip1", FForm.edip1},
                                                       {"Label4", FForm.Label4},
                                                       {"edip2", FForm.edip2},
                                                       {"Label6", FForm.Label6},
                                                       {"edip3", FForm.edip3},
                                                       {"Label7", FForm.Label7},
                                                       {"edip4", FForm.edip4},
                                                       {"Label3", FForm.Label3},
                                                       {"Edit4", FForm.Edit4},
                                                       {"Edit5", FForm.Edit5},
                                                       {"Label5", FForm.Label5},
                                                       {"ComboBox1", FForm.ComboBox1},
                                                       {"Label8", FForm.Label8},
                                                       {"edcode", FForm.edcode},
                                                       {"gbbroadcast", FForm.gbbroadcast},
                                                       {"ckbroadcast", FForm.ckbroadcast},
                                                       {"ckgimportbroadcast", FForm.ckgimportbroadcast},
                                                       {"gbdevices", FForm.gbdevices},
                                                       {"ckdevices", FForm.ckdevices},
                                                       {"ckgimportdevices", FForm.ckgimportdevices},
                                                       {"gbgroups", FForm.gbgroups},
                                                       {"ckgroups", FForm.ckgroups},
                                                       {"ckgimportgroups", FForm.ckgimportgroups},
                                                       {"gbscenes", FForm.gbscenes},
                                                       {"ckscenes", FForm.ckscenes},
                                                       {"ckgimportscenes", FForm.ckgimportscenes},
                                                       {"Memo1", FForm.Memo1},
                                                       {"Button1", FForm.Button1}};
    ASSERT_EQ(members.size(), kControlCount);
    for (const TControlInfo& layout : kControls) {
        SCOPED_TRACE(std::string(layout.Name));
        QWidget* control = FindControl(FForm, std::string(layout.Name));
        EXPECT_EQ(members.at(layout.Name), control);
        const QString parent = layout.Parent.empty() ? FForm.objectName() : QString::fromUtf8(layout.Parent);
        EXPECT_EQ(control->parentWidget()->objectName(), parent);
        EXPECT_EQ(control->isEnabled(), layout.Enabled);
        // A control that is no tab stop (the output path) takes the focus from the mouse only.
        if (!layout.TabStop) {
            EXPECT_EQ(control->focusPolicy(), Qt::ClickFocus);
        } else if (control->focusPolicy() != Qt::NoFocus) {
            EXPECT_NE(control->focusPolicy() & Qt::TabFocus, 0);
        }
        const QString text = QString::fromUtf8(layout.Text);
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            EXPECT_EQ(edit->text(), text);
            EXPECT_EQ(edit->isReadOnly(), layout.ReadOnly);
            EXPECT_EQ(edit->validator() != nullptr, layout.DigitsOnly);
        } else if (auto* label = qobject_cast<QLabel*>(control)) {
            EXPECT_EQ(label->text(), text);
            EXPECT_EQ(label->font().bold(), layout.SeparatorFont);
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            EXPECT_EQ(button->text(), text);
            EXPECT_EQ(button->isChecked(), layout.Checked);
        } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
            EXPECT_EQ(group->title(), text);
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            EXPECT_EQ(combo->currentText(), text);
        }
    }
}

TEST_F(Form1Test, CarriesItsBannerAndIcon)
{
    const QImage& banner = Control<TImage>("Image1")->Picture();
    EXPECT_EQ(banner.size(), QSize(1584, 544));
    EXPECT_TRUE(banner.hasAlphaChannel());
    EXPECT_EQ(banner.depth(), 32);

    const QList<QSize> iconSizes = FForm.windowIcon().availableSizes();
    for (int size : {256, 128, 64, 48, 40, 32, 24, 20, 16}) {
        EXPECT_TRUE(iconSizes.contains(QSize(size, size))) << size;
    }
}

// The changes of windowcases::kSettingsCases, made with this window's controls.
class Form1SettingsTest : public Form1Test, public testing::WithParamInterface<windowcases::SettingsCase>
{
};

const std::map<std::string, std::function<void(Form1Test&)>> kSettingsChanges = {
    {"TypedTexts",
     [](Form1Test& t) {
         t.Control<QLineEdit>("Edit1")->setText(QStringLiteral("D:\\data\\plant.csv"));
         t.Control<QLineEdit>("edip1")->setText(QStringLiteral("300"));
         t.Control<QLineEdit>("edip4")->clear();
         t.Control<QLineEdit>("Edit4")->setText(QStringLiteral("bac"));
         t.Control<QLineEdit>("edcode")->setText(QStringLiteral("Sal\u00f3n"));
     }},
    {"TicksOfADisabledGroupStillCount",
     [](Form1Test& t) {
         t.Control<QCheckBox>("ckgimportgroups[8]")->setChecked(false);
         t.Control<QCheckBox>("ckgimportgroups[2]")->setChecked(true);
         t.Control<QCheckBox>("ckgroups")->setChecked(false);
     }},
    {"PickedItem",
     [](Form1Test& t) {
         auto* combo = t.Control<QComboBox>("ComboBox1");
         QTest::keyClick(combo, Qt::Key_Down);
     }},
    {"TypedIntoTheComboLeavesNoInstance",
     [](Form1Test& t) {
         auto* combo = t.Control<QComboBox>("ComboBox1");
         QTest::keyClicks(combo->lineEdit(), QStringLiteral("x"));
     }},
    {"TypedTheTextOfAnItemStillNone",
     [](Form1Test& t) {
         auto* combo = t.Control<QComboBox>("ComboBox1");
         combo->lineEdit()->selectAll();
         QTest::keyClicks(combo->lineEdit(), QStringLiteral("Bacnet_ip"));
     }},
    {"PickedAgainAfterTyping",
     [](Form1Test& t) {
         auto* combo = t.Control<QComboBox>("ComboBox1");
         QTest::keyClicks(combo->lineEdit(), QStringLiteral("x"));
         QTest::keyClick(combo, Qt::Key_Down);
     }},
};
TEST_P(Form1SettingsTest, TakesTheRunInputsFromTheControls)
{
    kSettingsChanges.at(GetParam().Name)(*this);
    EXPECT_EQ(testsupport::SettingsText(FForm.Settings()), GetParam().Expected);
}
INSTANTIATE_TEST_SUITE_P(Controls, Form1SettingsTest, testing::ValuesIn(windowcases::kSettingsCases),
                         testsupport::RowName());

// A category check box and the check group it switches; Position is the category's place among
// the four groups.
struct CategoryCase
{
    std::string Name; // the check box
    std::string Group;
    // Also the index of the category's digit in EnabledGroups(), whose list of names must keep the
    // order broadcast, devices, groups, scenes.
    std::size_t Position;
};

class Form1CategoryTest : public Form1Test, public testing::WithParamInterface<CategoryCase>
{
protected:
    // Clicks the tick box of an item (an item's cell is wider than its tick box and caption).
    void ClickItem(int index)
    {
        auto* item = Control<QCheckBox>(GetParam().Group + '[' + std::to_string(index) + ']');
        QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(8, item->height() / 2));
    }
    std::string Ticks() { return TicksOf(GetParam().Group); }
    std::string TicksOf(const std::string& group)
    {
        std::string result;
        for (int index = 0; index < 9; ++index) {
            result += Control<TCheckGroup>(group)->Checked(index) ? '1' : '0';
        }
        return result;
    }
    std::string EnabledGroups()
    {
        std::string result;
        for (const char* name : {"ckgimportbroadcast", "ckgimportdevices", "ckgimportgroups", "ckgimportscenes"}) {
            result += Control<TCheckGroup>(name)->isEnabled() ? '1' : '0';
        }
        return result;
    }
};

TEST_P(Form1CategoryTest, CheckBoxDisablesAndEnablesItsGroupKeepingTheTicks)
{
    ShowActive();
    auto* box = Control<QCheckBox>(GetParam().Name);
    Control<QCheckBox>(GetParam().Group + "[1]")->setChecked(true);
    std::string oneDisabled = "1111";
    oneDisabled[GetParam().Position] = '0';

    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(EnabledGroups(), oneDisabled);
    EXPECT_EQ(Ticks(), "010000001");
    // A disabled group's items no longer take the user's clicks.
    ClickItem(0);
    EXPECT_EQ(Ticks(), "010000001");

    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(box->isChecked());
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
    std::vector<std::string> expected{"Button2", "Edit1", "edip1", "edip2",     "edip3",
                                      "edip4",   "Edit4", "Edit5", "ComboBox1", "edcode"};
    for (const char* category : {"broadcast", "devices", "groups", "scenes"}) {
        expected.push_back(std::string("ck") + category);
        for (int index = 0; index < 9; ++index) {
            expected.push_back(std::string("ckgimport") + category + '[' + std::to_string(index) + ']');
        }
    }
    expected.insert(expected.end(), {"Memo1", "Button1", "Button2"});

    Control<QPushButton>("Button2")->setFocus();
    std::vector<std::string> visited{ControlName(QApplication::focusWidget())};
    while (visited.size() < expected.size()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(ControlName(QApplication::focusWidget()));
    }
    EXPECT_EQ(visited, expected);
}

// The table of accessible names as assistive technology reads it through the toolkit: each
// control's name, description and role, and the label that names it as its buddy (the labelled-by
// relation) where a label does, its caption unchanged and without a mnemonic.
class Form1AccessibleNameTest : public Form1Test, public testing::WithParamInterface<TAccessibleInfo>
{
};

TEST_P(Form1AccessibleNameTest, NamesTheControlAsTheTableSays)
{
    const TAccessibleInfo& info = GetParam();
    QWidget* widget = FindControl(FForm, std::string(info.Control));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), info.Name);
    EXPECT_EQ(accessible->text(QAccessible::Description).toStdString(), info.Description);
    const std::map<TControlKind, QAccessible::Role> roles{
        {ctPanel, QAccessible::Pane},        {ctPicture, QAccessible::Graphic},   {ctEdit, QAccessible::EditableText},
        {ctComboBox, QAccessible::ComboBox}, {ctGroupBox, QAccessible::Grouping}, {ctMemo, QAccessible::EditableText}};
    EXPECT_EQ(accessible->role(), roles.at(::Control(info.Control).Kind));
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // Its value stays the text it holds, and its edit field carries its name too.
        EXPECT_EQ(accessible->text(QAccessible::Value), combo->currentText());
        EXPECT_EQ(QAccessible::queryAccessibleInterface(combo->lineEdit())->text(QAccessible::Name).toStdString(),
                  info.Name);
    }
    if (info.LabelledBy.empty()) {
        return;
    }
    QWidget* caption = FindControl(FForm, std::string(info.LabelledBy));
    auto* label = qobject_cast<QLabel*>(caption);
    if (label == nullptr) {
        // A button's caption gives the name only.
        EXPECT_EQ(qobject_cast<QPushButton*>(caption)->text().toStdString(), info.Name);
        return;
    }
    EXPECT_EQ(label->text().toStdString(), info.Name);
    EXPECT_TRUE(QKeySequence::mnemonic(label->text()).isEmpty());
    // A label is the buddy of the first control it names.
    const auto first = std::find_if(std::begin(kAccessibleNames), std::end(kAccessibleNames),
                                    [&info](const TAccessibleInfo& row) { return row.LabelledBy == info.LabelledBy; });
    if (first->Control != info.Control) {
        return;
    }
    EXPECT_EQ(label->buddy(), widget);
    std::vector<QObject*> labels;
    for (const auto& [Related, Relation] : accessible->relations(QAccessible::Label)) {
        labels.push_back(Related->object());
    }
    EXPECT_EQ(labels, std::vector<QObject*>{label});
}

INSTANTIATE_TEST_SUITE_P(Table, Form1AccessibleNameTest, testing::ValuesIn(kAccessibleNames),
                         [](const testing::TestParamInfo<TAccessibleInfo>& Row) {
                             return std::string(Row.param.Control);
                         });

// The contrast of two colours as the Web Content Accessibility Guidelines measure it.
double ContrastRatio(const QColor& first, const QColor& second)
{
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    };
    const double lighter = std::max(luminance(first), luminance(second));
    const double darker = std::min(luminance(first), luminance(second));
    return (lighter + 0.05) / (darker + 0.05);
}

TEST_F(Form1Test, OutputPathIsReadableSelectableAndCopyableButNotTypedInto)
{
    ShowActive();
    const QString path = QStringLiteral("/data/site/conversion202601021304.JSON");
    FForm.ShowOutputPath(path.toStdString());
    auto* edit2 = Control<QLineEdit>("Edit2");

    // Drawn in the text colour of an enabled box: at least 4.5:1 against its background.
    ASSERT_TRUE(edit2->isEnabled());
    const QPalette& colours = edit2->palette();
    EXPECT_GE(
        ContrastRatio(colours.color(QPalette::Active, QPalette::Text), colours.color(QPalette::Active, QPalette::Base)),
        4.5);

    // Dragged over with the mouse, selected and copied.
    const int middle = edit2->height() / 2;
    QTest::mousePress(edit2, Qt::LeftButton, {}, QPoint(1, middle));
    QTest::mouseMove(edit2, QPoint(edit2->width() - 2, middle));
    QTest::mouseRelease(edit2, Qt::LeftButton, {}, QPoint(edit2->width() - 2, middle));
    EXPECT_TRUE(edit2->hasFocus());
    EXPECT_EQ(edit2->selectedText(), path);
    QApplication::clipboard()->clear();
    QTest::keyClick(edit2, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), path);

    // Nothing typed, pasted or deleted changes it.
    QTest::keyClicks(edit2, QStringLiteral("x"));
    QTest::keyClick(edit2, Qt::Key_Backspace);
    QTest::keyClick(edit2, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit2->text(), path);

    // Tab goes on from it, and neither Tab nor Shift+Tab comes back to it.
    QTest::keyClick(edit2, Qt::Key_Tab);
    EXPECT_EQ(ControlName(QApplication::focusWidget()), "edip1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(ControlName(QApplication::focusWidget()), "Edit1");
}

TEST_F(Form1Test, ArrowsMoveAmongTheKindItemsSpaceTicksThemAndEnterPressesTheFocusedButton)
{
    ShowActive();
    auto* group = Control<TCheckGroup>("ckgimportdevices");
    group->Item(0)->setFocus(Qt::TabFocusReason);
    const std::vector<std::pair<Qt::Key, int>> moves{
        {Qt::Key_Right, 1}, {Qt::Key_Down, 2}, {Qt::Key_Left, 1}, {Qt::Key_Up, 0}};
    for (const auto& [Key, Item] : moves) {
        QTest::keyClick(QApplication::focusWidget(), Key);
        EXPECT_EQ(ControlName(QApplication::focusWidget()), "ckgimportdevices[" + std::to_string(Item) + ']') << Key;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(group->Checked(0));

    UseHallFile();
    Control<QPushButton>("Button1")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Control<QPushButton>("Button1"), Qt::Key_Return);
    EXPECT_EQ(Text("Edit2"), FDir.filePath(kOutputName));
    EXPECT_TRUE(QFile::exists(FDir.filePath(kOutputName)));

    // Enter in a box presses no button.
    QFile::remove(FDir.filePath(kOutputName));
    QTest::keyClick(Control<QLineEdit>("edcode"), Qt::Key_Return);
    EXPECT_FALSE(QFile::exists(FDir.filePath(kOutputName)));
    EXPECT_TRUE(FPrompts.FileDialogs.empty());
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

TFocusArea FocusAreaOf(const QWidget& form, QWidget* widget)
{
    const QRect place(widget->mapTo(&form, QPoint()), widget->size());
    QRect text;
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        text = QRect(combo->lineEdit()->mapTo(&form, QPoint()), combo->lineEdit()->size());
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
        text = QRect(memo->viewport()->mapTo(&form, QPoint()), memo->viewport()->size());
    } else if (qobject_cast<QLineEdit*>(widget) != nullptr) {
        text = place.adjusted(2, 2, -2, -2);
    }
    return {place.adjusted(-4, -4, 4, 4), text};
}

// The pixels of the window's picture in the area, with those of the text left out (black).
QImage OutsideText(QWidget& form, const TFocusArea& area)
{
    QImage picture = form.grab(area.Around).toImage().convertToFormat(QImage::Format_RGB32);
    if (!area.Text.isNull()) {
        QPainter painter(&picture);
        painter.fillRect(QRectF(QPointF(area.Text.topLeft() - area.Around.topLeft()), QSizeF(area.Text.size())),
                         Qt::black);
    }
    return picture;
}

TEST_P(Form1FocusTest, MarksTheFocusOnEveryTabStopFromTheStart)
{
    TFakePrompts prompts;
    TFontOfTheLayout font;
    TForm1 form;
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_EQ(ControlName(QApplication::focusWidget()), "Button2");

    // Each stop with the focus, then again once Tab has moved it on.
    std::vector<std::string> unmarked;
    const int stops = 52;
    for (int stop = 0; stop < stops; ++stop) {
        QWidget* focused = QApplication::focusWidget();
        const TFocusArea area = FocusAreaOf(form, focused);
        const QImage withFocus = OutsideText(form, area);
        QTest::keyClick(focused, Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), focused);
        if (OutsideText(form, area) == withFocus) {
            unmarked.push_back(ControlName(focused));
        }
    }
    EXPECT_EQ(ControlName(QApplication::focusWidget()), "Button2");
    EXPECT_EQ(unmarked, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Styles, Form1FocusTest, testing::Values("Fusion", "Windows"),
                         [](const testing::TestParamInfo<const char*>& Row) { return std::string(Row.param); });

// The digits-only octet boxes: what typing leaves in an emptied box.
class Form1OctetTest : public Form1Test, public testing::WithParamInterface<windowcases::OctetCase>
{
};

// Types each character as one key press carrying that text, as a keyboard of any layout sends it.
void TypeText(QWidget* widget, const QString& text)
{
    for (QChar character : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
}

TEST_P(Form1OctetTest, KeepsOnlyTypedDigits)
{
    for (const char* name : {"edip1", "edip2", "edip3", "edip4"}) {
        SCOPED_TRACE(name);
        auto* octet = Control<QLineEdit>(name);
        octet->selectAll();
        QTest::keyClick(octet, Qt::Key_Backspace);
        EXPECT_EQ(octet->text(), QString());
        TypeText(octet, QString::fromStdString(GetParam().Typed));
        EXPECT_EQ(octet->text(), QString::fromStdString(GetParam().Expected));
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
    auto* box = Control<QLineEdit>(GetParam().Box);
    box->setFocus();
    box->selectAll();
    for (QChar character : QString::fromStdString(GetParam().Typed)) {
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(character),
                            Qt::NoModifier);
    }
    if (GetParam().Pasted) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(*GetParam().Pasted));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }
    std::array<std::string, 4> octets;
    for (std::size_t index = 0; index < octets.size(); ++index) {
        octets[index] = Text(std::string(kOctetBoxes[index])).toStdString();
    }
    EXPECT_EQ(octets, GetParam().After);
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
    auto* box = Control<QLineEdit>("edip3");
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(box, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text().startsWith(QCoreApplication::translate("QLineEdit", "&Paste"))) {
            paste = action;
        }
    }
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
    EXPECT_EQ(Text("edip1") + '|' + Text("edip2") + '|' + Text("edip3") + '|' + Text("edip4"),
              QStringLiteral("10|1|2|3"));
}

// Paths dropped on the window: each row's files dragged over Edit1, a text box that takes dropped
// text itself, which passes them on to the window.
class Form1DropTest : public Form1Test, public testing::WithParamInterface<windowcases::DropCase>
{
protected:
    QString InDir(QString text) const
    {
        return QDir::toNativeSeparators(text.replace(QStringLiteral("{dir}"), FDir.path()));
    }
};

TEST_P(Form1DropTest, OneFileIsAFileChoiceSeveralOrAFolderAreRefused)
{
    QFile(FDir.filePath(QStringLiteral("plant.csv"))).open(QIODevice::WriteOnly);
    QDir(FDir.path()).mkdir(QStringLiteral("folder.csv"));
    QList<QUrl> urls;
    for (const std::string& path : GetParam().Dropped) {
        urls << QUrl::fromLocalFile(InDir(QString::fromStdString(path)));
    }
    QMimeData data;
    data.setUrls(urls);
    auto* target = Control<QLineEdit>("Edit1");
    const QPoint where(10, 10);
    QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(where), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
    QCoreApplication::processEvents(); // the drop is handled once the drag has ended

    EXPECT_EQ(Text("Edit1"), InDir(QString::fromStdString(GetParam().Edit1After)));
    EXPECT_EQ(Text("Edit2"), InDir(QString::fromStdString(GetParam().Edit2After)));
    const std::vector<TShownBox> refusal{{QMessageBox::NoIcon, QStringLiteral("Korvaline CSV to Obrivo JSON"),
                                          QString::fromStdString(GetParam().Message), QString(), QMessageBox::Ok}};
    EXPECT_EQ(FPrompts.Boxes, GetParam().Message.empty() ? std::vector<TShownBox>{} : refusal);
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
    const std::string name = FDir.path().toStdString() + "/plant-\xE9t\xE9_EDE.csv"; // Latin-1 "été"
    std::filesystem::copy_file(CopyHallFixture(FDir).toStdString(), name);
    if (dropped) {
        QMimeData data;
        data.setData(QStringLiteral("text/uri-list"),
                     "file://" + QByteArray::fromStdString(name).toPercentEncoding("/") + "\r\n");
        auto* target = Control<QLineEdit>("Edit1");
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        EXPECT_TRUE(drop.isAccepted());
        QCoreApplication::processEvents(); // the drop is handled once the drag has ended
    } else {
        FForm.FormDropFiles(&FForm, {name});
    }

    EXPECT_EQ(Text("Edit1"), QString::fromUtf8(FDir.path().toUtf8() + "/plant-\uFFFDt\uFFFD_EDE.csv"));
    EXPECT_EQ(Text("Edit2"), FDir.filePath(kOutputName));
    EXPECT_EQ(FPrompts.Boxes, std::vector<TShownBox>{});
    ClickRun();
    EXPECT_EQ(ReadFile(FDir.filePath(kOutputName)), testsupport::HallDocument("Bacnet_ip_wan"));
    EXPECT_EQ(FPrompts.Boxes, std::vector<TShownBox>{});

    // Once edited, Edit1 names what it shows.
    Control<QLineEdit>("Edit1")->setText(FDir.filePath(QStringLiteral("plant-\u00E9t\u00E9_EDE.csv")));
    EXPECT_EQ(FForm.Settings().InputPath, FDir.path().toStdString() + "/plant-\u00E9t\u00E9_EDE.csv");
#endif
}

INSTANTIATE_TEST_SUITE_P(Ways, Form1NotUtf8NameTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& Info) { return Info.param ? "Dropped" : "Given"; });

// A drag that carries anything but local files is not the window's.
TEST_F(Form1Test, DragOfTextOrARemoteFileIsNotTaken)
{
    QMimeData text;
    text.setText(QStringLiteral("plant.csv"));
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.com/plant.csv"))});
    for (QMimeData* data : {&text, &remote}) {
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&FForm, &enter);
        EXPECT_FALSE(enter.isAccepted());
    }
}

// One press of "File to Import:": what the dialog answers and what the two edits show after it.
class Form1FileChoiceTest : public Form1Test, public testing::WithParamInterface<windowcases::FileChoiceCase>
{
protected:
    QString InDir(QString text) const { return text.replace(QStringLiteral("{dir}"), FDir.path()); }
    // The window shows a chosen path in the platform's own separators ("\\" on Windows).
    QString ShownInDir(const QString& text) const { return QDir::toNativeSeparators(InDir(text)); }
};

const TShownBox kNoFileBox{QMessageBox::NoIcon, QStringLiteral("Korvaline CSV to Obrivo JSON"),
                           QStringLiteral("No se ha seleccionado Fichero"), QString(), QMessageBox::Ok};

TEST_P(Form1FileChoiceTest, ShowsTheChosenFileAndItsOutputPath)
{
    QFile(FDir.filePath(QStringLiteral("plant.csv"))).open(QIODevice::WriteOnly);
    QDir(FDir.path()).mkdir(QStringLiteral("folder.csv"));
    if (!GetParam().Edit1Before.empty()) {
        Control<QLineEdit>("Edit1")->setText(InDir(QString::fromStdString(GetParam().Edit1Before)));
    }
    if (GetParam().Answer) {
        FPrompts.NextFileName = InDir(QString::fromStdString(*GetParam().Answer));
    }

    QTest::mouseClick(Control<QPushButton>("Button2"), Qt::LeftButton);

    ASSERT_EQ(FPrompts.FileDialogs.size(), 1U);
    const TShownFileDialog& dialog = FPrompts.FileDialogs.front();
    EXPECT_EQ(dialog.FileMode, QFileDialog::AnyFile); // a typed name of a missing file is accepted
    EXPECT_EQ(dialog.AcceptMode, QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog.ViewMode, QFileDialog::Detail);
    EXPECT_EQ(dialog.SelectedNameFilter, QStringLiteral("All files (*)"));
    EXPECT_EQ(Text("Edit1"), ShownInDir(QString::fromStdString(GetParam().Edit1After)));
    EXPECT_EQ(Text("Edit2"), ShownInDir(QString::fromStdString(GetParam().Edit2After)));
    EXPECT_EQ(FPrompts.Boxes, GetParam().NoFileMessage ? std::vector<TShownBox>{kNoFileBox} : std::vector<TShownBox>{});
}

INSTANTIATE_TEST_SUITE_P(Answers, Form1FileChoiceTest, testing::ValuesIn(windowcases::kFileChoiceCases),
                         testsupport::RowName());

// Each press makes a dialog of its own, gone (with its name completer's popup) once the choice is
// made; the next one starts in the folder where the last one ended.
TEST_F(Form1Test, FileDialogIsMadeForEachUseAndStartsWhereTheLastEnded)
{
    QDir(FDir.path()).mkdir(QStringLiteral("sub"));
    FPrompts.NextFileName = FDir.filePath(QStringLiteral("sub/a.csv"));
    QTest::mouseClick(Control<QPushButton>("Button2"), Qt::LeftButton);
    ASSERT_EQ(FPrompts.FileDialogs.size(), 1U);
    EXPECT_TRUE(FPrompts.FileDialogs[0].Dialog.isNull());

    QTest::mouseClick(Control<QPushButton>("Button2"), Qt::LeftButton);
    ASSERT_EQ(FPrompts.FileDialogs.size(), 2U);
    EXPECT_TRUE(FPrompts.FileDialogs[1].Dialog.isNull());
    for (const TShownFileDialog& dialog : FPrompts.FileDialogs) {
        EXPECT_EQ(dialog.Parent, &FForm);
        EXPECT_EQ(dialog.ObjectName, QStringLiteral("OpenDialog1"));
    }
    EXPECT_EQ(FPrompts.FileDialogs[1].Directory, QDir(FDir.filePath(QStringLiteral("sub"))).absolutePath());
}

TEST_F(Form1Test, RunShowsPathMacAndDocumentAndSavesTheFile)
{
    UseHallFile();
    ClickRun();

    const QString output = FDir.filePath(kOutputName);
    EXPECT_EQ(Text("Edit2"), output);
    EXPECT_EQ(Text("Edit5"), kDefaultMac);
    EXPECT_EQ(Control<QPlainTextEdit>("Memo1")->toPlainText().toStdString(),
              testsupport::HallDocument("Bacnet_ip_wan"));
    EXPECT_EQ(ReadFile(output), testsupport::HallDocument("Bacnet_ip_wan"));
    EXPECT_EQ(FPrompts.Boxes, std::vector<TShownBox>{});
}

TEST_F(Form1Test, TwoRunsLeaveTwoDocumentsInTheMemo)
{
    UseHallFile();
    ClickRun();
    ClickRun();
    EXPECT_EQ(Control<QPlainTextEdit>("Memo1")->toPlainText().toStdString(),
              testsupport::HallDocument("Bacnet_ip_wan") + "\n" + testsupport::HallDocument("Bacnet_ip_wan"));
    EXPECT_EQ(ReadFile(FDir.filePath(kOutputName)), testsupport::HallDocument("Bacnet_ip_wan"));
}

// A document of 2^31 characters would pass the memo's limit (its positions are ints); the limit
// lowered around the hall document's length shows what the window then does. The limit counts all
// that the memo holds, the line break before a second document too.
TEST_F(Form1Test, DocumentTooLongForTheMemoIsRefusedInTheErrorBoxWithTheFileSaved)
{
    UseHallFile();
    auto* memo = Control<TMemo>("Memo1");
    const std::string shown = testsupport::HallDocument("Bacnet_ip_wan");
    const std::size_t length = static_cast<std::size_t>(QString::fromStdString(shown).size());
    const QString output = FDir.filePath(kOutputName);
    const auto refusal = [&](std::size_t limit) {
        const std::string text = "Unable to show the document in the window: its " + std::to_string(length) +
                                 " characters would take the text box past its limit of " + std::to_string(limit) +
                                 ". The file \"" + output.toStdString() + "\" holds it in full.";
        return std::vector<TShownBox>{{QMessageBox::Critical, QString::fromLatin1(SErrorBoxCaption),
                                       QString::fromStdString(text), QString::fromLatin1(SErrorBoxNote),
                                       QMessageBox::Ok | QMessageBox::Abort}};
    };

    memo->SetTextLimit(length - 1);
    ClickRun();
    EXPECT_EQ(FPrompts.Boxes, refusal(length - 1));
    EXPECT_EQ(ReadFile(output), shown);
    EXPECT_EQ(memo->toPlainText(), QString());

    FPrompts.Boxes.clear();
    memo->SetTextLimit(length);
    ClickRun();
    EXPECT_EQ(FPrompts.Boxes, std::vector<TShownBox>{});
    EXPECT_EQ(memo->toPlainText().toStdString(), shown);

    memo->SetTextLimit(2 * length);
    ClickRun();
    EXPECT_EQ(FPrompts.Boxes, refusal(2 * length));
    EXPECT_EQ(memo->toPlainText().toStdString(), shown);
    FPrompts.Boxes.clear();
    memo->SetTextLimit(2 * length + 1);
    ClickRun();
    EXPECT_EQ(FPrompts.Boxes, std::vector<TShownBox>{});
    EXPECT_EQ(memo->toPlainText().toStdString(), shown + "\n" + shown);
}

TEST_F(Form1Test, RunOfAMissingFileChangesNothing)
{
    Control<QLineEdit>("Edit2")->setText(QStringLiteral("kept"));
    Control<QLineEdit>("Edit1")->setText(FDir.filePath(QStringLiteral("missing.csv")));
    ClickRun();
    EXPECT_EQ(Text("Edit2"), QStringLiteral("kept"));
    EXPECT_EQ(Text("Edit5"), QString());
    EXPECT_EQ(Control<QPlainTextEdit>("Memo1")->toPlainText(), QString());
    EXPECT_EQ(FPrompts.Boxes, std::vector<TShownBox>{});
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList());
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
    ASSERT_EQ(FPrompts.Boxes, std::vector<TShownBox>{});
    QDir(FDir.path()).mkdir(QStringLiteral("site"));
    const QString input = FDir.filePath(QStringLiteral("site/site_EDE.csv"));
    QFile file(input);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().Ede.data(), static_cast<qint64>(GetParam().Ede.size()));
    file.close();
    Control<QLineEdit>("Edit1")->setText(input);

    ClickRun();

    const TShownBox information{QMessageBox::Information, QStringLiteral("Korvaline CSV to Obrivo JSON"),
                                QString::fromStdString(GetParam().Box), QString(), QMessageBox::Ok};
    EXPECT_EQ(FPrompts.Boxes, std::vector<TShownBox>{information});
    EXPECT_EQ(Text("Edit1"), input);
    EXPECT_EQ(Text("Edit2"), FDir.filePath(QStringLiteral("site/") + kOutputName));
    EXPECT_EQ(Text("Edit5"), kDefaultMac);
    EXPECT_EQ(Control<QPlainTextEdit>("Memo1")->toPlainText().toStdString(),
              testsupport::HallDocument("Bacnet_ip_wan"));
    EXPECT_EQ(QDir(FDir.filePath(QStringLiteral("site"))).entryList(QDir::Files), QStringList{"site_EDE.csv"});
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
    FPrompts.NextButton = QMessageBox::Ok;
    ClickRun();

    EXPECT_EQ(FPrompts.Boxes, std::vector<TShownBox>{kOutOfBoundsBox});
    // What the run showed before it failed stays; nothing was added or saved.
    EXPECT_EQ(Text("Edit2"), FDir.filePath(kOutputName));
    EXPECT_EQ(Text("Edit5"), kDefaultMac);
    EXPECT_EQ(Control<QPlainTextEdit>("Memo1")->toPlainText(), QString());
    EXPECT_FALSE(QFile::exists(FDir.filePath(kOutputName)));

    // The window stays usable: pick an item and run again.
    QTest::keyClick(Control<QComboBox>("ComboBox1"), Qt::Key_Down);
    ClickRun();
    EXPECT_EQ(FPrompts.Boxes.size(), 1U);
    EXPECT_EQ(ReadFile(FDir.filePath(kOutputName)), testsupport::HallDocument("Bacnet_ip"));
}

TEST_F(Form1Test, AbortInTheErrorBoxEndsTheProgramWithAFailureCode)
{
    UseHallFile();
    QTest::keyClicks(Control<QComboBox>("ComboBox1")->lineEdit(), QStringLiteral("x"));
    FPrompts.NextButton = QMessageBox::Abort;
    FForm.show();
    QTimer::singleShot(0, &FForm, [this] { ClickRun(); });
    QTimer watchdog; // a loop that Abort failed to end stops here with another code
    watchdog.callOnTimeout([] { QCoreApplication::exit(99); });
    watchdog.start(10000);
    EXPECT_EQ(QApplication::exec(), EXIT_FAILURE);
    EXPECT_EQ(FPrompts.Boxes, std::vector<TShownBox>{kOutOfBoundsBox});
}

// Geometry in logical pixels: the layout's 120 ppi numbers times 96 / 120, rounded.
struct GeometryCase
{
    std::string Name;
    // Relative to the parent widget, as geometry() reports it; for an item of a check group that
    // is the group and not the window.
    QRect Expected;
};

class Form1GeometryTest : public Form1Test, public testing::WithParamInterface<GeometryCase>
{
};

TEST_P(Form1GeometryTest, IsScaledFrom120Ppi)
{
    EXPECT_EQ(Control<QWidget>(GetParam().Name)->geometry(), GetParam().Expected);
}

// In the check group the edges of a cell are rounded, not its size. Item 4 runs from 6 + 111.33 =
// 117.33 to 228.67, so from 117 to 229, which makes it 112 wide, while items 0 and 8 come out 111
// wide. Its height is 20 for the same reason: 43.67 and 64.33 become 44 and 64.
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
    // Only a lower bound, because the width of the caption depends on the font and the style;
    // position and height are exact.
    EXPECT_GE(Control<QWidget>("ckdevices")->width(), 60);
}

TEST_F(Form1Test, ClientAreaAndSeparatorFont)
{
    EXPECT_EQ(FForm.size(), QSize(763, 655));
    for (const char* name : {"Label4", "Label6", "Label7"}) {
        const QFont font = Control<QLabel>(name)->font();
        EXPECT_TRUE(font.bold()) << name;
        EXPECT_EQ(font.pointSize(), 15) << name;
        EXPECT_EQ(Control<QLabel>(name)->text(), QStringLiteral(".")) << name;
    }
}

// Every control by name with its geometry, one line each.
std::vector<std::string> Layout(const QWidget& form)
{
    std::vector<std::string> lines;
    for (const QWidget* widget : form.findChildren<QWidget*>()) {
        if (widget->isWindow() || ControlName(widget) == ControlName(widget->parentWidget())) {
            continue;
        }
        std::ostringstream line;
        line << ControlName(widget) << ' ';
        PrintTo(widget->geometry(), &line);
        lines.push_back(line.str());
    }
    return lines;
}

TEST_F(Form1Test, ResizingWidensPanel1AndGivesTheMemoTheNewSizeWithRunBelowIt)
{
    FForm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&FForm));
    std::vector<std::string> expected = Layout(FForm);
    ASSERT_GT(expected.size(), 60U);
    for (std::string& line : expected) {
        if (line.rfind("Panel1 ", 0) == 0) {
            line = "Panel1 0,0 968x122";
        }
        if (line.rfind("Memo1 ", 0) == 0) {
            line = "Memo1 8,502 944x214";
        }
        if (line.rfind("Button1 ", 0) == 0) {
            line = "Button1 877,721 75x25";
        }
    }

    FForm.resize(FForm.width() + 200, FForm.height() + 100);
    QCoreApplication::processEvents();
    ASSERT_EQ(FForm.size(), QSize(963, 755));
    EXPECT_EQ(Layout(FForm), expected);
    EXPECT_FALSE(FForm.Scrolls());
}

TEST_F(Form1Test, AWindowLowerThanTheLayoutShrinksTheMemoThenScrolls)
{
    FForm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&FForm));
    const int memo = Control<QWidget>("Memo1")->height();
    FForm.resize(FForm.width(), FForm.height() - 40);
    QCoreApplication::processEvents();
    EXPECT_EQ(Control<QWidget>("Memo1")->height(), memo - 40);
    EXPECT_FALSE(FForm.Scrolls());
    EXPECT_EQ(Control<QWidget>("Button1")->geometry(), QRect(677, 621 - 40, 75, 25));

    FForm.resize(FForm.width(), 400);
    QCoreApplication::processEvents();
    EXPECT_TRUE(FForm.Scrolls());
    EXPECT_EQ(Control<QWidget>("Memo1")->height(), FForm.FormLayout().MemoLeastHeight);
    // Tabbing to "Run" brings it into view.
    Control<QWidget>("Button1")->setFocus();
    QCoreApplication::processEvents();
    const QRect run(Control<QWidget>("Button1")->mapTo(&FForm, QPoint()), Control<QWidget>("Button1")->size());
    EXPECT_TRUE(QRect(0, 0, FForm.width(), FForm.height()).contains(run)) << run.y();
}

TEST_F(Form1Test, ANarrowerWindowGivesUpWidthBeforeItScrolls)
{
    FForm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&FForm));
    const QRect edit5 = Control<QWidget>("Edit5")->geometry();
    const int edit1 = Control<QWidget>("Edit1")->width();
    const int room = FForm.FormLayout().WidthRoom;
    ASSERT_GT(room, 20);
    FForm.resize(FForm.width() - room, FForm.height());
    QCoreApplication::processEvents();
    EXPECT_FALSE(FForm.Scrolls());
    // The MAC text's box keeps its width and moves left; Edit1 narrows; the right edges stay in line.
    EXPECT_EQ(Control<QWidget>("Edit5")->width(), edit5.width());
    EXPECT_LT(Control<QWidget>("Edit5")->x(), edit5.x());
    EXPECT_LT(Control<QWidget>("Edit1")->width(), edit1);
    for (const char* name : {"Edit2", "edcode", "gbscenes", "Memo1", "Button1"}) {
        EXPECT_NEAR(Control<QWidget>(name)->geometry().right(), Control<QWidget>("Edit1")->geometry().right(), 1)
            << name;
    }
    FForm.resize(FForm.width() - 1, FForm.height());
    QCoreApplication::processEvents();
    EXPECT_TRUE(FForm.Scrolls());
}

// Runs with QT_SCALE_FACTOR=1.25, as the ctest entry app.ClientAreaAtScaleFactor125; started
// without it, it skips.
TEST(Form1ScaleTest, ClientAreaIs954x819DevicePixelsAtScaleFactor125)
{
    if (qgetenv("QT_SCALE_FACTOR") != "1.25") {
        GTEST_SKIP() << "needs the monitor scaled by 1.25 from the start of the process: run with "
                        "QT_SCALE_FACTOR=1.25, as the ctest entry app.ClientAreaAtScaleFactor125 does";
    }
    const TFontOfTheLayout font;
    TForm1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_EQ(form.devicePixelRatio(), 1.25) << "run with QT_SCALE_FACTOR=1.25";
    EXPECT_EQ(form.size(), QSize(763, 655));
    // What the window paints into: its client area in device pixels.
    QPaintDevice* device = form.backingStore()->paintDevice();
    ASSERT_EQ(device->devType(), QInternal::Image);
    EXPECT_EQ(static_cast<QImage*>(device)->size(), QSize(954, 819));
}

} // namespace
