// Start-up on Windows: the common controls, the one window, and the message loop until the window
// closes or the error box's Abort ends the program. "--version" shows the version in a message box
// instead (the program has no console to print it on).

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "unit1.h"

namespace {

// The same line that the other programs print for --version.
constexpr wchar_t kVersionText[] = L"" KORVALINE_PROGRAM_NAME " " KORVALINE_VERSION;

// The program's arguments in UTF-8, read in UTF-16 whatever the ANSI code page.
std::vector<std::string> ProgramArguments()
{
    std::vector<std::string> arguments;
    int count = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int index = 1; index < count; ++index) {
            arguments.push_back(Utf8FromWide(wide[index]));
        }
        LocalFree(wide);
    }
    return arguments;
}

// The box's text for the end-to-end tests, which cannot read a message box; only when
// KORVALINE_TEST_TRACE names a file, as the window's own trace.
void TraceVersionBox()
{
    const wchar_t* path = _wgetenv(L"KORVALINE_TEST_TRACE");
    if (path == nullptr || *path == L'\0') {
        return;
    }
    if (std::FILE* file = _wfopen(path, L"ab")) {
        const std::string line = "version box: " + Utf8FromWide(kVersionText) + '\n';
        std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int showCommand)
{
    const std::vector<std::string> arguments = ProgramArguments();
    if (std::find(arguments.begin(), arguments.end(), "--version") != arguments.end()) {
        TraceVersionBox();
        MessageBoxW(nullptr, kVersionText, WideFromUtf8(SFormCaption).c_str(), MB_OK | MB_ICONINFORMATION);
        return EXIT_SUCCESS;
    }
    // The scaling to the monitor's pixels per inch comes from the application manifest
    // (per monitor, version 2), as does version 6 of the common controls.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    // The banner's decoder and the open-file dialog are COM components of the system.
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
        return EXIT_FAILURE;
    }
    int exitCode = EXIT_SUCCESS;
    try {
        TForm1 Form1;
        ShowWindow(Form1.Handle(), showCommand);
        UpdateWindow(Form1.Handle());
        // A file given to the program (dropped on the .exe or its shortcut, "Open with") is chosen
        // as if dropped on the window.
        if (const std::vector<std::string> paths = PathArguments(arguments); !paths.empty()) {
            Form1.DropFiles(paths);
        }
        MSG message;
        BOOL got;
        while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
            if (got == -1) {
                exitCode = EXIT_FAILURE;
                break;
            }
            // Tab, Shift+Tab and the arrow keys move the focus between the controls, as in a
            // dialog; Enter and Escape press no button.
            if (!IsDialogMessageW(Form1.Handle(), &message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
        if (got == 0) {
            exitCode = static_cast<int>(message.wParam);
        }
    } catch (const std::exception& error) {
        // The window could not be made: nothing to show it in but a message box.
        MessageBoxW(nullptr, WideFromUtf8(error.what()).c_str(), L"Error", MB_OK | MB_ICONERROR);
        exitCode = EXIT_FAILURE;
    }
    CoUninitialize();
    return exitCode;
}
