#include "unit1.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <wincodec.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <tuple>

#include "fileio.h"
#include "memo.h"
#include "selection.h"

namespace {

// Child identifiers start above IDOK and IDCANCEL: the message loop's dialog keys send those for
// Enter and Escape, and neither push button is the window's default or cancel button.
constexpr int kFirstControlId = 100;

constexpr wchar_t kFormClass[] = L"TForm1";
constexpr wchar_t kPanelClass[] = L"TPanel";
constexpr wchar_t kImageClass[] = L"TImage";

// The banner picture (app/resources/banner.png) in the program's resources.
constexpr wchar_t kBannerResource[] = L"BANNER";
constexpr wchar_t kIconResource[] = L"IDI_ICON1";

// A test hook: when this variable names a file, every shown box and the controls' state after each
// handler are appended to it, so a test driving the window from outside can read them.
constexpr wchar_t kTraceVariable[] = L"KORVALINE_TEST_TRACE";

TPrompts* CurrentPrompts = nullptr;

HINSTANCE Instance()
{
    return GetModuleHandleW(nullptr);
}

std::wstring WindowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

void ThrowLastError(const char* what)
{
    throw std::runtime_error(std::string(what) + " failed (Windows error " + std::to_string(GetLastError()) + ")");
}

// ---- The banner ----

template <typename TInterface> class TComPtr
{
public:
    TComPtr() = default;
    ~TComPtr()
    {
        if (FPointer != nullptr) {
            FPointer->Release();
        }
    }
    TComPtr(const TComPtr&) = delete;
    TComPtr& operator=(const TComPtr&) = delete;
    TInterface* operator->() const { return FPointer; }
    TInterface* Get() const { return FPointer; }
    TInterface** Put() { return &FPointer; }

private:
    TInterface* FPointer = nullptr;
};

// The banner decoded by the system's imaging component, drawn over the panel's white at a size.
class TBanner
{
public:
    TBanner()
    {
        HRSRC resource = FindResourceW(Instance(), kBannerResource, MAKEINTRESOURCEW(10)); // RT_RCDATA
        HGLOBAL loaded = resource != nullptr ? LoadResource(Instance(), resource) : nullptr;
        if (loaded == nullptr) {
            return;
        }
        const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
        const DWORD size = SizeofResource(Instance(), resource);
        TComPtr<IWICStream> stream;
        TComPtr<IWICBitmapDecoder> decoder;
        TComPtr<IWICBitmapFrameDecode> frame;
        if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                    reinterpret_cast<void**>(FFactory.Put()))) ||
            FAILED(FFactory->CreateStream(stream.Put())) ||
            FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes), size)) ||
            FAILED(FFactory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                                     decoder.Put())) ||
            FAILED(decoder->GetFrame(0, frame.Put())) || FAILED(FFactory->CreateFormatConverter(FPicture.Put())) ||
            FAILED(FPicture->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr,
                                        0.0, WICBitmapPaletteTypeCustom))) {
            return;
        }
        UINT width = 0;
        UINT height = 0;
        FPicture->GetSize(&width, &height);
        FSize = {static_cast<int>(width), static_cast<int>(height)};
    }
    ~TBanner()
    {
        if (FBitmap != nullptr) {
            DeleteObject(FBitmap);
        }
    }
    TBanner(const TBanner&) = delete;
    TBanner& operator=(const TBanner&) = delete;

    // The picture's place in a control of this size: the largest that fits with its proportions
    // kept, from the top-left corner.
    TSize FittedSize(int width, int height) const
    {
        if (FSize.Width <= 0 || FSize.Height <= 0) {
            return {};
        }
        const double scale =
            std::min(static_cast<double>(width) / FSize.Width, static_cast<double>(height) / FSize.Height);
        return {static_cast<int>(std::lround(FSize.Width * scale)),
                static_cast<int>(std::lround(FSize.Height * scale))};
    }

    void Draw(HDC dc, int width, int height)
    {
        const TSize size = FittedSize(width, height);
        if (size.Width <= 0 || size.Height <= 0 || !Render(size)) {
            return;
        }
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, FBitmap);
        BitBlt(dc, 0, 0, size.Width, size.Height, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    }

