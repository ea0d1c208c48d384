#include "memo.h"

#include <imm.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "memoaccess.h"
#include "utf16.h"

namespace {

constexpr wchar_t kMemoClass[] = L"TMemo";

// The timer that scrolls on while the mouse selects beyond the box's edge, and how often.
constexpr UINT_PTR kAutoscrollTimer = 1;
constexpr UINT kAutoscrollMilliseconds = 50;

// The context menu's commands, with the captions of the system's own text boxes.
enum TMenuCommand : UINT { mcCut = 1, mcCopy, mcPaste, mcDelete, mcSelectAll };
constexpr wchar_t kMenuCut[] = L"Cu&t";
constexpr wchar_t kMenuCopy[] = L"&Copy";
constexpr wchar_t kMenuPaste[] = L"&Paste";
constexpr wchar_t kMenuDelete[] = L"&Delete";
constexpr wchar_t kMenuSelectAll[] = L"Select &All";

// The scroll bar's steps per line of the text (see UpdateScrollBar).
constexpr int kBarStepsPerLine = 16;

// ---- UTF-8 ----

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the sequence that starts at at (1 for a byte that starts none).
std::size_t SequenceLength(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
    for (std::size_t next = 1; next < length; ++next) {
        if (at + next >= text.size() || !IsContinuation(static_cast<unsigned char>(text[at + next]))) {
            return 1;
        }
    }
    return length;
}

// The code point of the sequence at at, of the length SequenceLength gives; U+FFFD for a byte that
// starts none.
char32_t CodePoint(std::string_view text, std::size_t at, std::size_t length)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (length == 1) {
        return lead < 0x80 ? lead : 0xFFFD;
    }
    char32_t point = lead & (0x7F >> length);
    for (std::size_t next = 1; next < length; ++next) {
        point = point << 6 | (static_cast<unsigned char>(text[at + next]) & 0x3F);
    }
    return point;
}

void AppendUtf16(std::wstring& out, char32_t point)
{
    if (point >= 0x10000) {
        point -= 0x10000;
        out += static_cast<wchar_t>(0xD800 + (point >> 10));
        out += static_cast<wchar_t>(0xDC00 + (point & 0x3FF));
    } else {
        out += static_cast<wchar_t>(point);
    }
}

// The text in UTF-16 with every line feed as CR LF, as the box gives its text away.
std::wstring WideWithCrLf(std::string_view text)
{
    std::wstring wide;
    wide.reserve(text.size() + text.size() / 16);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = SequenceLength(text, at);
        const char32_t point = CodePoint(text, at, length);
        if (point == U'\n') {
            wide += L'\r';
        }
        AppendUtf16(wide, point);
        at += length;
    }
    return wide;
}

// The length of WideWithCrLf(text).
std::size_t WideLengthWithCrLf(std::string_view text)
{
    std::size_t units = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = SequenceLength(text, at);
        units += length == 4 ? 2 : text[at] == '\n' ? 2 : 1;
        at += length;
    }
    return units;
}

// Typed or pasted text in UTF-8 with line feeds: CR LF and a lone CR become one line feed.
std::string Utf8WithLf(std::wstring_view wide)
{
    const std::string bytes = Utf8FromWide(wide);
    std::string result;
    result.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (bytes[at] == '\r') {
            result += '\n';
            if (at + 1 < bytes.size() && bytes[at + 1] == '\n') {
                ++at;
            }
        } else {
            result += bytes[at];
        }
    }
    return result;
}

// ---- The box ----

// One line of the text laid out at the box's width: its characters in UTF-16, where each starts in
// the text and in its row, and where each row starts.
struct TLineLayout
{
    std::wstring Characters;
    std::vector<std::size_t> Bytes; // the text's offset of each character, and of the line's end
    std::vector<int> X;             // each character's left edge in its row, and the end's
    std::vector<int> Advances;
    std::vector<std::size_t> Rows; // the first character of each row

    std::size_t RowCount() const { return Rows.size(); }
    std::size_t RowEnd(std::size_t row) const { return row + 1 < Rows.size() ? Rows[row + 1] : Characters.size(); }
    // The row that shows the character (or the line's end) at index.
    std::size_t RowOf(std::size_t index) const
    {
        return static_cast<std::size_t>(std::upper_bound(Rows.begin(), Rows.end(), index) - Rows.begin()) - 1;
    }
};

// A place in the view: a line, and a row of its wrapped layout.
struct TRowPlace
{
    std::size_t Line = 0;
    std::size_t Row = 0;
    auto operator<=>(const TRowPlace&) const = default;
};

int BarPosition(const TRowPlace& place)
{
    const std::size_t position = place.Line * kBarStepsPerLine + std::min<std::size_t>(place.Row, kBarStepsPerLine - 1);
    return static_cast<int>(std::min<std::size_t>(position, 0x7FFFFFFF));
}

class TMemoBox : public TMemoAccess
{
public:
    explicit TMemoBox(HWND window) : FWindow(window), FWidths(0x10000, -1), FLink(std::make_shared<TMemoLink>())
    {
        FStarts.push_back(0);
        FLink->Memo = this;
    }
    ~TMemoBox() override { DisconnectMemo(FLink); }
    TMemoBox(const TMemoBox&) = delete;
    TMemoBox& operator=(const TMemoBox&) = delete;

    // TMemoAccess
    HWND Window() const override { return FWindow; }
    std::string_view Utf8() const override { return FText; }
    std::size_t Caret() const override { return FCaret; }
    std::size_t Anchor() const override { return FAnchor; }
    bool Focused() const override { return FFocused; }
    const std::wstring& AccessibleName() const override { return FAccessibleName; }
    void Select(std::size_t anchor, std::size_t caret) override
    {
        FAnchor = std::min(anchor, FText.size());
        MoveCaret(caret, true);
    }
    std::pair<std::size_t, std::size_t> VisibleSpan() override;
    std::vector<RECT> RowRects(std::size_t begin, std::size_t end) override;
    std::size_t OffsetAtPoint(POINT client) override { return OffsetAt(client); }
    void Show(std::size_t offset) override { EnsureVisible(offset); }
    bool SetAllText(std::wstring_view text) override
    {
        const std::wstring copy(text);
        return SendMessageW(FWindow, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str())) != FALSE;
    }

    void SetAccessibleName(std::wstring name) { FAccessibleName = std::move(name); }
    const std::shared_ptr<TMemoLink>& Link() const { return FLink; }

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    bool Append(std::string_view text);
    std::size_t MemoryBytes() const
    {
        return FText.capacity() + FStarts.capacity() * sizeof(std::size_t) + FWidths.capacity() * sizeof(int);
    }

