#pragma once

// Memo1 on Windows: a multi-line text box made for device documents of many megabytes.
//
// The system's edit controls keep the whole text laid out: given a document of tens of megabytes
// they take minutes (bench/README.md has the figures). This box keeps the text once, as UTF-8 with
// line feeds, and an index of where each line starts; it lays out and draws only the lines in view,
// wrapped at the box's width, as a text editor does. It shows and gives back each line feed as
// CR LF: its window text, its selection positions and the clipboard are those of the text with
// CR LF, as an edit control's are.
//
// It is a child window of its own class, placed and sized from outside like any other control, and
// answers the edit control's messages that the window and the dialog keys use: WM_SETFONT,
// WM_GETTEXT, WM_GETTEXTLENGTH, WM_SETTEXT, EM_SETSEL, EM_GETSEL, EM_REPLACESEL, EM_SETTABSTOPS,
// EM_GETLINECOUNT, EM_SETLIMITTEXT, EM_GETLIMITTEXT, WM_COPY, WM_CUT, WM_PASTE and WM_GETDLGCODE.
//
// It behaves as the system's text boxes where users notice: the right-click menu (also on Shift+F10
// and the menu key), Ctrl+Left and Ctrl+Right by words (with Shift, selecting), the wheel by the
// system's lines per notch, scrolling on while the mouse selects beyond its edge, and an input
// method's composition at the caret. For assistive technology it answers WM_GETOBJECT with a UI
// Automation provider and an MSAA object (memoaccess.h) and raises their events.

#include <windows.h>

#include <unknwn.h>

#include <climits>
#include <cstddef>
#include <string>
#include <string_view>

// The most characters the box holds (UTF-16 units of its text with CR LF): its positions go out
// and come in as an edit control's, in 32-bit counts (EM_GETSEL, EM_SETSEL, where -1 is the end).
// EM_SETLIMITTEXT lowers the limit; a typed or pasted text that would pass it is refused with a
// beep, and nothing of it is taken.
inline constexpr std::size_t kMemoTextLimit = INT_MAX;

// The window class of the box, registered on first use.
const wchar_t* MemoClassName();

// The characters that text (UTF-8, lines ended by line feeds) takes in the box.
std::size_t MemoTextLength(std::string_view text);

// Adds text (UTF-8, lines ended by line feeds) after what the box holds, on a line of its own
// unless the box is empty, and shows the end of it. The box keeps one copy of the text. Returns
// false, and leaves the box as it was, when the box would then hold more than its limit.
[[nodiscard]] bool AppendMemoText(HWND memo, std::string_view text);

// The name the box gives assistive technology.
void SetMemoAccessibleName(HWND memo, std::wstring name);

// A new reference to the box's UI Automation provider (IRawElementProviderSimple), as the system
// is given it on WM_GETOBJECT; for a caller in the same program. Null for another window.
IUnknown* NewMemoAutomationProvider(HWND memo);

// The bytes the box holds for its text and its line index.
std::size_t MemoMemoryBytes(HWND memo);
