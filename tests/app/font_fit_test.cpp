// The window's layout fitted to the desktop's font: with the fonts of common desktops, at the scale
// factor of the process (the ctest entries run these tests at 1, 1.25 and 2, on a screen with room
// to spare), every text whose room the layout fixes is shown whole, in the desktop's own font size,
// and the layout grows as a whole, just as far as that takes. On a 1366 x 768 screen the layout
// grows as far as the screen allows and the font is lowered just enough.

#include "unit1.h"

#include <cmath>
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
    void UseFont(const QString& family, qreal pointSize, const std::string& package)
    {
        if (!QFontDatabase::families().contains(family)) {
            GTEST_SKIP() << family.toStdString() << " is not installed (Debian package " << package << ")";
        }
        QFont font(family);
        font.setPointSizeF(pointSize);
        QApplication::setFont(font);
        FForm = std::make_unique<TForm1>();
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

    std::vector<std::string> CutTexts() const
    {
        std::vector<std::string> cut;
        for (const std::vector<std::string>& part :
             {CutLabels(), CutCheckBoxes(), CutEditTexts(), CutButtonCaptions()}) {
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

    // The layout's lengths at 120 ppi, times 96 / 120 and the layout factor, to the pixel.
    void ExpectGrownBy(double factor) const
    {
        const auto near = [factor](int grown, int drawn) { return std::abs(grown - drawn * 0.8 * factor) <= 1.0; };
        EXPECT_PRED2(near, FForm->width(), 954);
        EXPECT_PRED2(near, FForm->height(), 819);
        const auto* edit5 = Control<QWidget>("Edit5");
        EXPECT_PRED2(near, edit5->x(), 464);
        EXPECT_PRED2(near, edit5->y(), 248);
        EXPECT_PRED2(near, edit5->width(), 112);
        EXPECT_PRED2(near, edit5->height(), 28);
        const auto* combo = Control<QWidget>("ComboBox1");
        EXPECT_PRED2(near, combo->x(), 650);
        EXPECT_PRED2(near, combo->width(), 130);
        // The category boxes keep their widths: 90, 75, 71 and 69 at 120 ppi.
        EXPECT_PRED2(near, Control<QWidget>("ckbroadcast")->width(), 90);
        EXPECT_PRED2(near, Control<QWidget>("ckdevices")->width(), 75);
        EXPECT_PRED2(near, Control<QWidget>("ckgroups")->width(), 71);
        EXPECT_PRED2(near, Control<QWidget>("ckscenes")->width(), 69);
        EXPECT_PRED2(near, Control<QWidget>("Memo1")->y(), 627);
        EXPECT_PRED2(near, Control<QWidget>("Memo1")->height(), 143);
        // The banner takes Image1's height, which grew with the layout.
        EXPECT_PRED2(near, static_cast<int>(std::lround(Control<TImage>("Image1")->PictureRect().height())), 145);
        // The separators' font is a length of the layout as well.
        for (const char* name : {"Label4", "Label6", "Label7"}) {
            EXPECT_NEAR(Control<QLabel>(name)->font().pointSizeF(), 15 * factor, 1e-9) << name;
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

TEST_P(Form1FontFitTest, KeepsTheDesktopFontAndGrowsTheWholeLayout)
{
    // The screen has room for the grown window: the font is the desktop's own.
    EXPECT_EQ(FForm->font().pointSizeF(), GetParam().PointSize);
    EXPECT_EQ(QFontInfo(FForm->font()).family(), GetParam().Family);
    EXPECT_EQ(FForm->LayoutFit().FontFactor, 1.0);
    ExpectOnTheScreen();
    const double factor = FForm->LayoutFit().LayoutFactor;
    EXPECT_GE(factor, 1.0);
    ExpectGrownBy(factor);
}

TEST_P(Form1FontFitTest, GrowsNoFurtherThanTheWidestCaptionNeeds)
{
    // The check item "Red,Green,Blue,White" is the widest text for its room in every one of these
    // fonts: the grown layout leaves it a few pixels to spare at most.
    const QCheckBox* widest = Control<TCheckGroup>("ckgimportdevices")->Item(2);
    ASSERT_EQ(widest->text(), QStringLiteral("Red,Green,Blue,White"));
    ASSERT_GT(FForm->LayoutFit().LayoutFactor, 1.0);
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

// Runs on a 1366 x 768 screen, as the ctest entry app.FontFitOnA1366x768Screen.
class Form1SmallScreenTest : public Form1FontTest
{
};

TEST_F(Form1SmallScreenTest, GrowsToTheScreenThenLowersTheFontToTheLargestThatFits)
{
    constexpr qreal kDesktopSize = 9;
    UseFont(QStringLiteral("DejaVu Sans"), kDesktopSize, "fonts-dejavu-core");
    ASSERT_EQ(FForm->screen()->availableGeometry().size(), QSize(1366, 768))
        << "run with the offscreen platform's 1366x768 screen";
    const TLayoutFit fit = FForm->LayoutFit();
    EXPECT_GT(fit.LayoutFactor, 1.0);
    EXPECT_LT(fit.FontFactor, 1.0);
    EXPECT_EQ(FForm->font().pointSizeF(), kDesktopSize * fit.FontFactor);
    ExpectOnTheScreen();
    // The window takes the screen's height but for its frame.
    EXPECT_GE(FForm->frameGeometry().height(), 768 * 0.9);
    ExpectGrownBy(fit.LayoutFactor);
    EXPECT_THAT(CutTexts(), IsEmpty());

    // A font larger by a twentieth of the desktop's size no longer fits the capped layout.
    QFont larger = FForm->font();
    larger.setPointSizeF(kDesktopSize * (fit.FontFactor + 0.05));
    FForm->setFont(larger);
    EXPECT_THAT(CutTexts(), Not(IsEmpty()));
}

} // namespace