private:
    // The text
    std::size_t LineCount() const { return FStarts.size(); }
    std::size_t LineOf(std::size_t offset) const
    {
        return static_cast<std::size_t>(std::upper_bound(FStarts.begin(), FStarts.end(), offset) - FStarts.begin()) - 1;
    }
    std::size_t LineEnd(std::size_t line) const
    {
        return line + 1 < LineCount() ? FStarts[line + 1] - 1 : FText.size();
    }
    void Replace(std::size_t begin, std::size_t end, std::string_view text);
    void ReplaceSelection(std::string_view text);
    // Whether the box may have room for a typed, pasted or given text of this many UTF-16 units, to
    // be known before it is turned into UTF-8: each unit takes a character of the box at least.
    bool MayTake(std::size_t units) const { return units <= FLimit; }
    std::size_t NextCharacter(std::size_t offset) const;
    std::size_t PreviousCharacter(std::size_t offset) const;
    std::size_t SelectionBegin() const { return std::min(FAnchor, FCaret); }
    std::size_t SelectionEnd() const { return std::max(FAnchor, FCaret); }
    // Edit-control positions: UTF-16 units of the text with CR LF.
    std::size_t PositionOf(std::size_t offset) const
    {
        return WideLengthWithCrLf(std::string_view(FText).substr(0, offset));
    }
    std::size_t OffsetOf(std::size_t position) const;

    // The layout
    void MeasureFont();
    int Advance(wchar_t character);
    int TabWidth() const { return std::max(1, FTabQuarters * FAverageWidth / 4); }
    int TextWidth() const;
    int VisibleRows() const;
    TLineLayout LayOut(std::size_t line);
    std::size_t RowCount(std::size_t line) { return LayOut(line).RowCount(); }
    TRowPlace LastTop();
    TRowPlace RowsUp(TRowPlace place, std::size_t rows);
    TRowPlace RowsDown(TRowPlace place, std::size_t rows);
    void ScrollTo(TRowPlace top);
    void ScrollRows(long rows);
    void ShowEnd();
    TRowPlace PlaceOf(std::size_t offset, int* x = nullptr);
    void EnsureCaretVisible() { EnsureVisible(FCaret); }
    void EnsureVisible(std::size_t offset);
    std::size_t OffsetAt(POINT point);
    std::size_t OffsetInRow(TRowPlace place, int x);
    void UpdateScrollBar();
    void UpdateCaret();
    void Changed();

    // Input
    void MoveCaret(std::size_t offset, bool extend);
    void MoveRows(long rows, bool extend);
    void OnKeyDown(WPARAM key);
    void OnChar(wchar_t character);
    void Copy();
    void Paste();
    void Paint(HDC dc);
    // The right-click menu, at a point of the screen; at the caret for the keyboard's.
    void ShowMenu(LPARAM screenPoint);
    // The input method's composition window at the caret, in the box's font.
    void PlaceComposition();
    void OnWheel(int delta);

    HWND FWindow;
    HFONT FFont = nullptr;
    int FLineHeight = 16;
    int FAverageWidth = 7;
    int FTabQuarters = 32;
    // The advance of each character of the basic plane in the font, measured when first drawn.
    std::vector<int> FWidths;

    std::string FText;
    std::vector<std::size_t> FStarts; // where each line starts in FText
    std::size_t FLength = 0;          // FText's characters in the box (MemoTextLength)
    std::size_t FLimit = kMemoTextLimit;
    std::size_t FCaret = 0;
    std::size_t FAnchor = 0;
    TRowPlace FTop;
    bool FScrollBarShown = true; // the class's style shows it until the first update
    bool FFocused = false;
    bool FSelecting = false;
    wchar_t FHighSurrogate = 0;
    // What is left of the wheel's turn short of a notch (WHEEL_DELTA), for fine-grained wheels.
    int FWheelRest = 0;
    std::wstring FAccessibleName;
    std::shared_ptr<TMemoLink> FLink;
};

void TMemoBox::Replace(std::size_t begin, std::size_t end, std::string_view text)
{
    const std::size_t first = LineOf(begin) + 1;
    const auto from = FStarts.begin() + static_cast<std::ptrdiff_t>(first);
    auto to = from;
    while (to != FStarts.end() && *to <= end) {
        ++to;
    }
    std::vector<std::size_t> added;
    for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) {
        added.push_back(begin + at + 1);
    }
    const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(text.size()) - static_cast<std::ptrdiff_t>(end - begin);
    for (auto later = to; later != FStarts.end(); ++later) {
        *later = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(*later) + shift);
    }
    const auto kept = FStarts.erase(from, to);
    FStarts.insert(kept, added.begin(), added.end());
    FLength =
        FLength - WideLengthWithCrLf(std::string_view(FText).substr(begin, end - begin)) + WideLengthWithCrLf(text);
    FText.replace(begin, end - begin, text);
}

void TMemoBox::ReplaceSelection(std::string_view text)
{
    const std::size_t begin = SelectionBegin();
    const std::size_t removed = WideLengthWithCrLf(std::string_view(FText).substr(begin, SelectionEnd() - begin));
    const std::size_t added = WideLengthWithCrLf(text);
    if (added > removed && FLength - removed + added > FLimit) {
        MessageBeep(MB_OK);
        return;
    }
    Replace(begin, SelectionEnd(), text);
    FCaret = FAnchor = begin + text.size();
    Changed();
    EnsureCaretVisible();
    RaiseMemoSelectionChanged(FLink);
}

std::size_t TMemoBox::NextCharacter(std::size_t offset) const
{
    return offset >= FText.size() ? FText.size() : offset + SequenceLength(FText, offset);
}

std::size_t TMemoBox::PreviousCharacter(std::size_t offset) const
{
    if (offset == 0) {
        return 0;
    }
    std::size_t previous = offset - 1;
    while (previous > 0 && offset - previous < 4 && IsContinuation(static_cast<unsigned char>(FText[previous]))) {
        --previous;
    }
    return previous + SequenceLength(FText, previous) == offset ? previous : offset - 1;
}

std::size_t TMemoBox::OffsetOf(std::size_t position) const
{
    std::size_t units = 0;
    std::size_t at = 0;
    while (at < FText.size()) {
        const std::size_t length = SequenceLength(FText, at);
        const std::size_t next = units + (length == 4 || FText[at] == '\n' ? 2 : 1);
        if (next > position) {
            break;
        }
        units = next;
        at += length;
    }
    return at;
}

