// The window's layout fitted to the desktop's font: with the fonts of common desktops, at the scale
// factor of the process (the ctest entries run these tests at 1, 1.25 and 2, on a screen with room
// to spare), every text whose room the layout fixes is shown whole, in the desktop's own font size,
// and each axis of the layout grows just as far as that takes. On the screens that laptops and
// desktops ship with (a ctest entry of its own, with one offscreen screen for each), the window
// keeps the desktop's font, lies inside the available area or scrolls, and "Run" can be reached.

#include "unit1.h"

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTest>

#include "app_test_support.h"
#include "controls.h"

namespace {

using testing::IsEmpty;
using testing::Not;

struct FontCase
{
    std::string Name;
    QString Family;
    qreal PointSize;
    std::string Package; // the Debian package that installs the family
};

// Whether the edit shows all of Text: with the cursor at the end of a text that is too wide, the
// edit scrolls it to the left, and the start of the line moves out of view.
bool ShowsWholeText(QLineEdit& edit, const QString& text)
{
    edit.setText(text);
    edit.setCursorPosition(0);
    edit.grab();
    const int lineStart = edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    edit.setCursorPosition(static_cast<int>(text.size()));
    edit.grab(); // the edit scrolls when it paints
    edit.setCursorPosition(0);
    return edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().x() ==
           lineStart; // the scroll is still that of the end
}

// The width a push button leaves for its caption inside its frame.
int ButtonTextRoom(const QPushButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button).width();
}

// Creates the window with the application font set to the case's font, as a desktop would.
class Form1FontTest : public testing::Test
{
protected:
    void UseFont(const QString& family, qreal pointSize, const std::string& package, QScreen* screen = nullptr)
    {
        if (!QFontDatabase::families().contains(family)) {
            GTEST_SKIP() << family.toStdString() << " is not installed (Debian package " << package << ")";
        }
        QFont font(family);
        font.setPointSizeF(pointSize);
        QApplication::setFont(font);
        FForm = std::make_unique<TForm1>(nullptr, screen);
        FForm->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
    }

    void TearDown() override
    {
        FForm.reset();
        QApplication::setFont(FAppFont);
    }

    template <typename T> T* Control(const char* name) const
    {
        auto* control = FForm->findChild<T*>(QString::fromLatin1(name));
        if (control == nullptr) {
            throw std::runtime_error(std::string("no control ") + name);
        }
        return control;
    }

    // All the check boxes whose captions must show whole: the four category boxes and the items
    // of the four check groups.
    std::vector<QCheckBox*> CheckBoxes() const
    {
        std::vector<QCheckBox*> boxes;
        for (const char* name : {"ckbroadcast", "ckdevices", "ckgroups", "ckscenes"}) {
            boxes.push_back(Control<QCheckBox>(name));
        }
        for (const TCheckGroup* group : FForm->findChildren<TCheckGroup*>()) {
            for (int item = 0; item < group->Count(); ++item) {
                boxes.push_back(group->Item(item));
            }
        }
        return boxes;
    }

    // Each of the following names the texts that the window cuts, or that run into the next
    // control: none, when the layout fits the font.

    std::vector<std::string> CutLabels() const
    {
        const std::pair<const char*, const char*> rows[] = {{"Label1", "Edit2"},
                                                            {"Label2", "edip1"},
                                                            {"Label3", "Edit4"},
                                                            {"Label5", "ComboBox1"},
                                                            {"Label8", "edcode"}};
        std::vector<std::string> cut;
        for (const auto& [labelName, nextName] : rows) {
            const QLabel* label = Control<QLabel>(labelName);
            const int next = Control<QWidget>(nextName)->x();
            if (label->x() + label->sizeHint().width() > next || label->geometry().right() >= next) {
                cut.emplace_back(labelName);
            }
        }
        return cut;
    }

    std::vector<std::string> CutCheckBoxes() const
    {
        std::vector<std::string> cut;
        for (const QCheckBox* box : CheckBoxes()) {
            if (box->sizeHint().width() > box->width()) {
                cut.push_back(box->text().toStdString());
            }
        }
        for (const TCheckGroup* group : FForm->findChildren<TCheckGroup*>()) {
            if (group->minimumSizeHint().width() > group->width()) {
                cut.push_back(group->objectName().toStdString());
            }
        }
        return cut;
    }

