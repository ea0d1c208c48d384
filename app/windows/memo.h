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
// EM_GETLINECOUNT, WM_COPY, WM_CUT, WM_PASTE and WM_GETDLGCODE.

#include <windows.h>

#include <cstddef>
#include <string_view>

// The window class of the box, registered on first use.
const wchar_t* MemoClassName();

// Adds text (UTF-8, lines ended by line feeds) after what the box holds, on a line of its own
// unless the box is empty, and shows the end of it. The box keeps one copy of the text.
void AppendMemoText(HWND memo, std::string_view text);

// The bytes the box holds for its text and its line index.
std::size_t MemoMemoryBytes(HWND memo);