void TMemoBox::MeasureFont()
{
    HDC dc = GetDC(FWindow);
    HGDIOBJ old = SelectObject(dc, FFont != nullptr ? FFont : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(FWindow, dc);
    FLineHeight = std::max(1, static_cast<int>(metrics.tmHeight));
    FAverageWidth = std::max(1, static_cast<int>(metrics.tmAveCharWidth));
    std::fill(FWidths.begin(), FWidths.end(), -1);
}

int TMemoBox::Advance(wchar_t character)
{
    int& width = FWidths[static_cast<std::size_t>(character)];
    if (width < 0) {
        HDC dc = GetDC(FWindow);
        HGDIOBJ old = SelectObject(dc, FFont != nullptr ? FFont : GetStockObject(DEFAULT_GUI_FONT));
        SIZE size{};
        GetTextExtentPoint32W(dc, &character, 1, &size);
        SelectObject(dc, old);
        ReleaseDC(FWindow, dc);
        width = size.cx;
    }
    return width;
}

int TMemoBox::TextWidth() const
{
    RECT client;
    GetClientRect(FWindow, &client);
    // A margin of a pixel on the left, as an edit control keeps, and room for the caret on the right.
    return std::max(1, static_cast<int>(client.right) - 3);
}

int TMemoBox::VisibleRows() const
{
    RECT client;
    GetClientRect(FWindow, &client);
    return std::max(1, static_cast<int>(client.bottom) / FLineHeight);
}

TLineLayout TMemoBox::LayOut(std::size_t line)
{
    TLineLayout layout;
    const std::size_t begin = FStarts[line];
    const std::size_t end = LineEnd(line);
    const std::string_view text = std::string_view(FText).substr(0, end);
    for (std::size_t at = begin; at < end;) {
        const std::size_t length = SequenceLength(text, at);
        const char32_t point = CodePoint(text, at, length);
        const std::size_t before = layout.Characters.size();
        AppendUtf16(layout.Characters, point);
        layout.Bytes.insert(layout.Bytes.end(), layout.Characters.size() - before, at);
        at += length;
    }
    layout.Bytes.push_back(end);
    const std::size_t count = layout.Characters.size();
    layout.Advances.resize(count);
    for (std::size_t index = 0; index < count; ++index) {
        const wchar_t character = layout.Characters[index];
        if (character >= 0xD800 && character < 0xDC00 && index + 1 < count) {
            // A character beyond the basic plane: measured as the pair, drawn by its first half.
            HDC dc = GetDC(FWindow);
            HGDIOBJ old = SelectObject(dc, FFont != nullptr ? FFont : GetStockObject(DEFAULT_GUI_FONT));
            SIZE size{};
            GetTextExtentPoint32W(dc, &layout.Characters[index], 2, &size);
            SelectObject(dc, old);
            ReleaseDC(FWindow, dc);
            layout.Advances[index] = size.cx;
            layout.Advances[++index] = 0;
        } else {
            layout.Advances[index] = character == L'\t' ? 0 : Advance(character);
        }
    }
    // Word wrap: a row breaks after the last blank that fits, or within a word longer than a row.
    const int width = TextWidth();
    layout.X.resize(count + 1);
    layout.Rows.push_back(0);
    std::size_t rowStart = 0;
    std::size_t lastBreak = 0;
    int x = 0;
    for (std::size_t index = 0; index < count;) {
        const wchar_t character = layout.Characters[index];
        const int advance = character == L'\t' ? (x / TabWidth() + 1) * TabWidth() - x : layout.Advances[index];
        if (x + advance > width && index > rowStart && advance > 0) {
            std::size_t breakAt = lastBreak > rowStart ? lastBreak : index;
            if (layout.Characters[breakAt] >= 0xDC00 && layout.Characters[breakAt] < 0xE000 && breakAt > rowStart + 1) {
                --breakAt;
            }
            layout.Rows.push_back(breakAt);
            rowStart = breakAt;
            lastBreak = rowStart;
            index = breakAt;
            x = 0;
            continue;
        }
        layout.X[index] = x;
        if (character == L'\t') {
            layout.Advances[index] = advance;
        }
        x += advance;
        ++index;
        if (character == L' ' || character == L'\t') {
            lastBreak = index;
        }
    }
    layout.X[count] = x;
    return layout;
}

TRowPlace TMemoBox::RowsUp(TRowPlace place, std::size_t rows)
{
    while (rows > 0) {
        if (place.Row >= rows) {
            place.Row -= rows;
            return place;
        }
        rows -= place.Row;
        if (place.Line == 0) {
            place.Row = 0;
            return place;
        }
        --rows;
        --place.Line;
        place.Row = RowCount(place.Line) - 1;
    }
    return place;
}

TRowPlace TMemoBox::RowsDown(TRowPlace place, std::size_t rows)
{
    const TRowPlace last = LastTop();
    while (rows > 0 && place < last) {
        const std::size_t count = RowCount(place.Line);
        if (place.Row + rows < count) {
            place.Row += rows;
            break;
        }
        rows -= count - place.Row;
        ++place.Line;
        place.Row = 0;
    }
    return std::min(place, last);
}

// The top of the view that shows the text's last row at its bottom.
TRowPlace TMemoBox::LastTop()
{
    const std::size_t line = LineCount() - 1;
    return RowsUp({line, RowCount(line) - 1}, static_cast<std::size_t>(VisibleRows() - 1));
}

void TMemoBox::ScrollTo(TRowPlace top)
{
    top = std::min(top, LastTop());
    if (top != FTop) {
        FTop = top;
        InvalidateRect(FWindow, nullptr, FALSE);
    }
    UpdateScrollBar();
    UpdateCaret();
}

void TMemoBox::ScrollRows(long rows)
{
    ScrollTo(rows < 0 ? RowsUp(FTop, static_cast<std::size_t>(-rows)) : RowsDown(FTop, static_cast<std::size_t>(rows)));
}

void TMemoBox::ShowEnd()
{
    FTop = LastTop();
    InvalidateRect(FWindow, nullptr, FALSE);
    UpdateScrollBar();
    UpdateCaret();
}

// Where the character at offset is shown: its line and row, and its left edge in the row.
TRowPlace TMemoBox::PlaceOf(std::size_t offset, int* x)
{
    const std::size_t line = LineOf(offset);
    const TLineLayout layout = LayOut(line);
    const std::size_t index = static_cast<std::size_t>(
        std::lower_bound(layout.Bytes.begin(), layout.Bytes.end(), offset) - layout.Bytes.begin());
    if (x != nullptr) {
        *x = layout.X[index];
    }
    return {line, layout.RowOf(index)};
}

void TMemoBox::EnsureVisible(std::size_t offset)
{
    const TRowPlace caret = PlaceOf(offset);
    const auto rows = static_cast<std::size_t>(VisibleRows());
    if (caret < FTop) {
        ScrollTo(caret);
        return;
    }
    // Far below the view, the rows between need not be laid out.
    if (caret.Line > FTop.Line + rows || RowsDown(FTop, rows - 1) < caret) {
        ScrollTo(RowsUp(caret, rows - 1));
        return;
    }
    UpdateCaret();
}

std::size_t TMemoBox::OffsetInRow(TRowPlace place, int x)
{
    const TLineLayout layout = LayOut(place.Line);
    const std::size_t begin = layout.Rows[std::min(place.Row, layout.RowCount() - 1)];
    std::size_t end = layout.RowEnd(std::min(place.Row, layout.RowCount() - 1));
    // A row that wraps ends before its first character of the next row; the line's last ends at the
    // line's end.
    std::size_t index = begin;
    while (index < end && layout.X[index] + layout.Advances[index] / 2 < x) {
        ++index;
        while (index < end && layout.Advances[index] == 0 && layout.Characters[index] >= 0xDC00 &&
               layout.Characters[index] < 0xE000) {
            ++index;
        }
    }
    if (index == end && place.Row + 1 < layout.RowCount() && index > begin) {
        --index;
    }
    return layout.Bytes[index];
}

std::size_t TMemoBox::OffsetAt(POINT point)
{
    long row = point.y < 0 ? -1 - (-point.y - 1) / FLineHeight : point.y / FLineHeight;
    const TRowPlace place = row < 0 ? RowsUp(FTop, static_cast<std::size_t>(-row)) : [&] {
        // Rows below the text's end fall on its last row.
        TRowPlace at = FTop;
        while (row > 0) {
            const std::size_t count = RowCount(at.Line);
            if (at.Row + 1 < count) {
                ++at.Row;
            } else if (at.Line + 1 < LineCount()) {
                ++at.Line;
                at.Row = 0;
            } else {
                return TRowPlace{at.Line, count};
            }
            --row;
        }
        return at;
    }();
    if (place.Row >= RowCount(place.Line)) {
        return FText.size();
    }
    return OffsetInRow(place, point.x - 1);
}

void TMemoBox::UpdateScrollBar()
{
    const TRowPlace last = LastTop();
    const bool needed = last != TRowPlace{};
    if (needed != FScrollBarShown) {
        FScrollBarShown = needed;
        ShowScrollBar(FWindow, SB_VERT, needed ? TRUE : FALSE);
        // The width changed: the wrapping, and the end, change with it.
        InvalidateRect(FWindow, nullptr, FALSE);
        FTop = std::min(FTop, LastTop());
    }
    if (!needed) {
        return;
    }
    // The bar counts lines, each in kBarStepsPerLine steps for its first wrapped rows, so that a
    // text of one long line scrolls too.
    const int rows = VisibleRows();
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nPage = static_cast<UINT>(rows * kBarStepsPerLine);
    info.nMax = BarPosition(last) + static_cast<int>(info.nPage) - 1;
    info.nPos = BarPosition(FTop);
    SetScrollInfo(FWindow, SB_VERT, &info, TRUE);
}

void TMemoBox::UpdateCaret()
{
    if (!FFocused) {
        return;
    }
    int x = 0;
    const TRowPlace caret = PlaceOf(FCaret, &x);
    const auto rows = static_cast<std::size_t>(VisibleRows());
    long row = -1;
    if (!(caret < FTop) && caret.Line <= FTop.Line + rows) {
        TRowPlace at = FTop;
        for (long count = 0; count <= static_cast<long>(rows); ++count) {
            if (at == caret) {
                row = count;
                break;
            }
            const TRowPlace next =
                at.Row + 1 < RowCount(at.Line) ? TRowPlace{at.Line, at.Row + 1} : TRowPlace{at.Line + 1, 0};
            if (next.Line >= LineCount()) {
                break;
            }
            at = next;
        }
    }
    if (row < 0) {
        SetCaretPos(-100, -100);
    } else {
        SetCaretPos(x + 1, static_cast<int>(row) * FLineHeight);
    }
    NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, FWindow, OBJID_CARET, CHILDID_SELF);
}

