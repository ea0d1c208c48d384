#include "unit1.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "accessibility.h"
#include "accessible.h"
#include "controls.h"
#include "fileio.h"
#include "memo.h"
#include "runjob.h"
#include "selection.h"
#include "trace.h"

namespace {

// Child identifiers start above IDOK and IDCANCEL: the message loop's dialog keys send those for
// Enter and Escape, and neither push button is the window's default or cancel button.
constexpr int kFirstControlId = 100;

} // namespace

TForm1::TForm1()
{
    RegisterClasses(WindowProc);
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    // Created at the layout's size; ApplyScale sizes it for the monitor it opens on.
    // Files dropped anywhere on the window come to it (WM_DROPFILES).
    FHandle =
        CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES, kFormClass, WideFromUtf8(SFormCaption).c_str(), style,
                        kFormLeft, kFormTop, kClientWidth, kClientHeight, nullptr, nullptr, Instance(), this);
    if (FHandle == nullptr) {
        ThrowLastError("CreateWindowExW");
    }
    CreateControls();
    Guarded([this] { FormCreate(FHandle); });
    ApplyScale(GetDpiForWindow(FHandle), nullptr);
}

TForm1::~TForm1()
{
    // Closing the window has destroyed it already.
    if (FHandle != nullptr && IsWindow(FHandle)) {
        // Detaches the object first. The messages that DestroyWindow sends then go to the default
        // procedure and not to a form being taken apart, and no quit message is posted from here.
        SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
        DestroyWindow(FHandle);
    }
    // Deleted after the window, since its controls draw with these fonts without owning them.
    for (HFONT font : {FFont, FSeparatorFont}) {
        if (font != nullptr) {
            DeleteObject(font);
        }
    }
    for (HICON icon : {FIcon, FSmallIcon}) {
        if (icon != nullptr) {
            DestroyIcon(icon);
        }
    }
}

void TForm1::CreateControls()
{
    int id = kFirstControlId;
    for (const TControlInfo& layout : kControls) {
        const HWND parent = layout.Parent.empty() ? FHandle : Find(layout.Parent).Handle;
        const std::wstring text = WideFromUtf8(layout.Text);
        DWORD style = WS_CHILD | WS_VISIBLE;
        DWORD exStyle = 0;
        // Without WS_TABSTOP the dialog manager's Tab passes the control over; the mouse still
        // focuses it.
        const DWORD tabStop = layout.TabStop ? WS_TABSTOP : 0;
        const wchar_t* windowClass = L"STATIC";
        switch (layout.Kind) {
        case ctPanel:
            windowClass = kPanelClass;
            style |= WS_CLIPCHILDREN;
            break;
        case ctPicture:
            windowClass = kImageClass;
            break;
        case ctButton:
            windowClass = L"BUTTON";
            style |= tabStop | BS_PUSHBUTTON;
            break;
        case ctEdit:
            windowClass = L"EDIT";
            // A read-only edit keeps the text's colour, and its text can be selected and copied with
            // the mouse.
            style |= tabStop | ES_AUTOHSCROLL;
            exStyle |= WS_EX_CLIENTEDGE;
            style |= layout.ReadOnly ? ES_READONLY : 0;
            style |= layout.DigitsOnly ? ES_NUMBER : 0;
            break;
        case ctLabel:
            style |= SS_LEFT | SS_NOPREFIX;
            break;
        case ctComboBox:
            windowClass = WC_COMBOBOXW;
            style |= tabStop | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL;
            break;
        case ctGroupBox:
        case ctCheckGroup:
            windowClass = L"BUTTON";
            style |= BS_GROUPBOX | WS_CLIPCHILDREN;
            exStyle |= WS_EX_CONTROLPARENT;
            break;
        case ctCheckBox:
            windowClass = L"BUTTON";
            style |= tabStop | BS_AUTOCHECKBOX | BS_LEFTTEXT;
            break;
        case ctMemo:
            // Multi-line, Enter makes a new line; word wrap, so no horizontal scrolling; the memo
            // shows its vertical scroll bar only when the text needs it.
            windowClass = MemoClassName();
            style |= tabStop | ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL;
            exStyle |= WS_EX_CLIENTEDGE;
            break;
        }
        style |= layout.Enabled ? 0 : WS_DISABLED;
        TControl control;
        control.Layout = &layout;
        control.Handle = CreateWindowExW(exStyle, windowClass, text.c_str(), style, 0, 0, 0, 0, parent,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), Instance(), nullptr);
        if (control.Handle == nullptr) {
            ThrowLastError("CreateWindowExW");
        }
        if (IsGroupBoxKind(layout.Kind)) {
            SetWindowSubclass(control.Handle, GroupBoxProc, 0, 0);
        }
        if (layout.Kind == ctCheckBox) {
            SendMessageW(control.Handle, BM_SETCHECK, layout.Checked ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        if (layout.Kind == ctCheckGroup) {
            for (const ImportKindInfo& kind : kImportKinds) {
                HWND item =
                    CreateWindowExW(0, L"BUTTON", WideFromUtf8(kind.Caption).c_str(),
                                    WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 0, 0, 0, control.Handle,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), Instance(), nullptr);
                if (item == nullptr) {
                    ThrowLastError("CreateWindowExW");
                }
                control.Items.push_back(item);
            }
        }
        if (layout.Kind == ctComboBox) {
            for (std::string_view item : kInstanceItems) {
                SendMessageW(control.Handle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFromUtf8(item).c_str()));
            }
            SendMessageW(control.Handle, CB_SETCURSEL, kInitialInstanceIndex, 0);
        }
        if (std::find(std::begin(kOctetBoxes), std::end(kOctetBoxes), layout.Name) != std::end(kOctetBoxes)) {
            SetWindowSubclass(control.Handle, OctetProc, 0, reinterpret_cast<DWORD_PTR>(this));
        }
        FControls.emplace(layout.Name, std::move(control));
    }
    // The keyboard focus follows the order of the window's children: put them in the tab order.
    HWND previous = HWND_TOP;
    for (std::string_view name : kTabOrder) {
        const HWND handle = Find(name).Handle;
        SetWindowPos(handle, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = handle;
    }
    DescribeControls();
}

