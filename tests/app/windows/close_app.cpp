// Asks a program's top-level windows to close as Restart Manager asks them when an installer must
// replace or remove the program's files: WM_QUERYENDSESSION, then WM_ENDSESSION, both with
// ENDSESSION_CLOSEAPP. Prints each window's answer to the query, one "answer=<n>" line each.
//   close_app.exe <window title>
// Exits 1 when no window has that title.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Search
{
    const wchar_t* Title;
    std::vector<HWND> Windows;
};

BOOL CALLBACK Collect(HWND window, LPARAM parameter)
{
    auto& search = *reinterpret_cast<Search*>(parameter);
    wchar_t title[256];
    if (GetWindowTextW(window, title, 256) > 0 && wcscmp(title, search.Title) == 0) {
        search.Windows.push_back(window);
    }
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t* argv[])
{
    if (argc != 2) {
        std::fputs("usage: close_app.exe <window title>\n", stderr);
        return EXIT_FAILURE;
    }
    Search search{argv[1], {}};
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&search));
    if (search.Windows.empty()) {
        std::fputs("no window of that title\n", stderr);
        return EXIT_FAILURE;
    }
    for (HWND window : search.Windows) {
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP, SMTO_ABORTIFHUNG, 5000, &answer);
        std::printf("answer=%u\n", static_cast<unsigned>(answer));
        SendMessageTimeoutW(window, WM_ENDSESSION, answer != 0 ? TRUE : FALSE, ENDSESSION_CLOSEAPP, SMTO_ABORTIFHUNG,
                            5000, nullptr);
    }
    return EXIT_SUCCESS;
}
