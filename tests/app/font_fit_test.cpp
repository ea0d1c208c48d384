// The window's layout fitted to the desktop's font: with the fonts of common desktops, at the scale
// factor of the process (the ctest entries run these tests at 1, 1.25 and 2, on a screen with room
// to spare), every text whose room the layout fixes is shown whole, in the desktop's own font size,
// and each axis of the layout grows just as far as that takes. On the screens that laptops and
// desktops ship with (ctest entries of their own, one for each style, with one offscreen screen for
// each screen), the window keeps the desktop's font, lies inside the available area, draws what
// the style asks for, hides the banner's placeholder caption, scrolls only for a character or
// more, and "Run" and every other control can be brought into view.

#include "unit1.h"

#include <algorithm>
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
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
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

    // The edits, the combo box and the push buttons lower than their style asks (the size hint's
    // height, where the style draws its frame around the line), the check boxes lower than their
    // tick box, a push button narrower than its caption within the style's margins, and a combo
    // box whose arrow the style has no room for.
    std::vector<std::string> CutByTheStyle() const
    {
        std::vector<std::string> cut;
        std::vector<const QWidget*> controls;
        for (const char* name : {"Edit1", "Edit2", "edip1", "edip2", "edip3", "edip4", "Edit4", "Edit5", "edcode",
                                 "ComboBox1", "Button1", "Button2"}) {
            controls.push_back(Control<QWidget>(name));
        }
        // A check box as high as its line and its tick box.
        for (const QCheckBox* box : CheckBoxes()) {
            const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, box);
            if (box->height() < std::max(box->fontMetrics().height(), indicator)) {
                cut.push_back(box->objectName().toStdString() + " " + box->text().toStdString() + ": its tick box");
            }
        }
        for (const QWidget* control : controls) {
            if (control->height() < control->sizeHint().height()) {
                cut.push_back(control->objectName().toStdString() + ":" + control->metaObject()->className() + " " +
                              std::to_string(control->height()) + " < " + std::to_string(control->sizeHint().height()));
            }
        }
        for (const char* name : {"Button1", "Button2"}) {
            const QPushButton* button = Control<QPushButton>(name);
            constexpr int kWide = 1000;
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const int margins =
                button->style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(kWide, 10), button).width() -
                kWide;
            if (button->fontMetrics().horizontalAdvance(button->text()) + margins > button->width()) {
                cut.emplace_back(name);
            }
        }
        const auto* combo = Control<QComboBox>("ComboBox1");
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = true;
        option.frame = combo->hasFrame();
        option.subControls = QStyle::SC_All;
        const QRect arrow =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
        if (arrow.isEmpty() || !combo->rect().contains(arrow)) {
            cut.emplace_back("ComboBox1's arrow");
        }
        return cut;
    }

    std::vector<std::string> CutTexts() const
    {
        std::vector<std::string> cut;
        for (const std::vector<std::string>& part :
             {CutLabels(), CutCheckBoxes(), CutEditTexts(), CutButtonCaptions(), CutLines(), CutByTheStyle()}) {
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
    const char* screens[] = {"1366x768at100",  "1366x768at125",  "1920x1080at100", "1920x1080at125", "1920x1080at150",
                             "1920x1080at200", "1920x1200at200", "2560x1440at150", "3840x2160at150", "3840x2160at200"};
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
                         << ": run as the ctest entries app.FitOnCommonScreens*";
        }
        // The style of the ctest entry: Fusion, Qt's Windows style, or the Adwaita style that GNOME
        // users install.
        const QString style = qEnvironmentVariable("KORVALINE_TEST_STYLE", QStringLiteral("Fusion"));
        if (QApplication::style()->name().compare(style, Qt::CaseInsensitive) != 0) {
            if (!QStyleFactory::keys().contains(style, Qt::CaseInsensitive)) {
                GTEST_SKIP() << "no style " << style.toStdString() << " (Adwaita: Debian package adwaita-qt6)";
            }
            QApplication::setStyle(style);
        }
        UseFont(GetParam().Font.Family, GetParam().Font.PointSize, GetParam().Font.Package, screen);
    }

    // The client area's scroll bars that show.
    std::vector<const QScrollBar*> ShownBars() const
    {
        std::vector<const QScrollBar*> bars;
        for (const QScrollBar* bar : FForm->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly)) {
            if (bar->isVisible()) {
                bars.push_back(bar);
            }
        }
        return bars;
    }

    // What the client area shows of the layout, in the window's coordinates.
    QRect Visible() const
    {
        QRect visible = FForm->rect();
        for (const QScrollBar* bar : ShownBars()) {
            if (bar->orientation() == Qt::Horizontal) {
                visible.setBottom(bar->y() - 1);
            } else {
                visible.setRight(bar->x() - 1);
            }
        }
        return visible;
    }

    // Whether Panel1 shows anything but its white outside the picture: its placeholder caption.
    bool BannerCaptionShows() const
    {
        const QImage strip = Control<QLabel>("Panel1")->grab().toImage();
        const auto* image = Control<TImage>("Image1");
        const QRectF picture = image->PictureRect().translated(image->pos());
        const qreal ratio = strip.devicePixelRatio();
        for (int y = 0; y < strip.height(); ++y) {
            for (int x = 0; x < strip.width(); ++x) {
                if (!picture.adjusted(-1, -1, 1, 1).contains(QPointF(x / ratio, y / ratio)) &&
                    strip.pixelColor(x, y) != QColor(Qt::white)) {
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_P(Form1ScreenTest, DesktopFontInsideTheScreenNoTextCutAndRunInReach)
{
    ASSERT_EQ(FForm->screen()->name(), GetParam().Screen);
    EXPECT_EQ(FForm->font().pointSizeF(), GetParam().Font.PointSize);
    ExpectOnTheScreen();
    EXPECT_THAT(CutTexts(), IsEmpty());
    const TFormLayout& layout = FForm->FormLayout();
    // The placeholder caption stays hidden: nothing but the picture on the strip's white.
    EXPECT_FALSE(BannerCaptionShows()) << "banner gave " << layout.BannerGiven;
    // A scroll bar only where the layout is at least one character wider or higher than the view.
    const int character = FForm->fontMetrics().averageCharWidth();
    for (const QScrollBar* bar : ShownBars()) {
        EXPECT_GE(bar->maximum(), character) << (bar->orientation() == Qt::Horizontal ? "across" : "down");
    }
    // The keyboard's focus brings "Run" and every other control fully into view where the client
    // area scrolls (one wider than the view shows its start).
    std::vector<QWidget*> controls;
    for (QWidget* control = Control<QWidget>("Button2");;) {
        controls.push_back(control);
        control = control->nextInFocusChain();
        while (!control->isVisible() || control->focusPolicy() == Qt::NoFocus || control == FForm.get()) {
            control = control->nextInFocusChain();
        }
        if (control == controls.front() || controls.size() > 100) {
            break;
        }
    }
    ASSERT_TRUE(std::find(controls.begin(), controls.end(), Control<QWidget>("Button1")) != controls.end());
    for (QWidget* control : controls) {
        control->setFocus();
        QApplication::processEvents();
        QRect place(control->mapTo(FForm.get(), QPoint()), control->size());
        if (place.width() > Visible().width()) {
            place.setWidth(Visible().width());
        }
        EXPECT_TRUE(Visible().contains(place)) << control->objectName().toStdString();
    }
    auto* run = Control<QPushButton>("Button1");
    run->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(FForm->screen()->availableGeometry().contains(QRect(run->mapToGlobal(QPoint()), run->size())));
    std::cout << "[ screen   ] " << QApplication::style()->name().toStdString() << ' ' << GetParam().Name << ": across "
              << FForm->LayoutFit().WidthFactor << ", down " << FForm->LayoutFit().HeightFactor << ", banner gave "
              << layout.BannerGiven << ", memo gave " << layout.MemoGiven << ", rows gave " << layout.HeightGiven
              << ", width gave " << layout.WidthGiven;
    for (const QScrollBar* bar : ShownBars()) {
        std::cout << (bar->orientation() == Qt::Horizontal ? ", scrolls across " : ", scrolls down ") << bar->maximum();
    }
    std::cout << '\n';
}

// Widened past the picture, the strip shows its caption as designed, whatever it gave up.
TEST_P(Form1ScreenTest, TheBannersCaptionShowsOnceWidenedPastThePicture)
{
    const int widened = 2 * (Control<TImage>("Image1")->geometry().right() + 1) + 100;
    FForm->resize(std::max(FForm->width(), widened), FForm->height());
    QApplication::processEvents();
    EXPECT_TRUE(BannerCaptionShows());
}

INSTANTIATE_TEST_SUITE_P(Screens, Form1ScreenTest, testing::ValuesIn(ScreenCases()), testsupport::RowName());

} // namespace