void TForm1::DescribeControls()
{
    std::vector<std::string_view> placed;
    for (const TAccessibleInfo& info : kAccessibleNames) {
        const HWND control = Find(info.Control).Handle;
        // Each label directly before the control it names in the window's order, where the
        // system's proxies look for an edit's name; labels take no focus, so the tab order stays.
        // A label that names a row of controls (the octet boxes) stands before the first.
        if (!info.LabelledBy.empty() && Find(info.LabelledBy).Layout->Kind == ctLabel &&
            std::find(placed.begin(), placed.end(), info.LabelledBy) == placed.end()) {
            placed.push_back(info.LabelledBy);
            const HWND label = Find(info.LabelledBy).Handle;
            const HWND before = GetWindow(control, GW_HWNDPREV);
            if (before != label) {
                SetWindowPos(label, before != nullptr ? before : HWND_TOP, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            }
        }
        const std::wstring name = WideFromUtf8(info.Name);
        if (info.Control == kMemoName) {
            SetMemoAccessibleName(control, name);
            continue;
        }
        TAccessibleFacts facts{name, WideFromUtf8(info.Description), std::nullopt};
        // The roles the system's proxies give these kinds of control, for the systems whose
        // proxies know none of them.
        const TControlKind kind = Find(info.Control).Layout->Kind;
        if (kind == ctPicture) {
            facts.Role = ROLE_SYSTEM_GRAPHIC;
        } else if (IsGroupBoxKind(kind)) {
            facts.Role = ROLE_SYSTEM_GROUPING;
        } else if (kind == ctComboBox) {
            facts.Role = ROLE_SYSTEM_COMBOBOX;
            facts.TextIsValue = true;
        }
        if (kind == ctComboBox) {
            // The focus is in the drop-down's field, which a screen reader names too.
            COMBOBOXINFO combo{};
            combo.cbSize = sizeof(combo);
            if (GetComboBoxInfo(control, &combo) && combo.hwndItem != nullptr) {
                SetAccessibleFacts(combo.hwndItem, {facts.Name, facts.Description, std::nullopt});
            }
        }
        SetAccessibleFacts(control, std::move(facts));
    }
    // Every control that takes the focus, from Tab or only from the mouse, brings itself into view
    // when it gets it.
    const auto follow = [this](HWND control) {
        SetWindowSubclass(control, FocusProc, 0, reinterpret_cast<DWORD_PTR>(this));
    };
    for (const auto& [name, control] : FControls) {
        if ((GetWindowLongPtrW(control.Handle, GWL_STYLE) & WS_TABSTOP) != 0 || !control.Layout->TabStop) {
            follow(control.Handle);
        }
        for (HWND item : control.Items) {
            follow(item);
        }
        if (control.Layout->Kind == ctComboBox) {
            COMBOBOXINFO combo{};
            combo.cbSize = sizeof(combo);
            if (GetComboBoxInfo(control.Handle, &combo) && combo.hwndItem != nullptr) {
                follow(combo.hwndItem);
            }
        }
    }
}

LRESULT CALLBACK TForm1::FocusProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                                   DWORD_PTR form)
{
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, FocusProc, 0);
    }
    const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    if (message == WM_SETFOCUS) {
        // The keys, the dialog manager and the mouse all end here.
        auto* self = reinterpret_cast<TForm1*>(form);
        const HWND parent = GetParent(window);
        self->ScrollIntoView(self->ControlName(parent) == "ComboBox1" ? parent : window);
    }
    return result;
}