    std::vector<std::string> CutEditTexts() const
    {
        std::vector<std::string> cut;
        if (!ShowsWholeText(*Control<QLineEdit>("edcode"), QStringLiteral("KORVALINE"))) {
            cut.emplace_back("edcode");
        }
        if (!ShowsWholeText(*Control<QLineEdit>("Edit5"), QStringLiteral("AC:14:14:95:BA:C0"))) {
            cut.emplace_back("Edit5");
        }
        auto* combo = Control<QComboBox>("ComboBox1");
        for (int item = 0; item < combo->count(); ++item) {
            if (!ShowsWholeText(*combo->lineEdit(), combo->itemText(item))) {
                cut.push_back(combo->itemText(item).toStdString());
            }
        }
        return cut;
    }

    std::vector<std::string> CutButtonCaptions() const
    {
        std::vector<std::string> cut;
        for (const char* name : {"Button1", "Button2"}) {
            const QPushButton* button = Control<QPushButton>(name);
            if (button->fontMetrics().horizontalAdvance(button->text()) > ButtonTextRoom(*button)) {
                cut.emplace_back(name);
            }
        }
        return cut;
    }

    // The controls whose room is lower than the font's line.
    std::vector<std::string> CutLines() const
    {
        std::vector<std::string> cut;
        for (const QCheckBox* box : CheckBoxes()) {
            if (box->fontMetrics().height() > box->height()) {
                cut.push_back(box->text().toStdString());
            }
        }
        for (const char* name : {"Edit1", "Edit2", "edip1", "Edit4", "Edit5", "edcode"}) {
            const auto* edit = Control<QLineEdit>(name);
            QStyleOptionFrame option;
            option.initFrom(edit);
            option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
            const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
            if (edit->fontMetrics().height() > contents.height()) {
                cut.emplace_back(name);
            }
        }
        for (const char* name : {"Button1", "Button2"}) {
            const QPushButton* button = Control<QPushButton>(name);
            QStyleOptionButton option;
            option.initFrom(button);
            if (button->fontMetrics().height() >
                button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).height()) {
                cut.emplace_back(name);
            }
        }
        return cut;
    }

    std::vector<std::string> CutTexts() const
    {
        std::vector<std::string> cut;
        for (const std::vector<std::string>& part :
             {CutLabels(), CutCheckBoxes(), CutEditTexts(), CutButtonCaptions(), CutLines()}) {
            cut.insert(cut.end(), part.begin(), part.end());
        }
        return cut;
    }

    // The window's outer bounds lie on its screen's available area.
    void ExpectOnTheScreen() const
    {
        const QRect available = FForm->screen()->availableGeometry();
        EXPECT_TRUE(available.contains(FForm->frameGeometry()))
            << "window " << FForm->frameGeometry().x() << ',' << FForm->frameGeometry().y() << ' '
            << FForm->frameGeometry().width() << 'x' << FForm->frameGeometry().height() << " on " << available.width()
            << 'x' << available.height();
    }

    // The layout's lengths at 120 ppi, times 96 / 120 and each axis's factor, to the pixel.
    void ExpectGrownBy(TLayoutFit fit) const
    {
        const auto across = [&fit](int grown, int drawn) {
            return std::abs(grown - drawn * 0.8 * fit.WidthFactor) <= 1.0;
        };
        const auto down = [&fit](int grown, int drawn) {
            return std::abs(grown - drawn * 0.8 * fit.HeightFactor) <= 1.0;
        };
        EXPECT_PRED2(across, FForm->width(), 954);
        EXPECT_PRED2(down, FForm->height(), 819);
        const auto* edit5 = Control<QWidget>("Edit5");
        EXPECT_PRED2(across, edit5->x(), 464);
        EXPECT_PRED2(down, edit5->y(), 248);
        EXPECT_PRED2(across, edit5->width(), 112);
        EXPECT_PRED2(down, edit5->height(), 28);
        const auto* combo = Control<QWidget>("ComboBox1");
        EXPECT_PRED2(across, combo->x(), 650);
        EXPECT_PRED2(across, combo->width(), 130);
        // The category boxes keep their widths: 90, 75, 71 and 69 at 120 ppi.
        EXPECT_PRED2(across, Control<QWidget>("ckbroadcast")->width(), 90);
        EXPECT_PRED2(across, Control<QWidget>("ckdevices")->width(), 75);
        EXPECT_PRED2(across, Control<QWidget>("ckgroups")->width(), 71);
        EXPECT_PRED2(across, Control<QWidget>("ckscenes")->width(), 69);
        EXPECT_PRED2(down, Control<QWidget>("Memo1")->y(), 627);
        EXPECT_PRED2(down, Control<QWidget>("Memo1")->height(), 143);
        // The banner takes Image1's height, which grew with the layout's height.
        EXPECT_PRED2(down, static_cast<int>(std::lround(Control<TImage>("Image1")->PictureRect().height())), 145);
        // The separators' font is a length of the layout as well.
        for (const char* name : {"Label4", "Label6", "Label7"}) {
            EXPECT_NEAR(Control<QLabel>(name)->font().pointSizeF(), 15 * fit.SeparatorFactor(), 1e-9) << name;
            EXPECT_TRUE(Control<QLabel>(name)->font().bold()) << name;
        }
    }

    std::unique_ptr<TForm1> FForm;

