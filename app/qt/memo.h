#pragma once

// The window's multi-line text box, made to hold device documents of many megabytes.

#include <algorithm>
#include <cstddef>
#include <string_view>

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPoint>

class QMouseEvent;
class QTextCursor;

// A plain text box that takes long texts in whole.
//
// The text document behind a QPlainTextEdit keeps a block with data of its own for every
// paragraph: hundreds of bytes, against some thirty for a line of a device document, and the
// building of those blocks is most of the time an append takes. So an appended text goes in as
// paragraphs of about kParagraphBytes, inside which a line ends with a line separator (U+2028).
// The box draws that as a line break and gives it back as a line feed, in its plain text and on the
// clipboard, so that the grouping shows only where the box works by paragraph: a triple click
// still selects the one line under the pointer.
class TMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    static constexpr std::size_t kParagraphBytes = 1024;
    // The most characters the box holds: its text document counts positions in int.
    static constexpr std::size_t kTextLimit = 0x7FFFFFFF;

    explicit TMemo(QWidget* parent = nullptr);

    // Adds the text (UTF-8, lines ended by line feeds) after what the box holds, on a line of its
    // own unless the box is empty. The append is no typing to undo, so it leaves no undo record,
    // which would keep a copy of the whole text. A view that showed the end still shows it. False,
    // and nothing added, when the text and its line break would take the box past TextLimit().
    bool AppendEntry(std::string_view text);

    // The characters (UTF-16 units) that text takes in the box.
    static std::size_t EntryLength(std::string_view text);
    // The most characters the box holds: kTextLimit, or less for a test.
    std::size_t TextLimit() const { return FTextLimit; }
    void SetTextLimit(std::size_t limit) { FTextLimit = std::min(limit, kTextLimit); }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void SelectLineAt(const QTextCursor& at);

    std::size_t FTextLimit = kTextLimit;
    // When and where the last double click was, to know a triple click.
    QElapsedTimer FDoubleClickTime;
    QPoint FDoubleClickPoint;
};