// Throws on an unknown name, so a misspelt one shows up at once and does not become a message to a
// null window. The reference stays valid while the map lives, as its entries do not move.
const TForm1::TControl& TForm1::Find(std::string_view name) const
{
    const auto found = FControls.find(name);
    if (found == FControls.end()) {
        throw std::logic_error("the window has no control " + std::string(name));
    }
    return found->second;
}

HWND TForm1::ControlHandle(std::string_view name) const
{
    return Find(name).Handle;
}

// An index out of range throws from at. A negative one is caught as well, because the cast makes
// it a huge number.
HWND TForm1::CheckItem(std::string_view checkGroup, int index) const
{
    return Find(checkGroup).Items.at(static_cast<std::size_t>(index));
}

void TForm1::Guarded(const std::function<void()>& handler)
{
    if (RunGuarded(FHandle, handler, [this](const std::string& text) { TraceState("error box: " + text); }) ==
        eaAbort) {
        FAborted = true;
    }
    TraceState("handler done");
}

void TForm1::TraceState(std::string_view event) const
{
    if (!TestTraceWanted()) {
        return;
    }
    std::string lines = std::string(event) + '\n';
    for (const char* name : {"Edit1", "Edit2", "Edit5"}) {
        lines += std::string(name) + '=' + Text(name) + '\n';
    }
    // Where the window and "Run" lie on the screen, and the monitor's work area: left, top, right,
    // bottom in screen pixels.
    const auto rectText = [](const RECT& rect) {
        return std::to_string(rect.left) + ',' + std::to_string(rect.top) + ',' + std::to_string(rect.right) + ',' +
               std::to_string(rect.bottom);
    };
    RECT window;
    RECT run;
    GetWindowRect(FHandle, &window);
    GetWindowRect(Find("Button1").Handle, &run);
    MONITORINFO monitorInfo{};
    monitorInfo.cbSize = sizeof(monitorInfo);
    GetMonitorInfoW(MonitorFromWindow(FHandle, MONITOR_DEFAULTTONEAREST), &monitorInfo);
    lines += "Window=" + rectText(window) + "\nRun=" + rectText(run) + "\nWorkArea=" + rectText(monitorInfo.rcWork) +
             "\nDpi=" + std::to_string(FDpi) + '\n';
    AppendTestTrace(lines);
}

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The first message to carry the pointer given to CreateWindowExW. The handle is stored here
    // because further messages arrive before that call returns and may need FHandle.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* form = static_cast<TForm1*>(create->lpCreateParams);
        form->FHandle = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // There is no form yet for messages sent before WM_NCCREATE, and none any more once the
    // destructor has cleared the pointer. Without controls the handlers would fail in Find.
    if (form == nullptr || form->FControls.empty()) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return form->HandleMessage(message, wParam, lParam);
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (lParam != 0) {
            OnCommand(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
        }
        return 0;
    case WM_SIZE:
        LayoutControls();
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (lParam == 0) {
            OnScroll(message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
            return 0;
        }
        return DefWindowProcW(FHandle, message, wParam, lParam);
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
        // Labels, check boxes and the disabled and read-only edits on the window's background.
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        SetTextColor(reinterpret_cast<HDC>(wParam),
                     GetSysColor(IsWindowEnabled(reinterpret_cast<HWND>(lParam)) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_DROPFILES: {
        const auto drop = reinterpret_cast<HDROP>(wParam);
        std::vector<std::string> paths(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0));
        for (UINT index = 0; index < paths.size(); ++index) {
            std::wstring path(DragQueryFileW(drop, index, nullptr, 0) + 1, L'\0');
            path.resize(DragQueryFileW(drop, index, path.data(), static_cast<UINT>(path.size())));
            paths[index] = Utf8FromWide(path);
        }
        DragFinish(drop);
        DropFiles(paths);
        return 0;
    }
    case WM_DPICHANGED:
        ApplyScale(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_SETCURSOR:
        if (FBusy) {
            SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514))); // IDC_WAIT
            return TRUE;
        }
        return DefWindowProcW(FHandle, message, wParam, lParam);
    case kRunReport:
        ShowRunReport(*this, *reinterpret_cast<TRunReport*>(lParam));
        return 0;
    case WM_NEXTDLGCTL: {
        // The dialog keys' Tab and Shift+Tab, and a multi-line edit's Tab.
        HWND next = LOWORD(lParam) != 0 ? reinterpret_cast<HWND>(wParam)
                                        : GetNextDlgTabItem(FHandle, GetFocus(), wParam != 0 ? TRUE : FALSE);
        if (next != nullptr) {
            ScrollIntoView(next);
            SetFocus(next);
            if ((SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0) {
                SendMessageW(next, EM_SETSEL, 0, -1);
            }
        }
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus != nullptr && IsChild(FHandle, focus)) {
                SetPropW(FHandle, L"Focus", focus);
            }
            return 0;
        }
        [[fallthrough]];
    case WM_SETFOCUS: {
        auto* focus = static_cast<HWND>(GetPropW(FHandle, L"Focus"));
        if (focus == nullptr || !IsWindow(focus) || !IsWindowEnabled(focus)) {
            focus = GetNextDlgTabItem(FHandle, nullptr, FALSE);
        }
        if (focus != nullptr) {
            SetFocus(focus);
        }
        return 0;
    }
    case WM_ENDSESSION:
        // Restart Manager asks with ENDSESSION_CLOSEAPP when an installer must replace or remove
        // the program's files (the user chose to close the applications): the window closes as
        // its close box closes it. Every run has saved its document already.
        if (wParam != FALSE && (static_cast<DWORD>(lParam) & ENDSESSION_CLOSEAPP) != 0) {
            PostMessageW(FHandle, WM_CLOSE, 0, 0);
        }
        return 0;
    case WM_DESTROY:
        RemovePropW(FHandle, L"Focus");
        PostQuitMessage(FAborted ? EXIT_FAILURE : EXIT_SUCCESS);
        return 0;
    default:
        return DefWindowProcW(FHandle, message, wParam, lParam);
    }
}