private:
    // Scales the picture to size once, and lays it over white.
    bool Render(TSize size)
    {
        if (FBitmap != nullptr && FBitmapSize == size) {
            return true;
        }
        TComPtr<IWICBitmapScaler> scaler;
        if (FAILED(FFactory->CreateBitmapScaler(scaler.Put())) ||
            FAILED(scaler->Initialize(FPicture.Get(), static_cast<UINT>(size.Width), static_cast<UINT>(size.Height),
                                      WICBitmapInterpolationModeFant))) {
            return false;
        }
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = size.Width;
        info.bmiHeader.biHeight = -size.Height; // top-down rows, as the decoder gives them
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bitmap == nullptr) {
            return false;
        }
        const UINT stride = static_cast<UINT>(size.Width) * 4;
        const UINT bytes = stride * static_cast<UINT>(size.Height);
        if (FAILED(scaler->CopyPixels(nullptr, stride, bytes, static_cast<BYTE*>(bits)))) {
            DeleteObject(bitmap);
            return false;
        }
        // Premultiplied colour over white: each channel plus what the alpha leaves of white.
        auto* pixel = static_cast<BYTE*>(bits);
        for (UINT index = 0; index < bytes; index += 4) {
            const BYTE rest = static_cast<BYTE>(255 - pixel[index + 3]);
            for (UINT channel = 0; channel < 3; ++channel) {
                pixel[index + channel] = static_cast<BYTE>(std::min(255, pixel[index + channel] + rest));
            }
            pixel[index + 3] = 255;
        }
        if (FBitmap != nullptr) {
            DeleteObject(FBitmap);
        }
        FBitmap = bitmap;
        FBitmapSize = size;
        return true;
    }

    TComPtr<IWICImagingFactory> FFactory;
    TComPtr<IWICFormatConverter> FPicture;
    TSize FSize;
    HBITMAP FBitmap = nullptr;
    TSize FBitmapSize;
};

TBanner& Banner()
{
    static TBanner banner;
    return banner;
}