private:
    QFont FAppFont = QApplication::font();
};

class Form1FontFitTest : public Form1FontTest, public testing::WithParamInterface<FontCase>
{
protected:
    void SetUp() override { UseFont(GetParam().Family, GetParam().PointSize, GetParam().Package); }
};

TEST_P(Form1FontFitTest, LabelsEndBeforeTheNextControl)
{
    EXPECT_THAT(CutLabels(), IsEmpty());
}

TEST_P(Form1FontFitTest, CheckBoxCaptionsFitTheirWidths)
{
    EXPECT_THAT(CutCheckBoxes(), IsEmpty());
}

TEST_P(Form1FontFitTest, EditsShowTheirDefaultTextsWhole)
{
    EXPECT_THAT(CutEditTexts(), IsEmpty());
}

TEST_P(Form1FontFitTest, ButtonCaptionsFitInsideTheFrame)
{
    EXPECT_THAT(CutButtonCaptions(), IsEmpty());
}

TEST_P(Form1FontFitTest, KeepsTheDesktopFontAndGrowsEachAxisByItsNeed)
{
    // The screen has room for the grown window: nothing gives up height, nothing scrolls.
    EXPECT_EQ(FForm->font().pointSizeF(), GetParam().PointSize);
    EXPECT_EQ(QFontInfo(FForm->font()).family(), GetParam().Family);
    ExpectOnTheScreen();
    EXPECT_FALSE(FForm->Scrolls());
    const TLayoutFit fit = FForm->LayoutFit();
    EXPECT_GE(fit.WidthFactor, 1.0);
    EXPECT_GE(fit.HeightFactor, 1.0);
    // The height grows less than the width: a few captions need width, the line needs less.
    EXPECT_LT(fit.HeightFactor, fit.WidthFactor);
    ExpectGrownBy(fit);
}

TEST_P(Form1FontFitTest, GrowsNoFurtherThanTheWidestCaptionNeeds)
{
    // The check item "Red,Green,Blue,White" is the widest text for its room in every one of these
    // fonts: the grown layout leaves it a few pixels to spare at most.
    const QCheckBox* widest = Control<TCheckGroup>("ckgimportdevices")->Item(2);
    ASSERT_EQ(widest->text(), QStringLiteral("Red,Green,Blue,White"));
    ASSERT_GT(FForm->LayoutFit().WidthFactor, 1.0);
    EXPECT_LE(widest->width() - widest->sizeHint().width(), 5);
}

INSTANTIATE_TEST_SUITE_P(Fonts, Form1FontFitTest,
                         testing::Values(FontCase{"DejaVuSans9", QStringLiteral("DejaVu Sans"), 9, "fonts-dejavu-core"},
                                         FontCase{"NotoSans10", QStringLiteral("Noto Sans"), 10, "fonts-noto-core"},
                                         FontCase{"Cantarell11", QStringLiteral("Cantarell"), 11, "fonts-cantarell"},
                                         FontCase{"Cantarell14", QStringLiteral("Cantarell"), 14, "fonts-cantarell"},
                                         FontCase{"LiberationSans9", QStringLiteral("Liberation Sans"), 9,
                                                  "fonts-liberation2"}),
                         testsupport::RowName());