void TForm1::OnCommand(HWND control, int code)
{
    if (control == Find("Button1").Handle && code == BN_CLICKED) {
        Guarded([this, control] { Button1Click(control); });
        return;
    }
    if (control == Find("Button2").Handle && code == BN_CLICKED) {
        Guarded([this, control] { Button2Click(control); });
        return;
    }
    const HWND combo = Find("ComboBox1").Handle;
    if (control == combo && code == CBN_SELCHANGE) {
        FInstanceIndex = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
        return;
    }
    if (control == combo && code == CBN_EDITCHANGE) {
        // Typing into the field leaves no item selected.
        FInstanceIndex = -1;
        return;
    }
    for (std::size_t category = 0; category < kCategoryCount; ++category) {
        if (control == Find(kCategories[category].CheckBoxName).Handle && code == BN_CLICKED) {
            const THandler handler = kCategoryHandlers[category];
            Guarded([this, handler, control] { (this->*handler)(control); });
            return;
        }
    }
}

LRESULT CALLBACK TForm1::OctetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                                   DWORD_PTR form)
{
    auto* self = reinterpret_cast<TForm1*>(form);
    switch (message) {
    case WM_CHAR:
        if (wParam == L'.') {
            // Not refused with the digits-only box's balloon: the focus goes on to the next box.
            const std::string_view next = NextOctetBox(self->ControlName(window));
            if (!next.empty()) {
                const HWND box = self->Find(next).Handle;
                SetFocus(box);
                SendMessageW(box, EM_SETSEL, 0, -1);
            }
            return 0;
        }
        break;
    case WM_PASTE:
        // Ctrl+V and the context menu's Paste both come here.
        if (OpenClipboard(window)) {
            std::string text;
            if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
                if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
                    // No address is that long; the box takes such a paste as it takes any.
                    const std::wstring_view pasted = wide;
                    text = pasted.size() <= kMaxConvertedSize ? Utf8FromWide(pasted) : std::string();
                    GlobalUnlock(data);
                }
            }
            CloseClipboard();
            if (PasteIntoOctetBoxes(*self, text)) {
                return 0;
            }
        }
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(window, OctetProc, 0);
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