void TMemoBox::Changed()
{
    // A shorter text may end above the view.
    FTop = std::min(FTop, LastTop());
    InvalidateRect(FWindow, nullptr, FALSE);
    UpdateScrollBar();
    RaiseMemoTextChanged(FLink);
}

std::pair<std::size_t, std::size_t> TMemoBox::VisibleSpan()
{
    TRowPlace at = FTop;
    TLineLayout layout = LayOut(at.Line);
    const std::size_t begin = layout.Bytes[layout.Rows[std::min(at.Row, layout.RowCount() - 1)]];
    for (int row = 1; row < VisibleRows(); ++row) {
        if (at.Row + 1 < layout.RowCount()) {
            ++at.Row;
        } else if (at.Line + 1 < LineCount()) {
            ++at.Line;
            at.Row = 0;
            layout = LayOut(at.Line);
        } else {
            break;
        }
    }
    return {begin, layout.Bytes[layout.RowEnd(std::min(at.Row, layout.RowCount() - 1))]};
}

std::vector<RECT> TMemoBox::RowRects(std::size_t begin, std::size_t end)
{
    std::vector<RECT> rects;
    RECT client;
    GetClientRect(FWindow, &client);
    TRowPlace place = FTop;
    for (int y = 0; y < client.bottom && place.Line < LineCount() && FStarts[place.Line] <= end;
         ++place.Line, place.Row = 0) {
        const TLineLayout layout = LayOut(place.Line);
        // A row's left edge of the character at index; its right end for the row's end.
        const auto xOf = [&layout](std::size_t index, std::size_t rowEnd) {
            return index == rowEnd && index > 0 && index < layout.Characters.size()
                       ? layout.X[index - 1] + layout.Advances[index - 1]
                       : layout.X[index];
        };
        for (; place.Row < layout.RowCount() && y < client.bottom; ++place.Row, y += FLineHeight) {
            const std::size_t first = layout.Rows[place.Row];
            const std::size_t last = layout.RowEnd(place.Row);
            const std::size_t from = std::max(begin, layout.Bytes[first]);
            const std::size_t to = std::min(end, layout.Bytes[last]);
            if (from > to || (from == to && begin != end)) {
                continue;
            }
            const auto index = [&layout](std::size_t offset) {
                return static_cast<std::size_t>(std::lower_bound(layout.Bytes.begin(), layout.Bytes.end(), offset) -
                                                layout.Bytes.begin());
            };
            const std::size_t fromIndex = std::min(std::max(index(from), first), last);
            const std::size_t toIndex = std::min(std::max(index(to), first), last);
            rects.push_back({xOf(fromIndex, last) + 1, y, xOf(toIndex, last) + 1, y + FLineHeight});
        }
    }
    return rects;
}

