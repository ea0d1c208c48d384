/*
 * Appends text to the file that an environment variable names, opening and closing it on each call
 * so that the lines reach the file at once; the focus hook writes through the same function.
 */
#include "trace.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "utf16.h"

namespace {

constexpr wchar_t kTraceVariable[] = L"KORVALINE_TEST_TRACE";

const wchar_t* TracePath()
{
    const wchar_t* path = _wgetenv(kTraceVariable);
    return path != nullptr && *path != L'\0' ? path : nullptr;
}

LRESULT CALLBACK FocusHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_SETFOCUS && wParam != 0) {
        const auto window = reinterpret_cast<HWND>(wParam);
        wchar_t className[64] = L"";
        GetClassNameW(window, className, static_cast<int>(std::size(className)));
        // One extra place for the terminator; the resize then trims to the count copied, so "Run"
        // takes 4 characters and ends as 3.
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
        AppendTestTrace("focus: " + Utf8FromWide(className) + ' ' + Utf8FromWide(text) + '\n');
    }
    // A nonzero result would block the focus change, so the next hook's answer is passed on.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

bool TestTraceWanted()
{
    return TracePath() != nullptr;
}

void AppendTestTrace(std::string_view lines)
{
    const wchar_t* path = TracePath();
    if (path == nullptr) {
        return;
    }
    // Binary mode keeps '\n' one byte; if opening fails, the lines are dropped silently.
    if (std::FILE* file = _wfopen(path, L"ab")) {
        std::fwrite(lines.data(), 1, lines.size(), file);
        std::fclose(file);
    }
}

void TraceFocusChanges()
{
    if (TestTraceWanted()) {
        // For the life of the thread: a program with a trace is a test's, and ends with its window.
        SetWindowsHookExW(WH_CBT, FocusHook, nullptr, GetCurrentThreadId());
    }
}
