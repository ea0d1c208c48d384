// Documents appended to Memo1: whole and in order whatever their size, without an undo record of
// their own, and a busy cursor for as long as a run lasts.

#include "unit1.h"

#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app_test_support.h"

namespace {

// A text of many lines, with letters beyond ASCII, more than a megabyte long.
std::string LongText()
{
    std::string text;
    for (int line = 0; text.size() < 3'000'000; ++line) {
        text += "\t\t\"name\": \"Sal\xC3\xB3n " + std::to_string(line) + " \xE2\x86\x92 \xF0\x9F\x92\xA1\",\n";
    }
    text += "}";
    return text;
}

struct AppendCase
{
    std::string Name;
    QString Before;                   // the memo's text before the appends
    std::vector<std::string> Appends; // the documents appended, in order
};

class Form1MemoTest : public testing::TestWithParam<AppendCase>
{
protected:
    QPlainTextEdit& Memo() { return *form.findChild<QPlainTextEdit*>(QStringLiteral("Memo1")); }

    TFakePrompts prompts;
    TForm1 form;
};

TEST_P(Form1MemoTest, AppendsEachDocumentWholeAsANewEntry)
{
    Memo().setPlainText(GetParam().Before);
    QString expected = GetParam().Before;
    for (const std::string& document : GetParam().Appends) {
        form.AppendDocument(document);
        if (!expected.isEmpty()) {
            expected += QLatin1Char('\n');
        }
        expected += QString::fromStdString(document);
    }
    // Compared as bytes: a failure then shows where the texts part rather than a megabyte of text.
    const std::string actual = Memo().toPlainText().toStdString();
    const std::string wanted = expected.toStdString();
    ASSERT_EQ(actual.size(), wanted.size());
    EXPECT_TRUE(actual == wanted);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Form1MemoTest,
    testing::Values(AppendCase{"ShortToEmpty", {}, {"{\n\t\"a\": 1\n}"}},
                    AppendCase{"LongOfManyPiecesTwice", {}, {LongText(), LongText()}},
                    AppendCase{"AfterTypedText", QStringLiteral("typed"), {"{\n}"}},
                    AppendCase{"StartingWithEmptyLines", {}, {"\n\n{\n}", "\n{ }"}},
                    AppendCase{"OneLineLongerThanAPiece", {}, {std::string(1'500'000, 'x') + "\n" + "y"}}),
    testsupport::RowName());

TEST(Form1MemoUndoTest, AppendedDocumentsLeaveNoUndoButTypingCanBeUndone)
{
    TFakePrompts prompts;
    TForm1 form;
    auto& memo = *form.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    form.AppendDocument("{\n}");
    EXPECT_FALSE(memo.document()->isUndoAvailable());

    memo.moveCursor(QTextCursor::End);
    QTest::keyClicks(&memo, QStringLiteral("ab"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("{\n}ab"));
    memo.undo();
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("{\n}"));
    EXPECT_FALSE(memo.document()->isUndoAvailable());

    form.AppendDocument("[ ]");
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("{\n}\n[ ]"));
    EXPECT_FALSE(memo.document()->isUndoAvailable());
}

// The cursor shape over the application when the run took the time, and the clock that sees it.
std::vector<Qt::CursorShape> CursorsSeen;

std::tm ClockThatSeesTheCursor()
{
    const QCursor* cursor = QApplication::overrideCursor();
    CursorsSeen.push_back(cursor != nullptr ? cursor->shape() : Qt::ArrowCursor);
    return std::tm{};
}

struct BusyCase
{
    std::string Name;
    bool Fails; // typed into the combo's field: no instance, the run fails
    std::size_t Boxes;
};

class Form1BusyCursorTest : public testing::TestWithParam<BusyCase>
{
};

TEST_P(Form1BusyCursorTest, ShowsTheBusyCursorWhileARunLasts)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("hall_EDE.csv"));
    ASSERT_TRUE(QFile::copy(QString::fromStdU16String(testsupport::FixturePath("hall_EDE.csv").u16string()), input));
    TFakePrompts prompts;
    TForm1 form;
    form.SetClock(ClockThatSeesTheCursor);
    form.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(input);
    if (GetParam().Fails) {
        QTest::keyClicks(form.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->lineEdit(), QStringLiteral("x"));
    }
    CursorsSeen.clear();

    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);

    EXPECT_EQ(CursorsSeen, std::vector<Qt::CursorShape>{Qt::WaitCursor});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(prompts.Boxes.size(), GetParam().Boxes);
}

INSTANTIATE_TEST_SUITE_P(Runs, Form1BusyCursorTest,
                         testing::Values(BusyCase{"Saved", false, 0}, BusyCase{"Failed", true, 1}),
                         testsupport::RowName());

} // namespace