LRESULT CALLBACK ImageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        Banner().Draw(dc, client.right, client.bottom);
        EndPaint(window, &paint);
        return 0;
    }
    if (message == WM_ERASEBKGND) {
        return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A white strip without a bevel, its caption drawn centred.
LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        const auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
        HGDIOBJ old = SelectObject(dc, font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        const std::wstring caption = WindowText(window);
        DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &client,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFONT:
        SetWindowLongPtrW(window, GWLP_USERDATA, static_cast<LONG_PTR>(wParam));
        if (LOWORD(lParam) != 0) {
            InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    case WM_GETFONT:
        return GetWindowLongPtrW(window, GWLP_USERDATA);
    case WM_SIZE:
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// A group box holds controls: what they report goes on to the window, as if they were its own.
LRESULT CALLBACK GroupBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                              DWORD_PTR /*data*/)
{
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
        return SendMessageW(GetAncestor(window, GA_ROOT), message, wParam, lParam);
    case WM_ERASEBKGND: {
        // The frame is drawn over the window's own background.
        RECT client;
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(window, GroupBoxProc, 0);
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

void RegisterClasses()
{
    static const bool registered = [] {
        WNDCLASSEXW form{};
        form.cbSize = sizeof(form);
        form.lpfnWndProc = TForm1::WindowProc;
        form.hInstance = Instance();
        form.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
        form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        form.lpszClassName = kFormClass;
        form.hIcon = static_cast<HICON>(LoadImageW(Instance(), kIconResource, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
        form.hIconSm = static_cast<HICON>(LoadImageW(Instance(), kIconResource, IMAGE_ICON,
                                                     GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
        WNDCLASSEXW panel = form;
        panel.lpfnWndProc = PanelProc;
        panel.hbrBackground = nullptr;
        panel.hIcon = nullptr;
        panel.hIconSm = nullptr;
        panel.lpszClassName = kPanelClass;
        WNDCLASSEXW image = panel;
        image.lpfnWndProc = ImageProc;
        image.lpszClassName = kImageClass;
        return RegisterClassExW(&form) != 0 && RegisterClassExW(&panel) != 0 && RegisterClassExW(&image) != 0;
    }();
    if (!registered) {
        ThrowLastError("RegisterClassExW");
    }
}

// The desktop's message font at a resolution, as the system's own dialogs use it.
LOGFONTW DesktopFont(UINT dpi)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi)) {
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(metrics.lfMessageFont), &metrics.lfMessageFont);
    }
    return metrics.lfMessageFont;
}

// The width of a text in a font, in pixels.
double TextWidth(HDC dc, HFONT font, std::string_view text)
{
    const std::wstring wide = WideFromUtf8(text);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(dc, old);
    return size.cx;
}

bool IsGroupBoxKind(TControlKind kind)
{
    return kind == ctGroupBox || kind == ctCheckGroup;
}

// ---- A run beside the window ----

// A run works on a thread of its own, so that the window repaints and answers the system while the
// input is read and the document is built and saved. Nothing else of the window runs meanwhile:
// keys and clicks wait in the queue until the run has ended. What the run reports is shown by the
// window's own thread, which the run's thread asks with kRunReport and waits for.
constexpr UINT kRunReport = WM_APP + 2;

enum TReportKind { rkOutputPath, rkDeviceMac, rkDocument };

struct TRunReport
{
    TReportKind Kind;
    const std::string* Text;
    std::exception_ptr Error;
};

// The window as the run's thread sees it.
class TReportToWindow : public ConversionView
{
public:
    explicit TReportToWindow(HWND window) : FWindow(window) {}
    void ShowOutputPath(const std::string& path) override { Report(rkOutputPath, path); }
    void ShowDeviceMac(const std::string& mac) override { Report(rkDeviceMac, mac); }
    void AppendDocument(const std::string& text) override { Report(rkDocument, text); }

private:
    void Report(TReportKind kind, const std::string& text)
    {
        TRunReport report{kind, &text, nullptr};
        SendMessageW(FWindow, kRunReport, 0, reinterpret_cast<LPARAM>(&report));
        if (report.Error) {
            std::rethrow_exception(report.Error);
        }
    }

    HWND FWindow;
};

struct TRunJob
{
    ConversionSettings Settings;
    TReportToWindow* View;
    LocalClock Clock;
    std::exception_ptr Error;
    // The information box's text when the run used no line of its file.
    std::optional<std::string> NothingUsed;
};

DWORD WINAPI RunJob(void* parameter)
{
    auto& job = *static_cast<TRunJob*>(parameter);
    try {
        job.NothingUsed = RunFromSettings(job.Settings, *job.View, job.Clock);
    } catch (...) {
        job.Error = std::current_exception();
    }
    return 0;
}

} // namespace

std::wstring WideFromUtf8(std::string_view text)
{
    if (text.empty()) {
        return {};
    }
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::string Utf8FromWide(std::wstring_view text)
{
    if (text.empty()) {
        return {};
    }
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

// ---- The modal questions ----

namespace {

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
    MessageBoxW(owner, WideFromUtf8(text).c_str(), WideFromUtf8(SFormCaption).c_str(), MB_OK);
}

void TPrompts::RunInformationBox(HWND owner, const std::string& text)
{
    MessageBoxW(owner, WideFromUtf8(text).c_str(), WideFromUtf8(SFormCaption).c_str(), MB_OK | MB_ICONINFORMATION);
}

TErrorAnswer TPrompts::RunErrorBox(HWND owner, const std::string& text)
{
    const std::wstring caption = WideFromUtf8(SErrorBoxCaption);
    const std::wstring content = WideFromUtf8(text);
    const std::wstring note = WideFromUtf8(SErrorBoxNote);
    const TASKDIALOG_BUTTON buttons[] = {{IDOK, L"OK"}, {IDABORT, L"Abort"}};
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof(config);
    config.hwndParent = owner;
    // Escape and the close box only close the box; ending the program takes the Abort button.
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pszWindowTitle = caption.c_str();
    config.pszMainIcon = TD_ERROR_ICON;
    config.pszContent = content.c_str();
    config.pszFooter = note.c_str();
    config.cButtons = static_cast<UINT>(std::size(buttons));
    config.pButtons = buttons;
    config.nDefaultButton = IDOK;
    int pressed = IDOK;
    if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr))) {
        // Without the task dialog: the message box, whose Cancel stands for Abort.
        pressed = MessageBoxW(owner, (content + L"\n\n" + note).c_str(), caption.c_str(), MB_OKCANCEL | MB_ICONERROR) ==
                          IDCANCEL
                      ? IDABORT
                      : IDOK;
    }
    return pressed == IDABORT ? eaAbort : eaOk;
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

// ---- The window ----

TForm1::TForm1()
{
    RegisterClasses();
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
        SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
        DestroyWindow(FHandle);
    }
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
            style |= WS_TABSTOP | BS_PUSHBUTTON;
            break;
        case ctEdit:
            windowClass = L"EDIT";
            style |= WS_TABSTOP | ES_AUTOHSCROLL;
            exStyle |= WS_EX_CLIENTEDGE;
            style |= layout.ReadOnly ? ES_READONLY : 0;
            style |= layout.DigitsOnly ? ES_NUMBER : 0;
            break;
        case ctLabel:
            style |= SS_LEFT | SS_NOPREFIX;
            break;
        case ctComboBox:
            windowClass = WC_COMBOBOXW;
            style |= WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL;
            break;
        case ctGroupBox:
        case ctCheckGroup:
            windowClass = L"BUTTON";
            style |= BS_GROUPBOX | WS_CLIPCHILDREN;
            exStyle |= WS_EX_CONTROLPARENT;
            break;
        case ctCheckBox:
            windowClass = L"BUTTON";
            style |= WS_TABSTOP | BS_AUTOCHECKBOX | BS_LEFTTEXT;
            break;
        case ctMemo:
            // Multi-line, Enter makes a new line; word wrap, so no horizontal scrolling; the memo
            // shows its vertical scroll bar only when the text needs it.
            windowClass = MemoClassName();
            style |= WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL;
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
}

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

HWND TForm1::CheckItem(std::string_view checkGroup, int index) const
{
    return Find(checkGroup).Items.at(static_cast<std::size_t>(index));
}

bool TForm1::Scrolls() const
{
    const LONG_PTR style = GetWindowLongPtrW(FHandle, GWL_STYLE);
    return (style & (WS_HSCROLL | WS_VSCROLL)) != 0;
}

void TForm1::ApplyScale(UINT dpi, const RECT* suggested)
{
    MONITORINFO monitorInfo{};
    monitorInfo.cbSize = sizeof(monitorInfo);
    GetMonitorInfoW(MonitorFromWindow(FHandle, MONITOR_DEFAULTTONEAREST), &monitorInfo);
    FitToScreen(dpi, monitorInfo.rcWork, suggested);
}

void TForm1::FitToScreen(UINT dpi, const RECT& workArea, const RECT* suggested)
{
    FDpi = dpi == 0 ? kDesignPpi : dpi;
    FitToDesktopFont(workArea);
    UpdateFonts();
    UpdateIcons();
    const TRect& window = FFormLayout.Window;
    // A move to another monitor: where the system suggests, at the layout's size.
    const POINT corner = suggested != nullptr ? POINT{suggested->left, suggested->top} : POINT{window.Left, window.Top};
    SetWindowPos(FHandle, nullptr, corner.x, corner.y, window.Width, window.Height, SWP_NOZORDER | SWP_NOACTIVATE);
    // Where the frame the system draws is not the one it reported, the client area is made the
    // layout's size all the same, as far as the work area allows.
    RECT outer;
    RECT client;
    GetWindowRect(FHandle, &outer);
    GetClientRect(FHandle, &client);
    const LONG_PTR style = GetWindowLongPtrW(FHandle, GWL_STYLE);
    const int bars = (style & WS_VSCROLL) != 0 ? GetSystemMetricsForDpi(SM_CXVSCROLL, FDpi) : 0;
    const int barsDown = (style & WS_HSCROLL) != 0 ? GetSystemMetricsForDpi(SM_CYHSCROLL, FDpi) : 0;
    const TSize frame{outer.right - outer.left - client.right - bars,
                      outer.bottom - outer.top - client.bottom - barsDown};
    const TSize wanted{
        std::min(FFormLayout.Content.Width + frame.Width, static_cast<int>(workArea.right - workArea.left)),
        std::min(FFormLayout.Content.Height + frame.Height, static_cast<int>(workArea.bottom - workArea.top))};
    if (!FFormLayout.Scrolls &&
        (wanted.Width != outer.right - outer.left || wanted.Height != outer.bottom - outer.top)) {
        SetWindowPos(FHandle, nullptr, 0, 0, wanted.Width, wanted.Height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    LayoutControls();
    InvalidateRect(FHandle, nullptr, TRUE);
}

void TForm1::UpdateIcons()
{
    // The class's icons have the sizes of the primary monitor; on a monitor of another resolution
    // the system would stretch them. LoadImageW takes the resource's image that fits each size best.
    const auto load = [this](int width, int height) {
        return static_cast<HICON>(LoadImageW(Instance(), kIconResource, IMAGE_ICON, GetSystemMetricsForDpi(width, FDpi),
                                             GetSystemMetricsForDpi(height, FDpi), 0));
    };
    HICON icon = load(SM_CXICON, SM_CYICON);
    HICON smallIcon = load(SM_CXSMICON, SM_CYSMICON);
    if (icon == nullptr || smallIcon == nullptr) {
        // The window keeps the icons it has.
        for (HICON loaded : {icon, smallIcon}) {
            if (loaded != nullptr) {
                DestroyIcon(loaded);
            }
        }
        return;
    }
    SendMessageW(FHandle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(FHandle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
    for (HICON old : {FIcon, FSmallIcon}) {
        if (old != nullptr) {
            DestroyIcon(old);
        }
    }
    FIcon = icon;
    FSmallIcon = smallIcon;
}

void TForm1::FitToDesktopFont(const RECT& workArea)
{
    const LOGFONTW desktop = DesktopFont(FDpi);
    const double monitor = PpiFactor(FDpi);
    HDC dc = GetDC(FHandle);
    HFONT font = CreateFontIndirectW(&desktop);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    // What each kind of control keeps beside its text, in the window's pixels: the edges of its
    // frame, an edit's margins and cursor, the tick box, the drop-down's arrow button.
    const double edge = 2 * GetSystemMetricsForDpi(SM_CXEDGE, FDpi);
    const double edgeY = 2 * GetSystemMetricsForDpi(SM_CYEDGE, FDpi);
    const double checkBox = GetSystemMetricsForDpi(SM_CXMENUCHECK, FDpi) + edge;
    const double editChrome = 2 * edge + 4 + 1;
    const TMeasureText measure = [&](const TFitText& text) {
        TTextExtent extent{TextWidth(dc, font, text.Text), static_cast<double>(metrics.tmHeight), 0, 0};
        switch (text.Chrome) {
        case tcLabel:
            break;
        case tcButton:
            extent.ChromeWidth = 4 * edge;
            extent.ChromeHeight = 2 * edgeY;
            break;
        case tcEdit:
            extent.ChromeWidth = editChrome;
            extent.ChromeHeight = edgeY + 2;
            break;
        case tcComboField:
            extent.ChromeWidth = editChrome + GetSystemMetricsForDpi(SM_CXVSCROLL, FDpi);
            extent.ChromeHeight = edgeY + 2;
            break;
        case tcCheckBox:
            extent.ChromeWidth = checkBox;
            break;
        case tcCheckGroupCaption:
            extent.ChromeWidth = 4 * edge;
            break;
        }
        return extent;
    };
    FFit = FitLayout(measure, monitor);
    DeleteObject(font);
    ReleaseDC(FHandle, dc);

    // The frame and title bar around the client area, without scroll bars.
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectExForDpi(&frame,
                             static_cast<DWORD>(GetWindowLongPtrW(FHandle, GWL_STYLE) & ~(WS_HSCROLL | WS_VSCROLL)),
                             FALSE, static_cast<DWORD>(GetWindowLongPtrW(FHandle, GWL_EXSTYLE)), FDpi);
    TScreenRoom room;
    room.Available = {workArea.left, workArea.top, workArea.right - workArea.left, workArea.bottom - workArea.top};
    room.Frame = {frame.right - frame.left, frame.bottom - frame.top};
    room.ScrollBar = {GetSystemMetricsForDpi(SM_CXVSCROLL, FDpi), GetSystemMetricsForDpi(SM_CYHSCROLL, FDpi)};
    RECT place;
    GetWindowRect(FHandle, &place);
    // The window keeps its place on the screen; only its size follows the monitor and the fit.
    room.Left = place.left;
    room.Top = place.top;
    // The memo's line in the desktop's font, inside its frame.
    FFormLayout = ArrangeForm(monitor, FFit, metrics.tmHeight, 2 * edgeY, room);
}

void TForm1::UpdateFonts()
{
    for (HFONT font : {FFont, FSeparatorFont}) {
        if (font != nullptr) {
            DeleteObject(font);
        }
    }
    LOGFONTW desktop = DesktopFont(FDpi);
    FFont = CreateFontIndirectW(&desktop);
    // Bold, kSeparatorFontHeight pixels high at the layout's resolution, grown with the layout.
    LOGFONTW separator = desktop;
    separator.lfHeight = -Scaled(kSeparatorFontHeight, PpiFactor(FDpi) * FFit.SeparatorFactor());
    separator.lfWeight = FW_BOLD;
    FSeparatorFont = CreateFontIndirectW(&separator);
    for (const auto& [name, control] : FControls) {
        const HFONT font = control.Layout->SeparatorFont ? FSeparatorFont : FFont;
        SendMessageW(control.Handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        for (HWND item : control.Items) {
            SendMessageW(item, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        }
    }
    // The documents are indented with TABs; four blanks' width keeps deep levels in view.
    const DWORD tabStop = 16; // in quarters of the font's average character width
    SendMessageW(Find("Memo1").Handle, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabStop));
}

void TForm1::LayoutControls()
{
    if (FArranging) {
        return;
    }
    FArranging = true;
    // The whole client area, with what the scroll bars shown now take of it.
    RECT client;
    GetClientRect(FHandle, &client);
    const LONG_PTR style = GetWindowLongPtrW(FHandle, GWL_STYLE);
    const TSize bar{GetSystemMetricsForDpi(SM_CXVSCROLL, FDpi), GetSystemMetricsForDpi(SM_CYHSCROLL, FDpi)};
    const TSize whole{client.right + ((style & WS_VSCROLL) != 0 ? bar.Width : 0),
                      client.bottom + ((style & WS_HSCROLL) != 0 ? bar.Height : 0)};
    const TClientArea area = ArrangeClient(FFormLayout, whole, bar);
    POINT offset{0, 0};
    for (const auto& [kind, shown, extent, visible] :
         {std::tuple{SB_HORZ, area.HorizontalBar, area.Extent.Width, area.Visible.Width},
          std::tuple{SB_VERT, area.VerticalBar, area.Extent.Height, area.Visible.Height}}) {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE;
        info.nMin = 0;
        info.nMax = shown ? extent - 1 : 0;
        info.nPage = shown ? static_cast<UINT>(visible) : 0;
        SetScrollInfo(FHandle, kind, &info, FALSE);
        ShowScrollBar(FHandle, kind, shown ? TRUE : FALSE);
        info.fMask = SIF_POS;
        GetScrollInfo(FHandle, kind, &info);
        (kind == SB_HORZ ? offset.x : offset.y) = shown ? info.nPos : 0;
    }

    const double scaleX = FFormLayout.ScaleX;
    const double scaleY = FFormLayout.ScaleY;
    HDC dc = GetDC(FHandle);
    for (const auto& [name, control] : FControls) {
        const TControlInfo& layout = *control.Layout;
        TRect place = PlaceOf(FFormLayout, layout, area.Extent);
        if (layout.Parent.empty()) {
            place.Left -= offset.x;
            place.Top -= offset.y;
        }
        if (layout.Kind == ctLabel) {
            // Labels take the size of their text.
            const HFONT font = layout.SeparatorFont ? FSeparatorFont : FFont;
            HGDIOBJ old = SelectObject(dc, font);
            const std::wstring text = WideFromUtf8(layout.Text);
            SIZE size{};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
            SelectObject(dc, old);
            place.Width = size.cx;
            place.Height = size.cy;
        }
        // A drop-down list's height is that of the edit field and the list below it.
        const int height = layout.Kind == ctComboBox ? place.Height * 8 : place.Height;
        SetWindowPos(control.Handle, nullptr, place.Left, place.Top, place.Width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        if (layout.Kind == ctComboBox) {
            // The edit field's height: the control's, less its frame.
            SendMessageW(control.Handle, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                         place.Height - 2 * GetSystemMetricsForDpi(SM_CYEDGE, FDpi) - 2);
        }
        if (layout.Kind == ctCheckGroup) {
            const TSize groupClient = Scaled(kCheckGroupClientSize, scaleX, scaleY);
            const int count = static_cast<int>(control.Items.size());
            for (int index = 0; index < count; ++index) {
                const TRect across = CheckItemCell(index, count, groupClient, Scaled(kCheckGroupSpacing, scaleX));
                const TRect down = CheckItemCell(index, count, groupClient, Scaled(kCheckGroupSpacing, scaleY));
                SetWindowPos(control.Items[static_cast<std::size_t>(index)], nullptr,
                             across.Left + Scaled(kGroupClientLeft, scaleX), down.Top + Scaled(kGroupClientTop, scaleY),
                             across.Width, down.Height, SWP_NOZORDER | SWP_NOACTIVATE);
            }
        }
    }
    ReleaseDC(FHandle, dc);
    FArranging = false;
}

void TForm1::OnScroll(int bar, int request)
{
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    GetScrollInfo(FHandle, bar, &info);
    const int line = Scaled(20, bar == SB_VERT ? FFormLayout.ScaleY : FFormLayout.ScaleX);
    int position = info.nPos;
    switch (request) {
    case SB_LINEUP:
        position -= line;
        break;
    case SB_LINEDOWN:
        position += line;
        break;
    case SB_PAGEUP:
        position -= static_cast<int>(info.nPage);
        break;
    case SB_PAGEDOWN:
        position += static_cast<int>(info.nPage);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        position = info.nTrackPos;
        break;
    case SB_TOP:
        position = info.nMin;
        break;
    case SB_BOTTOM:
        position = info.nMax;
        break;
    default:
        return;
    }
    info.fMask = SIF_POS;
    info.nPos = position;
    SetScrollInfo(FHandle, bar, &info, TRUE);
    LayoutControls();
    InvalidateRect(FHandle, nullptr, TRUE);
}

void TForm1::ScrollIntoView(HWND control)
{
    if (!Scrolls() || control == nullptr || !IsChild(FHandle, control)) {
        return;
    }
    RECT place;
    GetWindowRect(control, &place);
    MapWindowPoints(HWND_DESKTOP, FHandle, reinterpret_cast<POINT*>(&place), 2);
    RECT client;
    GetClientRect(FHandle, &client);
    bool moved = false;
    for (const auto& [bar, first, last, size] : {std::tuple{SB_HORZ, place.left, place.right, client.right},
                                                 std::tuple{SB_VERT, place.top, place.bottom, client.bottom}}) {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_POS;
        GetScrollInfo(FHandle, bar, &info);
        int position = info.nPos;
        if (last > size) {
            position += std::min(first, last - size);
        } else if (first < 0) {
            position += first;
        }
        if (position != info.nPos) {
            info.nPos = position;
            SetScrollInfo(FHandle, bar, &info, TRUE);
            moved = true;
        }
    }
    if (moved) {
        LayoutControls();
        InvalidateRect(FHandle, nullptr, TRUE);
    }
}

void TForm1::Guarded(const std::function<void()>& handler)
{
    const TErrorAnswer answer = RunGuarded(handler, [this](const std::string& text) {
        TraceState("error box: " + text);
        return Prompts().RunErrorBox(FHandle, text);
    });
    if (answer == eaAbort) {
        FAborted = true;
        PostQuitMessage(EXIT_FAILURE);
    }
    TraceState("handler done");
}

void TForm1::TraceState(std::string_view event) const
{
    const wchar_t* path = _wgetenv(kTraceVariable);
    if (path == nullptr || *path == L'\0') {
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
    if (std::FILE* file = _wfopen(path, L"ab")) {
        std::fwrite(lines.data(), 1, lines.size(), file);
        std::fclose(file);
    }
}

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* form = static_cast<TForm1*>(create->lpCreateParams);
        form->FHandle = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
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
    case kRunReport: {
        auto& report = *reinterpret_cast<TRunReport*>(lParam);
        try {
            switch (report.Kind) {
            case rkOutputPath:
                ShowOutputPath(*report.Text);
                break;
            case rkDeviceMac:
                ShowDeviceMac(*report.Text);
                break;
            case rkDocument:
                AppendDocument(*report.Text);
                break;
            }
        } catch (...) {
            report.Error = std::current_exception();
        }
        return 0;
    }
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
    using THandler = void (TForm1::*)(HWND);
    constexpr THandler kCategoryHandlers[] = {&TForm1::ckbroadcastChange, &TForm1::ckdevicesChange,
                                              &TForm1::ckgroupsChange, &TForm1::ckscenesChange};
    static_assert(std::size(kCategoryHandlers) == kCategoryCount);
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
                    text = Utf8FromWide(wide);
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
    TRunJob job{SettingsFromControls(*this), &view, FClock, nullptr, std::nullopt};
    HANDLE worker = CreateThread(nullptr, 0, RunJob, &job, 0, nullptr);
    if (worker == nullptr) {
        ThrowLastError("CreateThread");
    }
    // The busy cursor until the run ends.
    FBusy = true;
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514))); // IDC_WAIT
    // Only paints and the run's reports are handled until then; input stays queued.
    while (MsgWaitForMultipleObjects(1, &worker, FALSE, INFINITE, QS_PAINT | QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT)) {
            DispatchMessageW(&message);
        }
    }
    CloseHandle(worker);
    FBusy = false;
    SetCursor(previous);
    if (job.Error) {
        std::rethrow_exception(job.Error);
    }
    if (job.NothingUsed) {
        TraceState("information box: " + *job.NothingUsed);
        Prompts().RunInformationBox(FHandle, *job.NothingUsed);
    }
}

void TForm1::Button2Click(HWND /*sender*/)
{
    const std::optional<std::string> chosen = Prompts().RunFileDialog(FHandle, FLastFileName);
    if (chosen) {
        FLastFileName = *chosen;
    }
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

void TForm1::ckbroadcastChange(HWND /*sender*/)
{
    CategoryBoxChanged(*this, "ckbroadcast");
}

void TForm1::ckdevicesChange(HWND /*sender*/)
{
    CategoryBoxChanged(*this, "ckdevices");
}

void TForm1::ckgroupsChange(HWND /*sender*/)
{
    CategoryBoxChanged(*this, "ckgroups");
}

void TForm1::ckscenesChange(HWND /*sender*/)
{
    CategoryBoxChanged(*this, "ckscenes");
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
    // A new entry on a line of its own after what the memo holds; the memo is never cleared.
    AppendMemoText(Find("Memo1").Handle, text);
}

std::string TForm1::Text(std::string_view edit) const
{
    return Utf8FromWide(WindowText(Find(edit).Handle));
}

void TForm1::SetText(std::string_view edit, const std::string& text)
{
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

int TForm1::SelectedIndex(std::string_view comboBox) const
{
    (void)Find(comboBox);
    return FInstanceIndex;
}