void TMemoBox::ShowMenu(LPARAM screenPoint)
{
    POINT point{static_cast<short>(LOWORD(screenPoint)), static_cast<short>(HIWORD(screenPoint))};
    if (screenPoint == -1) {
        // The keyboard's menu (Shift+F10, the menu key): at the caret, inside the box.
        RECT client;
        GetClientRect(FWindow, &client);
        point = {1, 0};
        if (FFocused) {
            GetCaretPos(&point);
        }
        point.x = std::clamp(point.x, 0L, client.right);
        point.y = std::clamp(point.y + FLineHeight, 0L, client.bottom);
        ClientToScreen(FWindow, &point);
    }
    const bool selected = FCaret != FAnchor;
    const bool writable = (GetWindowLongPtrW(FWindow, GWL_STYLE) & ES_READONLY) == 0;
    const auto state = [](bool can) { return MF_STRING | (can ? MF_ENABLED : MF_GRAYED); };
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, state(selected && writable), mcCut, kMenuCut);
    AppendMenuW(menu, state(selected), mcCopy, kMenuCopy);
    AppendMenuW(menu, state(writable && IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE), mcPaste, kMenuPaste);
    AppendMenuW(menu, state(selected && writable), mcDelete, kMenuDelete);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, state(!(FAnchor == 0 && FCaret == FText.size()) && !FText.empty()), mcSelectAll, kMenuSelectAll);
    const auto command =
        static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, 0, FWindow, nullptr));
    DestroyMenu(menu);
    switch (command) {
    case mcCut:
        SendMessageW(FWindow, WM_CUT, 0, 0);
        break;
    case mcCopy:
        SendMessageW(FWindow, WM_COPY, 0, 0);
        break;
    case mcPaste:
        SendMessageW(FWindow, WM_PASTE, 0, 0);
        break;
    case mcDelete:
        SendMessageW(FWindow, WM_CLEAR, 0, 0);
        break;
    case mcSelectAll:
        Select(0, FText.size());
        break;
    default:
        break;
    }
}

void TMemoBox::PlaceComposition()
{
    HIMC context = ImmGetContext(FWindow);
    if (context == nullptr) {
        return;
    }
    POINT caret{1, 0};
    GetCaretPos(&caret);
    COMPOSITIONFORM composition{};
    composition.dwStyle = CFS_POINT;
    composition.ptCurrentPos = caret;
    ImmSetCompositionWindow(context, &composition);
    CANDIDATEFORM candidates{};
    candidates.dwStyle = CFS_CANDIDATEPOS;
    candidates.ptCurrentPos = {caret.x, caret.y + FLineHeight};
    ImmSetCandidateWindow(context, &candidates);
    LOGFONTW font{};
    if (FFont != nullptr && GetObjectW(FFont, sizeof(font), &font) != 0) {
        ImmSetCompositionFontW(context, &font);
    }
    ImmReleaseContext(FWindow, context);
}

void TMemoBox::OnWheel(int delta)
{
    // As many rows a notch as the system's setting says, or a page for its page setting.
    UINT lines = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    FWheelRest += delta;
    const int notches = FWheelRest / WHEEL_DELTA;
    FWheelRest -= notches * WHEEL_DELTA;
    if (notches == 0 || lines == 0) {
        return;
    }
    const long rows = lines == WHEEL_PAGESCROLL ? VisibleRows() - 1 : static_cast<long>(std::min(lines, 1000U));
    ScrollRows(-notches * std::max(1L, rows));
}

bool TMemoBox::Append(std::string_view text)
{
    const bool separate = !FText.empty();
    const std::size_t length = FLength + (separate ? 2 : 0) + WideLengthWithCrLf(text);
    if (length > FLimit) {
        return false;
    }
    FLength = length;
    std::size_t at = FText.size();
    if (separate) {
        FText.reserve(FText.size() + 1 + text.size());
        FText += '\n';
        FStarts.push_back(++at);
    } else {
        FText.reserve(text.size());
    }
    FText.append(text);
    for (const char* found = static_cast<const char*>(std::memchr(FText.data() + at, '\n', FText.size() - at));
         found != nullptr;
         found = static_cast<const char*>(std::memchr(found + 1, '\n', FText.data() + FText.size() - found - 1))) {
        FStarts.push_back(static_cast<std::size_t>(found - FText.data()) + 1);
    }
    // The caret at the end of the new document, which is in view, as after an edit control's
    // replacement of its end.
    FCaret = FAnchor = FText.size();
    ShowEnd();
    RaiseMemoTextChanged(FLink);
    RaiseMemoSelectionChanged(FLink);
    return true;
}

void TMemoBox::MoveCaret(std::size_t offset, bool extend)
{
    FCaret = std::min(offset, FText.size());
    if (!extend) {
        FAnchor = FCaret;
    }
    InvalidateRect(FWindow, nullptr, FALSE);
    EnsureCaretVisible();
    RaiseMemoSelectionChanged(FLink);
}

void TMemoBox::MoveRows(long rows, bool extend)
{
    int x = 0;
    TRowPlace place = PlaceOf(FCaret, &x);
    if (rows < 0) {
        const TRowPlace up = RowsUp(place, static_cast<std::size_t>(-rows));
        if (up == place) {
            MoveCaret(0, extend);
            return;
        }
        place = up;
    } else {
        for (long count = 0; count < rows; ++count) {
            if (place.Row + 1 < RowCount(place.Line)) {
                ++place.Row;
            } else if (place.Line + 1 < LineCount()) {
                ++place.Line;
                place.Row = 0;
            } else {
                MoveCaret(FText.size(), extend);
                return;
            }
        }
    }
    MoveCaret(OffsetInRow(place, x), extend);
}

void TMemoBox::OnKeyDown(WPARAM key)
{
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool selected = FCaret != FAnchor;
    switch (key) {
    case VK_LEFT:
        if (control) {
            MoveCaret(MemoPreviousWord(FText, FCaret), shift);
        } else {
            MoveCaret(selected && !shift ? SelectionBegin() : PreviousCharacter(FCaret), shift);
        }
        break;
    case VK_RIGHT:
        if (control) {
            MoveCaret(MemoNextWord(FText, FCaret), shift);
        } else {
            MoveCaret(selected && !shift ? SelectionEnd() : NextCharacter(FCaret), shift);
        }
        break;
    case VK_APPS:
        ShowMenu(-1);
        break;
    case VK_F10:
        if (shift) {
            ShowMenu(-1);
        }
        break;
    case VK_UP:
        MoveRows(-1, shift);
        break;
    case VK_DOWN:
        MoveRows(1, shift);
        break;
    case VK_PRIOR:
        ScrollRows(-(VisibleRows() - 1));
        MoveRows(-(VisibleRows() - 1), shift);
        break;
    case VK_NEXT:
        ScrollRows(VisibleRows() - 1);
        MoveRows(VisibleRows() - 1, shift);
        break;
    case VK_HOME:
    case VK_END: {
        if (control) {
            MoveCaret(key == VK_HOME ? 0 : FText.size(), shift);
            break;
        }
        const TRowPlace place = PlaceOf(FCaret);
        const TLineLayout layout = LayOut(place.Line);
        std::size_t index = key == VK_HOME ? layout.Rows[place.Row] : layout.RowEnd(place.Row);
        if (key == VK_END && place.Row + 1 < layout.RowCount() && index > layout.Rows[place.Row]) {
            --index;
        }
        MoveCaret(layout.Bytes[index], shift);
        break;
    }
    case VK_DELETE:
        if (shift) {
            SendMessageW(FWindow, WM_CUT, 0, 0);
        } else if (selected) {
            ReplaceSelection({});
        } else if (FCaret < FText.size()) {
            FAnchor = NextCharacter(FCaret);
            ReplaceSelection({});
        }
        break;
    case VK_INSERT:
        if (control) {
            Copy();
        } else if (shift) {
            Paste();
        }
        break;
    case 'A':
        if (control) {
            FAnchor = 0;
            MoveCaret(FText.size(), true);
        }
        break;
    case 'C':
        if (control) {
            Copy();
        }
        break;
    case 'X':
        if (control) {
            SendMessageW(FWindow, WM_CUT, 0, 0);
        }
        break;
    case 'V':
        if (control) {
            Paste();
        }
        break;
    default:
        break;
    }
}

