// Documents appended to Memo1: whole and in order whatever their size, without an undo record of
// their own, shown and selected line by line although the memo keeps them in paragraphs of many
// lines, a busy cursor for as long as a run lasts, and a document that cannot be shown reported in the
// error box with its file already saved.

#include "unit1.h"

#include <ctime>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "app_test_support.h"
#include "conversion_support.h"
#include "memo.h"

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
    QPlainTextEdit& Memo() { return *FForm.findChild<QPlainTextEdit*>(QStringLiteral("Memo1")); }

    TFakePrompts FPrompts;
    TForm1 FForm;
};

TEST_P(Form1MemoTest, AppendsEachDocumentWholeAsANewEntry)
{
    Memo().setPlainText(GetParam().Before);
    QString expected = GetParam().Before;
    for (const std::string& document : GetParam().Appends) {
        FForm.AppendDocument(document);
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

// A document of many paragraphs: numbered lines with an empty one and one longer than a paragraph.
std::string ManyLines()
{
    std::string text;
    for (int line = 0; line < 2000; ++line) {
        text += line == 700   ? std::string()
                : line == 900 ? std::string(3 * TMemo::kParagraphBytes, 'x')
                              : "\t\"line\": " + std::to_string(line);
        text += '\n';
    }
    return text + "}";
}

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines(1);
    for (const char c : text) {
        if (c == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

class MemoLinesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FMemo.resize(930, 143);
        FMemo.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&FMemo));
        FMemo.AppendEntry(FText);
    }

    // The point in the viewport at the middle of the first character of a line, scrolled into view.
    QPoint PointOfLine(std::size_t line)
    {
        QTextCursor cursor(FMemo.document());
        for (std::size_t index = 0; index < line; ++index) {
            cursor.setPosition(cursor.position() + static_cast<int>(QString::fromStdString(FLines[index]).size()) + 1);
        }
        FMemo.setTextCursor(cursor);
        FMemo.ensureCursorVisible();
        return FMemo.cursorRect(cursor).center() + QPoint(2, 0);
    }

    const std::string FText = ManyLines();
    const std::vector<std::string> FLines = LinesOf(FText);
    TMemo FMemo;
};

TEST_F(MemoLinesTest, ShowsEachLineOnALineOfItsOwnAndGivesBackLineFeeds)
{
    // Fewer paragraphs than lines, yet the scroll bar counts the lines from the start.
    EXPECT_LT(FMemo.document()->blockCount(), static_cast<int>(FLines.size()) / 10);
    EXPECT_GE(FMemo.verticalScrollBar()->maximum(), static_cast<int>(FLines.size()) - 20);

    for (std::size_t line = 1; line < 8; ++line) {
        EXPECT_GT(PointOfLine(line).y(), PointOfLine(line - 1).y()) << "line " << line;
    }

    FMemo.selectAll();
    FMemo.copy();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().toStdString() == FText);
}

TEST_F(MemoLinesTest, TripleClickSelectsTheLineUnderThePointerWithItsEnd)
{
    // The first line, lines inside a paragraph and at its ends, the empty line, the long one and the
    // document's last line, which has no line end.
    for (const std::size_t line : {std::size_t{0}, std::size_t{1}, std::size_t{40}, std::size_t{41}, std::size_t{700},
                                   std::size_t{900}, std::size_t{901}, FLines.size() - 1}) {
        const QPoint point = PointOfLine(line);
        const int scrolledTo = FMemo.verticalScrollBar()->value();
        QTest::mouseDClick(FMemo.viewport(), Qt::LeftButton, {}, point);
        QTest::mouseClick(FMemo.viewport(), Qt::LeftButton, {}, point);
        EXPECT_EQ(FMemo.verticalScrollBar()->value(), scrolledTo) << "line " << line;
        QString selected = FMemo.textCursor().selectedText();
        selected.replace(QChar::LineSeparator, QLatin1Char('\n')).replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        const std::string wanted = FLines[line] + (line + 1 < FLines.size() ? "\n" : "");
        EXPECT_TRUE(selected.toStdString() == wanted) << "line " << line << ": " << selected.left(40).toStdString();
    }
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
    const QString input = CopyHallFixture(dir);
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

// A window whose memo cannot take the document, as when memory runs out while it is filled.
class TFormThatCannotShow : public TForm1
{
public:
    void AppendDocument(const std::string& /*text*/) override { throw std::bad_alloc(); }
};

TEST(Form1ShowFailureTest, ReportsAFailureToShowInTheErrorBoxWithTheFileSaved)
{
    QTemporaryDir dir;
    const QString input = CopyHallFixture(dir);
    TFakePrompts prompts;
    TFormThatCannotShow form;
    form.SetClock(testsupport::FixedClock);
    form.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(input);

    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);

    ASSERT_EQ(prompts.Boxes.size(), 1U);
    EXPECT_EQ(prompts.Boxes[0].Text, QStringLiteral("std::bad_alloc."));
    const QString output = dir.filePath(QString::fromLatin1(testsupport::kFixedOutputName));
    EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("Edit2"))->text(), output);
    EXPECT_EQ(testsupport::ReadBytes(std::filesystem::path(output.toStdU16String())),
              testsupport::HallDocument("Bacnet_ip_wan"));
    EXPECT_TRUE(form.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->document()->isEmpty());
}

} // namespace
