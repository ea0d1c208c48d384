// The Windows program: after the start-up (startup.h), the common controls, the one window, and
// the message loop until the window closes or the error box's Abort ends the program.

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "startup.h"
#include "trace.h"
#include "unit1.h"

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int showCommand)
{
    const std::vector<std::string> arguments = ProgramArguments();
    if (const std::optional<int> status = AnswerWithoutWindow(arguments)) {
        return *status;
    }
    // The scaling to the monitor's pixels per inch comes from the application manifest
    // (per monitor, version 2), as does version 6 of the common controls.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    // The banner's decoder and the open-file dialog are COM components of the system.
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
        return EXIT_FAILURE;
    }
    TraceFocusChanges();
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