void TMemoBox::OnChar(wchar_t character)
{
    if (character == L'\b') {
        if (FCaret == FAnchor && FCaret > 0) {
            FAnchor = PreviousCharacter(FCaret);
        }
        ReplaceSelection({});
        return;
    }
    if (character == L'\r' || character == L'\n') {
        ReplaceSelection("\n");
        return;
    }
    if (character >= 0xD800 && character < 0xDC00) {
        FHighSurrogate = character;
        return;
    }
    if (character < L' ' && character != L'\t') {
        return; // the control keys' characters (Ctrl+A, ...) are handled as keys
    }
    std::wstring typed;
    if (character >= 0xDC00 && character < 0xE000 && FHighSurrogate != 0) {
        typed += FHighSurrogate;
    }
    FHighSurrogate = 0;
    typed += character;
    ReplaceSelection(Utf8WithLf(typed));
}

void TMemoBox::Copy()
{
    if (FCaret == FAnchor || !OpenClipboard(FWindow)) {
        return;
    }
    const std::wstring text =
        WideWithCrLf(std::string_view(FText).substr(SelectionBegin(), SelectionEnd() - SelectionBegin()));
    EmptyClipboard();
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t))) {
        auto* copy = static_cast<wchar_t*>(GlobalLock(memory));
        std::copy(text.c_str(), text.c_str() + text.size() + 1, copy);
        GlobalUnlock(memory);
        if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}

void TMemoBox::Paste()
{
    if (!OpenClipboard(FWindow)) {
        return;
    }
    std::wstring text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = wide;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    if (!MayTake(text.size())) {
        MessageBeep(MB_OK);
    } else if (!text.empty()) {
        ReplaceSelection(Utf8WithLf(text));
    }
}