TEST_F(Form1FontTest, AFontThatFitsKeepsTheLayoutAsDrawn)
{
    UseFont(QStringLiteral("DejaVu Sans"), 5.5, "fonts-dejavu-core");
    EXPECT_EQ(FForm->font().pointSizeF(), 5.5);
    EXPECT_EQ(FForm->LayoutFit(), (TLayoutFit{1.0, 1.0}));
    EXPECT_EQ(FForm->size(), QSize(763, 655));
    EXPECT_THAT(CutTexts(), IsEmpty());
}

// The screens of the ctest entry app.FitOnCommonScreens, one offscreen screen each, named by their
// size in device pixels and their scaling (tests/app/CMakeLists.txt describes them).
struct ScreenCase
{
    std::string Name;
    FontCase Font;
    QString Screen;
};

std::vector<ScreenCase> ScreenCases()
{
    const FontCase fonts[] = {{"DejaVuSans9", QStringLiteral("DejaVu Sans"), 9, "fonts-dejavu-core"},
                              {"NotoSans10", QStringLiteral("Noto Sans"), 10, "fonts-noto-core"},
                              {"Cantarell11", QStringLiteral("Cantarell"), 11, "fonts-cantarell"},
                              {"Cantarell14", QStringLiteral("Cantarell"), 14, "fonts-cantarell"}};
    const char* screens[] = {"1366x768at100",  "1366x768at125",  "1920x1080at100", "1920x1080at125",
                             "1920x1080at150", "1920x1080at200", "1920x1200at200", "2560x1440at150"};
    std::vector<ScreenCase> cases;
    for (const char* screen : screens) {
        for (const FontCase& font : fonts) {
            cases.push_back({std::string(screen) + "_" + font.Name, font, QString::fromLatin1(screen)});
        }
    }
    return cases;
}

class Form1ScreenTest : public Form1FontTest, public testing::WithParamInterface<ScreenCase>
{
protected:
    void SetUp() override
    {
        QScreen* screen = nullptr;
        for (QScreen* candidate : QGuiApplication::screens()) {
            if (candidate->name() == GetParam().Screen) {
                screen = candidate;
            }
        }
        if (screen == nullptr) {
            GTEST_SKIP() << "no screen " << GetParam().Screen.toStdString()
                         << ": run as the ctest entry app.FitOnCommonScreens";
        }
        UseFont(GetParam().Font.Family, GetParam().Font.PointSize, GetParam().Font.Package, screen);
    }
};

TEST_P(Form1ScreenTest, DesktopFontInsideTheScreenNoTextCutAndRunInReach)
{
    ASSERT_EQ(FForm->screen()->name(), GetParam().Screen);
    EXPECT_EQ(FForm->font().pointSizeF(), GetParam().Font.PointSize);
    ExpectOnTheScreen();
    EXPECT_THAT(CutTexts(), IsEmpty());
    // The keyboard's focus on "Run" brings it into view where the client area scrolls.
    auto* run = Control<QPushButton>("Button1");
    run->setFocus();
    QApplication::processEvents();
    const QRect place(run->mapToGlobal(QPoint()), run->size());
    EXPECT_TRUE(FForm->screen()->availableGeometry().contains(place));
    EXPECT_TRUE(QRect(QPoint(), FForm->size()).contains(QRect(run->mapTo(FForm.get(), QPoint()), run->size())));
    const TFormLayout& layout = FForm->FormLayout();
    std::cout << "[ screen   ] " << GetParam().Name << ": across " << FForm->LayoutFit().WidthFactor << ", down "
              << FForm->LayoutFit().HeightFactor << ", banner gave " << layout.BannerGiven << ", memo gave "
              << layout.MemoGiven << (FForm->Scrolls() ? ", scrolls" : "") << '\n';
}

INSTANTIATE_TEST_SUITE_P(Screens, Form1ScreenTest, testing::ValuesIn(ScreenCases()), testsupport::RowName());

} // namespace
