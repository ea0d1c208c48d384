// The window's font fitted to its layout: with the fonts of common desktops, at the scale factor of
// the process (the ctest entries run these tests at 1, 1.25 and 2), every text whose room the
// layout fixes is shown whole, and the layout itself stays as drawn.

#include "unit1.h"

#include <string>
#include <vector>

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
#include <QStyle>
#include <QStyleOption>
#include <QTest>

#include "app_test_support.h"
#include "controls.h"

namespace {

struct FontCase
{
    std::string Name;
    QString Family;
    qreal PointSize;
    std::string Package; // the Debian package that installs the family
};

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

    std::unique_ptr<TForm1> FForm;

private:
    QFont FAppFont = QApplication::font();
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

class Form1FontFitTest : public Form1FontTest, public testing::WithParamInterface<FontCase>
{
protected:
    void SetUp() override { UseFont(GetParam().Family, GetParam().PointSize, GetParam().Package); }
};

TEST_P(Form1FontFitTest, LabelsEndBeforeTheNextControl)
{
    const std::pair<const char*, const char*> rows[] = {
        {"Label1", "Edit2"}, {"Label2", "edip1"}, {"Label3", "Edit4"}, {"Label5", "ComboBox1"}, {"Label8", "edcode"}};
    for (const auto& [labelName, nextName] : rows) {
        const QLabel* label = Control<QLabel>(labelName);
        EXPECT_LE(label->x() + label->sizeHint().width(), Control<QWidget>(nextName)->x()) << labelName;
        EXPECT_LT(label->geometry().right(), Control<QWidget>(nextName)->x()) << labelName;
    }
}

TEST_P(Form1FontFitTest, CheckBoxCaptionsFitTheirWidths)
{
    for (const QCheckBox* box : CheckBoxes()) {
        EXPECT_LE(box->sizeHint().width(), box->width()) << box->text().toStdString();
    }
    for (const TCheckGroup* group : FForm->findChildren<TCheckGroup*>()) {
        EXPECT_LE(group->minimumSizeHint().width(), group->width()) << group->objectName().toStdString();
    }
}

TEST_P(Form1FontFitTest, EditsShowTheirDefaultTextsWhole)
{
    EXPECT_TRUE(ShowsWholeText(*Control<QLineEdit>("edcode"), QStringLiteral("KORVALINE")));
    EXPECT_TRUE(ShowsWholeText(*Control<QLineEdit>("Edit5"), QStringLiteral("AC:14:14:95:BA:C0")));
    auto* combo = Control<QComboBox>("ComboBox1");
    for (int item = 0; item < combo->count(); ++item) {
        EXPECT_TRUE(ShowsWholeText(*combo->lineEdit(), combo->itemText(item))) << combo->itemText(item).toStdString();
    }
}

TEST_P(Form1FontFitTest, ButtonCaptionsFitInsideTheFrame)
{
    for (const char* name : {"Button1", "Button2"}) {
        const QPushButton* button = Control<QPushButton>(name);
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), ButtonTextRoom(*button)) << name;
    }
}

TEST_P(Form1FontFitTest, LowersOnlyTheWindowFontAndKeepsTheLayout)
{
    EXPECT_LE(FForm->font().pointSizeF(), GetParam().PointSize);
    EXPECT_EQ(QFontInfo(FForm->font()).family(), GetParam().Family);
    for (const char* name : {"Label4", "Label6", "Label7"}) {
        EXPECT_EQ(Control<QLabel>(name)->font().pointSize(), 15) << name;
        EXPECT_TRUE(Control<QLabel>(name)->font().bold()) << name;
    }
    EXPECT_EQ(FForm->size(), QSize(763, 655));
    EXPECT_EQ(Control<QWidget>("Edit5")->geometry(), QRect(371, 198, 90, 22));
    EXPECT_EQ(Control<QWidget>("ComboBox1")->geometry(), QRect(520, 198, 104, 22));
    // The category boxes keep their widths: 90, 75, 71 and 69 at 120 ppi.
    EXPECT_EQ(Control<QWidget>("ckbroadcast")->width(), 72);
    EXPECT_EQ(Control<QWidget>("ckdevices")->width(), 60);
    EXPECT_EQ(Control<QWidget>("ckgroups")->width(), 57);
    EXPECT_EQ(Control<QWidget>("ckscenes")->width(), 55);
}

INSTANTIATE_TEST_SUITE_P(Fonts, Form1FontFitTest,
                         testing::Values(FontCase{"DejaVuSans9", QStringLiteral("DejaVu Sans"), 9, "fonts-dejavu-core"},
                                         FontCase{"NotoSans10", QStringLiteral("Noto Sans"), 10, "fonts-noto-core"},
                                         FontCase{"Cantarell11", QStringLiteral("Cantarell"), 11, "fonts-cantarell"},
                                         FontCase{"Cantarell14", QStringLiteral("Cantarell"), 14, "fonts-cantarell"},
                                         FontCase{"LiberationSans9", QStringLiteral("Liberation Sans"), 9,
                                                  "fonts-liberation2"}),
                         testsupport::RowName());

TEST_F(Form1FontTest, AFontThatFitsIsKept)
{
    UseFont(QStringLiteral("DejaVu Sans"), 5.5, "fonts-dejavu-core");
    EXPECT_EQ(FForm->font().pointSizeF(), 5.5);
}

} // namespace