void TMemoBox::Paint(HDC target)
{
    RECT client;
    GetClientRect(FWindow, &client);
    // Drawn off the screen first, so that a repaint does not flicker.
    HDC dc = CreateCompatibleDC(target);
    HBITMAP bitmap = CreateCompatibleBitmap(target, std::max(1L, client.right), std::max(1L, client.bottom));
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    const bool enabled = IsWindowEnabled(FWindow) != FALSE;
    FillRect(dc, &client, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    HGDIOBJ oldFont = SelectObject(dc, FFont != nullptr ? FFont : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    const std::size_t selectionBegin = SelectionBegin();
    const std::size_t selectionEnd = SelectionEnd();
    TRowPlace place = FTop;
    for (int y = 0; y < client.bottom && place.Line < LineCount(); ++place.Line, place.Row = 0) {
        const TLineLayout layout = LayOut(place.Line);
        for (; place.Row < layout.RowCount() && y < client.bottom; ++place.Row, y += FLineHeight) {
            const std::size_t end = layout.RowEnd(place.Row);
            std::size_t index = layout.Rows[place.Row];
            while (index < end) {
                // A run of characters without a TAB, all selected or all not.
                const bool selected = layout.Bytes[index] >= selectionBegin && layout.Bytes[index] < selectionEnd;
                std::size_t runEnd = index;
                while (runEnd < end && layout.Characters[runEnd] != L'\t' &&
                       (layout.Bytes[runEnd] >= selectionBegin && layout.Bytes[runEnd] < selectionEnd) == selected) {
                    ++runEnd;
                }
                if (runEnd == index) {
                    runEnd = index + 1; // a TAB: only its background
                }
                const int left = layout.X[index] + 1;
                const int right = (runEnd < layout.X.size() ? layout.X[runEnd] : layout.X.back()) + 1;
                const int runRight = runEnd == end ? layout.X[index] + 1 +
                                                         [&] {
                                                             int width = 0;
                                                             for (std::size_t at = index; at < runEnd; ++at) {
                                                                 width += layout.Advances[at];
                                                             }
                                                             return width;
                                                         }()
                                                   : right;
                if (selected && FFocused) {
                    RECT band{left, y, runRight, y + FLineHeight};
                    FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
                }
                if (layout.Characters[index] != L'\t') {
                    SetTextColor(dc, GetSysColor(!enabled               ? COLOR_GRAYTEXT
                                                 : selected && FFocused ? COLOR_HIGHLIGHTTEXT
                                                                        : COLOR_WINDOWTEXT));
                    std::vector<INT> advances(layout.Advances.begin() + static_cast<std::ptrdiff_t>(index),
                                              layout.Advances.begin() + static_cast<std::ptrdiff_t>(runEnd));
                    ExtTextOutW(dc, left, y, 0, nullptr, layout.Characters.data() + index,
                                static_cast<UINT>(runEnd - index), advances.data());
                }
                index = runEnd;
            }
        }
    }
    SelectObject(dc, oldFont);
    BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

LRESULT TMemoBox::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFONT:
        FFont = reinterpret_cast<HFONT>(wParam);
        MeasureFont();
        if (FFocused) {
            DestroyCaret();
            CreateCaret(FWindow, nullptr, 1, FLineHeight);
            ShowCaret(FWindow);
        }
        FTop = std::min(FTop, LastTop());
        UpdateScrollBar();
        UpdateCaret();
        if (LOWORD(lParam) != 0) {
            InvalidateRect(FWindow, nullptr, FALSE);
        }
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(FFont);
    case EM_SETTABSTOPS:
        FTabQuarters = wParam == 0 ? 32 : static_cast<int>(*reinterpret_cast<const DWORD*>(lParam));
        InvalidateRect(FWindow, nullptr, FALSE);
        return TRUE;
    case WM_SIZE:
        FTop = std::min(FTop, LastTop());
        UpdateScrollBar();
        UpdateCaret();
        InvalidateRect(FWindow, nullptr, FALSE);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(FWindow, &paint);
        Paint(dc);
        EndPaint(FWindow, &paint);
        return 0;
    }
    case WM_ENABLE:
        InvalidateRect(FWindow, nullptr, FALSE);
        return 0;
    case WM_SETFOCUS:
        FFocused = true;
        CreateCaret(FWindow, nullptr, 1, FLineHeight);
        UpdateCaret();
        ShowCaret(FWindow);
        InvalidateRect(FWindow, nullptr, FALSE);
        RaiseMemoFocus(FLink);
        return 0;
    case WM_KILLFOCUS:
        FFocused = false;
        DestroyCaret();
        InvalidateRect(FWindow, nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
        const auto* pending = reinterpret_cast<const MSG*>(lParam);
        // Enter makes a new line rather than reaching the window's dialog keys.
        if (pending != nullptr && pending->message == WM_KEYDOWN && pending->wParam == VK_RETURN) {
            code |= DLGC_WANTMESSAGE;
        }
        return code;
    }
    case WM_KEYDOWN:
        OnKeyDown(wParam);
        return 0;
    case WM_CHAR:
        OnChar(static_cast<wchar_t>(wParam));
        return 0;
    case WM_LBUTTONDOWN: {
        SetFocus(FWindow);
        SetCapture(FWindow);
        FSelecting = true;
        MoveCaret(OffsetAt({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}),
                  (wParam & MK_SHIFT) != 0);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (FSelecting) {
            const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            MoveCaret(OffsetAt(point), true);
            // Beyond the top or the bottom, the selection goes on growing while the button is held.
            RECT client;
            GetClientRect(FWindow, &client);
            if (point.y < 0 || point.y >= client.bottom) {
                SetTimer(FWindow, kAutoscrollTimer, kAutoscrollMilliseconds, nullptr);
            } else {
                KillTimer(FWindow, kAutoscrollTimer);
            }
        }
        return 0;
    case WM_TIMER:
        if (wParam == kAutoscrollTimer) {
            POINT point;
            GetCursorPos(&point);
            ScreenToClient(FWindow, &point);
            RECT client;
            GetClientRect(FWindow, &client);
            if (!FSelecting || (point.y >= 0 && point.y < client.bottom)) {
                KillTimer(FWindow, kAutoscrollTimer);
            } else {
                // A row a tick, more the farther the pointer is beyond the edge.
                MoveCaret(OffsetAt(point), true);
            }
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        if (FSelecting) {
            FSelecting = false;
            ReleaseCapture();
        }
        KillTimer(FWindow, kAutoscrollTimer);
        return 0;
    case WM_CAPTURECHANGED:
        FSelecting = false;
        KillTimer(FWindow, kAutoscrollTimer);
        return 0;
    case WM_CONTEXTMENU:
        ShowMenu(lParam);
        return 0;
    case WM_SYSKEYDOWN:
        // Shift+F10 comes as a system key.
        if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0) {
            ShowMenu(-1);
            return 0;
        }
        break;
    case WM_KEYUP:
        // The menu key's menu opened on its press; the system would open it again on its release.
        if (wParam == VK_APPS) {
            return 0;
        }
        break;
    case WM_IME_STARTCOMPOSITION:
        PlaceComposition();
        break;
    case WM_IME_COMPOSITION:
        if ((lParam & GCS_RESULTSTR) != 0) {
            // The composed text goes in as typed text does.
            std::wstring result;
            if (HIMC context = ImmGetContext(FWindow)) {
                const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
                if (bytes > 0) {
                    result.resize(static_cast<std::size_t>(bytes) / sizeof(wchar_t));
                    ImmGetCompositionStringW(context, GCS_RESULTSTR, result.data(), static_cast<DWORD>(bytes));
                }
                ImmReleaseContext(FWindow, context);
            }
            if (!result.empty()) {
                if (MayTake(result.size())) {
                    ReplaceSelection(Utf8WithLf(result));
                } else {
                    MessageBeep(MB_OK);
                }
            }
            PlaceComposition();
            return 0;
        }
        PlaceComposition();
        break;
    case WM_GETOBJECT:
        if (const LRESULT answer = AnswerMemoObject(FLink, wParam, lParam); answer != 0) {
            return answer;
        }
        break;
    case WM_LBUTTONDBLCLK: {
        // The word under the pointer: the run of characters that are no blank, TAB or line end.
        const std::size_t at = OffsetAt({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        const auto blank = [](char byte) { return byte == ' ' || byte == '\t' || byte == '\n'; };
        std::size_t begin = at;
        while (begin > 0 && !blank(FText[begin - 1])) {
            --begin;
        }
        std::size_t end = at;
        while (end < FText.size() && !blank(FText[end])) {
            ++end;
        }
        FAnchor = begin;
        MoveCaret(end, true);
        return 0;
    }
    case WM_MOUSEWHEEL:
        OnWheel(GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;
    case WM_VSCROLL: {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_ALL;
        GetScrollInfo(FWindow, SB_VERT, &info);
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            ScrollRows(-1);
            break;
        case SB_LINEDOWN:
            ScrollRows(1);
            break;
        case SB_PAGEUP:
            ScrollRows(-(VisibleRows() - 1));
            break;
        case SB_PAGEDOWN:
            ScrollRows(VisibleRows() - 1);
            break;
        case SB_TOP:
            ScrollTo({});
            break;
        case SB_BOTTOM:
            ShowEnd();
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            const auto position = static_cast<std::size_t>(std::max(0, info.nTrackPos));
            const std::size_t line = std::min(position / kBarStepsPerLine, LineCount() - 1);
            ScrollTo({line, std::min(position % kBarStepsPerLine, RowCount(line) - 1)});
            break;
        }
        default:
            break;
        }
        return 0;
    }
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            // The window's busy cursor, while a run lasts, comes first.
            if (SendMessageW(GetParent(FWindow), WM_SETCURSOR, wParam, lParam) == FALSE) {
                SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32513))); // IDC_IBEAM
            }
            return TRUE;
        }
        break;
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(FLength);
    case WM_GETTEXT: {
        if (wParam == 0) {
            return 0;
        }
        const std::wstring text = WideWithCrLf(FText);
        const std::size_t count = std::min(text.size(), static_cast<std::size_t>(wParam) - 1);
        auto* buffer = reinterpret_cast<wchar_t*>(lParam);
        std::copy_n(text.data(), count, buffer);
        buffer[count] = L'\0';
        return static_cast<LRESULT>(count);
    }
    case WM_SETTEXT: {
        // A text the box has no room for is refused, and the box keeps its own.
        const std::wstring_view wide = lParam != 0 ? reinterpret_cast<const wchar_t*>(lParam) : L"";
        if (!MayTake(wide.size())) {
            return FALSE;
        }
        const std::string text = Utf8WithLf(wide);
        if (WideLengthWithCrLf(text) > FLimit) {
            return FALSE;
        }
        FText.clear();
        FStarts.assign(1, 0);
        FLength = 0;
        FCaret = FAnchor = 0;
        FTop = {};
        Replace(0, 0, text);
        Changed();
        return TRUE;
    }
    case EM_GETSEL: {
        // No position passes kMemoTextLimit: each fits the DWORD it is given in.
        const auto begin = static_cast<DWORD>(PositionOf(SelectionBegin()));
        const auto end = static_cast<DWORD>(PositionOf(SelectionEnd()));
        if (wParam != 0) {
            *reinterpret_cast<DWORD*>(wParam) = begin;
        }
        if (lParam != 0) {
            *reinterpret_cast<DWORD*>(lParam) = end;
        }
        return MAKELRESULT(std::min<DWORD>(begin, 0xFFFF), std::min<DWORD>(end, 0xFFFF));
    }
    case EM_SETSEL: {
        // As an edit control: a start of -1 takes the selection away, an end of -1 is the text's end.
        const auto start = static_cast<long long>(static_cast<int>(wParam));
        const auto end = static_cast<long long>(static_cast<int>(lParam));
        if (start < 0) {
            FAnchor = FCaret;
        } else {
            FAnchor = OffsetOf(static_cast<std::size_t>(start));
            FCaret = end < 0 ? FText.size() : OffsetOf(static_cast<std::size_t>(end));
        }
        InvalidateRect(FWindow, nullptr, FALSE);
        UpdateCaret();
        RaiseMemoSelectionChanged(FLink);
        return 0;
    }
    case EM_REPLACESEL: {
        const std::wstring_view wide = reinterpret_cast<const wchar_t*>(lParam);
        if (MayTake(wide.size())) {
            ReplaceSelection(Utf8WithLf(wide));
        } else {
            MessageBeep(MB_OK);
        }
        return 0;
    }
    case EM_SETLIMITTEXT:
        // As an edit control's: 0 is the most there is. A text already longer stays.
        FLimit = wParam == 0 ? kMemoTextLimit : std::min(static_cast<std::size_t>(wParam), kMemoTextLimit);
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(FLimit);
    case EM_GETLINECOUNT:
        return static_cast<LRESULT>(LineCount());
    case WM_COPY:
        Copy();
        return 0;
    case WM_CUT:
        Copy();
        ReplaceSelection({});
        return 0;
    case WM_PASTE:
        Paste();
        return 0;
    case WM_CLEAR:
        ReplaceSelection({});
        return 0;
    default:
        break;
    }
    return DefWindowProcW(FWindow, message, wParam, lParam);
}

