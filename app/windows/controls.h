#pragma once

// The window's own kinds of control on Windows and what the window reads of the desktop: the
// banner strip (TPanel) and its picture (TImage), the group boxes that pass their controls' reports
// on to the window, the window classes, and the desktop's message font.

#include <windows.h>

#include <string>
#include <string_view>

#include "layout.h"

inline constexpr wchar_t kFormClass[] = L"TForm1";
inline constexpr wchar_t kPanelClass[] = L"TPanel";
inline constexpr wchar_t kImageClass[] = L"TImage";
// The application icon in the program's resources.
inline constexpr wchar_t kIconResource[] = L"IDI_ICON1";

// The banner strip's property that hides its placeholder caption while it is set.
inline constexpr wchar_t kCaptionHiddenProperty[] = L"KorvalineCaptionHidden";

// The program's module, whose resources hold the icon and the banner.
HINSTANCE Instance();

// A window's text.
std::wstring WindowText(HWND window);

// Throws the system's last error, naming the call that failed.
void ThrowLastError(const char* what);

// Registers, once, the window's class with formProc as its window procedure, and the classes of
// the banner strip and of its picture.
void RegisterClasses(WNDPROC formProc);

// The subclass of every group box and check group: what its controls report goes on to the
// window, as if they were the window's own.
LRESULT CALLBACK GroupBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data);
bool IsGroupBoxKind(TControlKind kind);

// The desktop's message font at a resolution, as the system's own dialogs use it.
LOGFONTW DesktopFont(UINT dpi);

// The width of a text (UTF-8) in a font, in pixels.
double TextWidth(HDC dc, HFONT font, std::string_view text);
