#include "appguard.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "utf16.h"

namespace {

TPrompts* CurrentPrompts = nullptr;

// The open-file dialog's list in the detail view: set once the dialog has made its list, which is
// after it reports that it is ready.
constexpr UINT kShowDetailView = WM_APP + 1;
constexpr WPARAM kDetailViewCommand = 0x702C; // the shell view's "Details"

UINT_PTR CALLBACK FileDialogHook(HWND hook, UINT message, WPARAM /*wParam*/, LPARAM lParam)
{
    if (message == WM_NOTIFY && reinterpret_cast<const OFNOTIFYW*>(lParam)->hdr.code == CDN_INITDONE) {
        PostMessageW(hook, kShowDetailView, 0, 0);
    } else if (message == kShowDetailView) {
        if (HWND view = FindWindowExW(GetParent(hook), nullptr, L"SHELLDLL_DefView", nullptr)) {
            SendMessageW(view, WM_COMMAND, kDetailViewCommand, 0);
        }
    }
    return 0;
}

int ButtonId(TErrorAnswer button)
{
    return button == eaAbort ? IDABORT : IDOK;
}

UINT IconStyle(TBoxIcon icon)
{
    switch (icon) {
    case biInformation:
        return MB_ICONINFORMATION;
    case biError:
        return MB_ICONERROR;
    case biNone:
        break;
    }
    return 0;
}

// A box with the OK button alone, as the system's message box.
void ShowMessageBox(HWND owner, const TBoxInfo& box)
{
    MessageBoxW(owner, WideFromUtf8(box.Text).c_str(), WideFromUtf8(box.Caption).c_str(), MB_OK | IconStyle(box.Icon));
}

} // namespace

std::optional<std::string> TPrompts::RunFileDialog(HWND owner, const std::string& lastName)
{
    // Long enough for any path the dialog can give, with its terminating null.
    std::wstring name(32768, L'\0');
    const std::wstring last = WideFromUtf8(lastName);
    std::copy(last.begin(), last.begin() + static_cast<std::ptrdiff_t>(std::min(last.size(), name.size() - 1)),
              name.begin());
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    // The filter text "*.csv;*.CSV" pairs no description with a pattern, so the dialog offers no
    // list of file types and lists files of every type: no filter at all.
    dialog.lpstrFilter = nullptr;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    // Resizable; a typed name of a file that does not exist is accepted; the process's current
    // folder stays where it is.
    dialog.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_ENABLEHOOK;
    dialog.lpfnHook = FileDialogHook;
    if (!GetOpenFileNameW(&dialog)) {
        return std::nullopt;
    }
    return Utf8FromWide(name.c_str());
}

void TPrompts::RunMessageBox(HWND owner, const std::string& text)
{
    ShowMessageBox(owner, MessageBoxInfo(text, false));
}

void TPrompts::RunInformationBox(HWND owner, const std::string& text)
{
    ShowMessageBox(owner, MessageBoxInfo(text, true));
}

TErrorAnswer TPrompts::RunErrorBox(HWND owner, const std::string& text)
{
    const TBoxInfo box = ErrorBoxInfo(text);
    const std::wstring caption = WideFromUtf8(box.Caption);
    const std::wstring content = WideFromUtf8(box.Text);
    const std::wstring note = WideFromUtf8(box.Note);
    std::vector<std::wstring> captions;
    std::vector<TASKDIALOG_BUTTON> buttons;
    for (TErrorAnswer button : box.Buttons) {
        captions.push_back(WideFromUtf8(ButtonCaption(button)));
    }
    for (std::size_t index = 0; index < box.Buttons.size(); ++index) {
        buttons.push_back({ButtonId(box.Buttons[index]), captions[index].c_str()});
    }
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof(config);
    config.hwndParent = owner;
    // Escape and the close box give IDCANCEL, the escape answer.
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pszWindowTitle = caption.c_str();
    config.pszMainIcon = TD_ERROR_ICON;
    config.pszContent = content.c_str();
    config.pszFooter = note.c_str();
    config.cButtons = static_cast<UINT>(buttons.size());
    config.pButtons = buttons.data();
    config.nDefaultButton = ButtonId(box.DefaultButton);
    int pressed = IDOK;
    if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr))) {
        // Without the task dialog: the message box, whose Cancel stands for Abort.
        pressed = MessageBoxW(owner, (content + L"\n\n" + note).c_str(), caption.c_str(), MB_OKCANCEL | MB_ICONERROR) ==
                          IDCANCEL
                      ? IDABORT
                      : IDOK;
    }
    for (TErrorAnswer button : box.Buttons) {
        if (pressed == ButtonId(button)) {
            return button;
        }
    }
    return box.EscapeAnswer;
}

TPrompts& Prompts()
{
    static TPrompts modal;
    return CurrentPrompts != nullptr ? *CurrentPrompts : modal;
}

void SetPrompts(TPrompts* value)
{
    CurrentPrompts = value;
}

TErrorAnswer RunGuarded(HWND owner, const std::function<void()>& handler,
                        const std::function<void(const std::string& text)>& shown)
{
    const TErrorAnswer answer = RunGuarded(handler, [owner, &shown](const std::string& text) {
        shown(text);
        return Prompts().RunErrorBox(owner, text);
    });
    if (answer == eaAbort) {
        PostQuitMessage(EXIT_FAILURE);
    }
    return answer;
}