TMemoBox* BoxOf(HWND window)
{
    return reinterpret_cast<TMemoBox*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK MemoProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new TMemoBox(window)));
    }
    TMemoBox* box = BoxOf(window);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        delete box;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return box != nullptr ? box->Handle(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

const wchar_t* MemoClassName()
{
    static const bool registered = [] {
        WNDCLASSEXW memo{};
        memo.cbSize = sizeof(memo);
        memo.style = CS_DBLCLKS;
        memo.lpfnWndProc = MemoProc;
        memo.hInstance = GetModuleHandleW(nullptr);
        memo.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32513)); // IDC_IBEAM
        memo.lpszClassName = kMemoClass;
        return RegisterClassExW(&memo) != 0;
    }();
    return registered ? kMemoClass : nullptr;
}

std::size_t MemoTextLength(std::string_view text)
{
    return WideLengthWithCrLf(text);
}

void SetMemoAccessibleName(HWND memo, std::wstring name)
{
    if (TMemoBox* box = BoxOf(memo)) {
        box->SetAccessibleName(std::move(name));
    }
}

IUnknown* NewMemoAutomationProvider(HWND memo)
{
    TMemoBox* box = BoxOf(memo);
    return box != nullptr ? NewMemoProvider(box->Link()) : nullptr;
}

std::wstring MemoWideText(std::string_view text, std::size_t begin, std::size_t end, long long maxUnits)
{
    end = std::min(end, text.size());
    begin = std::min(begin, end);
    std::wstring wide;
    const auto limit = maxUnits < 0 ? static_cast<std::size_t>(-1) : static_cast<std::size_t>(maxUnits);
    wide.reserve(std::min(end - begin + (end - begin) / 16, limit));
    for (std::size_t at = begin; at < end && wide.size() < limit;) {
        const std::size_t length = SequenceLength(text, at);
        const char32_t point = CodePoint(text, at, length);
        if (point == U'\n') {
            wide += L'\r';
        }
        AppendUtf16(wide, point);
        at += length;
    }
    if (wide.size() > limit) {
        wide.resize(limit);
    }
    return wide;
}

std::size_t MemoNextCharacter(std::string_view text, std::size_t offset)
{
    return offset >= text.size() ? text.size() : offset + SequenceLength(text, offset);
}

std::size_t MemoPreviousCharacter(std::string_view text, std::size_t offset)
{
    if (offset == 0) {
        return 0;
    }
    offset = std::min(offset, text.size());
    std::size_t previous = offset - 1;
    while (previous > 0 && offset - previous < 4 && IsContinuation(static_cast<unsigned char>(text[previous]))) {
        --previous;
    }
    return previous + SequenceLength(text, previous) == offset ? previous : offset - 1;
}

namespace {

bool IsBlank(char byte)
{
    return byte == ' ' || byte == '\t';
}

} // namespace

std::size_t MemoNextWord(std::string_view text, std::size_t offset)
{
    if (offset >= text.size()) {
        return text.size();
    }
    if (text[offset] == '\n') {
        return offset + 1;
    }
    while (offset < text.size() && text[offset] != '\n' && !IsBlank(text[offset])) {
        ++offset;
    }
    while (offset < text.size() && IsBlank(text[offset])) {
        ++offset;
    }
    return offset;
}

std::size_t MemoPreviousWord(std::string_view text, std::size_t offset)
{
    offset = std::min(offset, text.size());
    if (offset == 0) {
        return 0;
    }
    if (text[offset - 1] == '\n') {
        return offset - 1;
    }
    while (offset > 0 && IsBlank(text[offset - 1])) {
        --offset;
    }
    while (offset > 0 && text[offset - 1] != '\n' && !IsBlank(text[offset - 1])) {
        --offset;
    }
    return offset;
}

bool AppendMemoText(HWND memo, std::string_view text)
{
    TMemoBox* box = BoxOf(memo);
    return box == nullptr || box->Append(text);
}

std::size_t MemoMemoryBytes(HWND memo)
{
    const TMemoBox* box = BoxOf(memo);
    return box != nullptr ? box->MemoryBytes() : 0;
}
