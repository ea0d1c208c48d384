#include "memo.h"

#include <algorithm>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {}

std::size_t TMemo::EntryLength(std::string_view text)
{
    // One unit for every character, two for one beyond the Basic Multilingual Plane (a lead byte
    // of four); a line feed becomes a line separator, one unit as well.
    std::size_t units = 0;
    for (const char byte : text) {
        const auto value = static_cast<unsigned char>(byte);
        units += (value & 0xC0) != 0x80 ? 1 : 0;
        units += value >= 0xF0 ? 1 : 0;
    }
    return units;
}

bool TMemo::AppendEntry(std::string_view text)
{
    QTextDocument& doc = *document();
    // The box's positions are ints: a text that would take it past its limit is refused whole.
    // The count is made only when the bytes alone (never fewer than the units) could pass it.
    const std::size_t held = doc.isEmpty() ? 0 : static_cast<std::size_t>(doc.characterCount());
    if (held > FTextLimit || text.size() > FTextLimit - held) {
        if (held > FTextLimit || EntryLength(text) > FTextLimit - held) {
            return false;
        }
    }
    QScrollBar& scrollBar = *verticalScrollBar();
    const bool atBottom = scrollBar.value() == scrollBar.maximum();
    doc.setUndoRedoEnabled(false);
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    if (!doc.isEmpty()) {
        cursor.insertBlock();
    }
    // Each paragraph is converted to UTF-16 on its own, so that the text is held in UTF-16 only
    // once, in the document itself.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', std::min(start + kParagraphBytes, text.size()) - 1);
        end = end == std::string_view::npos ? text.size() : end;
        const std::string_view lines = text.substr(start, end - start);
        QString paragraph = QString::fromUtf8(lines.data(), static_cast<qsizetype>(lines.size()));
        paragraph.replace(QLatin1Char('\n'), QChar::LineSeparator);
        cursor.insertText(paragraph);
        // Until a paragraph is laid out for display, the box counts it as this many lines, so that
        // the scroll bar is in proportion to the whole text from the start.
        cursor.block().setLineCount(static_cast<int>(std::count(lines.begin(), lines.end(), '\n')) + 1);
        if (end < text.size()) {
            cursor.insertBlock();
        }
        start = end + 1;
    }
    cursor.endEditBlock();
    doc.setUndoRedoEnabled(true);
    if (atBottom) {
        scrollBar.setValue(scrollBar.maximum());
    }
    return true;
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    FDoubleClickTime.start();
    FDoubleClickPoint = event->position().toPoint();
}

void TMemo::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const bool tripleClick = event->button() == Qt::LeftButton && FDoubleClickTime.isValid() &&
                             FDoubleClickTime.elapsed() < QApplication::doubleClickInterval() &&
                             (point - FDoubleClickPoint).manhattanLength() < QApplication::startDragDistance();
    FDoubleClickTime.invalidate();
    // Taken before the box selects the paragraph, which scrolls its end into view.
    const QTextCursor at = cursorForPosition(point);
    const int scrolledTo = verticalScrollBar()->value();
    QPlainTextEdit::mousePressEvent(event);
    if (tripleClick) {
        SelectLineAt(at);
        verticalScrollBar()->setValue(scrolledTo);
    }
}

// The box has selected the paragraph; this narrows the selection to the line of At, with the line's
// end, as for a paragraph of one line.
void TMemo::SelectLineAt(const QTextCursor& at)
{
    const QTextBlock block = at.block();
    const QString text = block.text();
    const qsizetype offset = at.positionInBlock();
    const qsizetype lineStart = offset == 0 ? 0 : text.lastIndexOf(QChar::LineSeparator, offset - 1) + 1;
    const qsizetype separator = text.indexOf(QChar::LineSeparator, offset);
    if (lineStart == 0 && separator < 0) {
        return; // a paragraph of one line: the box's own selection stands
    }
    QTextCursor selection(block);
    selection.setPosition(block.position() + static_cast<int>(lineStart));
    if (separator >= 0) {
        selection.setPosition(block.position() + static_cast<int>(separator) + 1, QTextCursor::KeepAnchor);
    } else {
        // The paragraph's last line ends where the paragraph does.
        selection.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        if (!selection.atEnd()) {
            selection.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        }
    }
    setTextCursor(selection);
}