std::string_view TForm1::ControlName(HWND control) const
{
    for (const auto& [name, found] : FControls) {
        if (found.Handle == control) {
            return name;
        }
    }
    return {};
}

void TForm1::FormCreate(HWND /*sender*/)
{
    FormCreateTicks(*this);
}

void TForm1::Button1Click(HWND /*sender*/)
{
    TReportToWindow view(FHandle);
    TRunJob job{SettingsFromControls(*this), &view, FClock, nullptr, {}};
    HANDLE worker = StartRun(job);
    // The busy cursor until the run ends.
    FBusy = true;
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514))); // IDC_WAIT
    WaitForRun(worker);
    FBusy = false;
    SetCursor(previous);
    if (job.Error) {
        std::rethrow_exception(job.Error);
    }
    if (const std::optional<std::string> nothingUsed = InformationBoxText(job.Outcome)) {
        TraceState("information box: " + *nothingUsed);
        Prompts().RunInformationBox(FHandle, *nothingUsed);
    }
}

void TForm1::Button2Click(HWND /*sender*/)
{
    const std::optional<std::string> chosen = Prompts().RunFileDialog(FHandle, FLastFileName);
    // A cancelled dialog keeps the earlier name, which the next dialog suggests again.
    if (chosen) {
        FLastFileName = *chosen;
    }
    // Called for a cancelled dialog too, with no value; its false result leads to the message box.
    if (!ApplyFileChoice(*this, chosen, IsExistingFile, FClock)) {
        TraceState("message box: " + std::string(SNoFileChosen));
        Prompts().RunMessageBox(FHandle, SNoFileChosen);
    }
}

void TForm1::FormDropFiles(HWND /*sender*/, const std::vector<std::string>& paths)
{
    const auto isFolder = [](const std::string& path) {
        std::error_code error;
        return std::filesystem::is_directory(PathFromUtf8(path), error);
    };
    if (const std::optional<std::string> refused = ApplyDroppedPaths(*this, paths, IsExistingFile, isFolder, FClock)) {
        TraceState("message box: " + *refused);
        Prompts().RunMessageBox(FHandle, *refused);
    }
}

void TForm1::DropFiles(const std::vector<std::string>& paths)
{
    Guarded([this, &paths] { FormDropFiles(FHandle, paths); });
}

void TForm1::ShowOutputPath(const std::string& path)
{
    SetText("Edit2", path);
}

void TForm1::ShowDeviceMac(const std::string& mac)
{
    SetText("Edit5", mac);
}

void TForm1::AppendDocument(const std::string& text)
{
    // A new entry on a line of its own after what the memo holds; the memo is never cleared. The
    // run saved the file before: a document the memo has no room for is refused with its path.
    const HWND memo = Find("Memo1").Handle;
    if (!AppendMemoText(memo, text)) {
        throw std::length_error(DocumentTooLongToShowText(
            MemoTextLength(text), static_cast<std::size_t>(SendMessageW(memo, EM_GETLIMITTEXT, 0, 0)), Text("Edit2")));
    }
}

std::string TForm1::Text(std::string_view edit) const
{
    return Utf8FromWide(WindowText(Find(edit).Handle));
}

void TForm1::SetText(std::string_view edit, const std::string& text)
{
    // The text passes as a null-terminated string, so an embedded null would end it early.
    SetWindowTextW(Find(edit).Handle, WideFromUtf8(text).c_str());
}

bool TForm1::Checked(std::string_view checkBox) const
{
    return SendMessageW(Find(checkBox).Handle, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool TForm1::ItemChecked(std::string_view checkGroup, int index) const
{
    return SendMessageW(CheckItem(checkGroup, index), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TForm1::SetItemChecked(std::string_view checkGroup, int index, bool checked)
{
    // Sends no click notification, so code that sets ticks does not set off further handlers.
    SendMessageW(CheckItem(checkGroup, index), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TForm1::SetEnabled(std::string_view control, bool enabled)
{
    const TControl& found = Find(control);
    EnableWindow(found.Handle, enabled ? TRUE : FALSE);
    // A disabled check group keeps its items' ticks; they only no longer take clicks.
    for (HWND item : found.Items) {
        EnableWindow(item, enabled ? TRUE : FALSE);
    }
}

// Returns the tracked index, -1 after typing, and does not ask the control. The name is only
// checked to exist, since one combo box is tracked.
int TForm1::SelectedIndex(std::string_view comboBox) const
{
    (void)Find(comboBox);
    return FInstanceIndex;
}
