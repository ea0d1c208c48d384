/*
 * Registers the program's window classes, paints its banner, caption panels and group boxes, and
 * measures text and fonts. RegisterClasses ties the form class to the caller's procedure and the
 * other two to the painters here. The banner is decoded on first use and shared, with one cached
 * bitmap, by the windows of the image class. A panel keeps its font in its user data and its
 * hidden-caption mark in a window property. Group boxes pass their children's messages to the root
 * window, so the form handles them as if the controls were its own.
 */
#include "controls.h"

#include <commctrl.h>
#include <wincodec.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "comptr.h"
#include "utf16.h"

namespace {

// The banner picture (app/resources/banner.png) in the program's resources.
constexpr wchar_t kBannerResource[] = L"BANNER";

// The banner decoded by the system's imaging component, drawn over the panel's colour at a size.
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
        // Resource memory stays valid while the module is loaded and needs no freeing. That
        // matters here, because the stream below reads from it in place and does not copy it.
        const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
        const DWORD size = SizeofResource(Instance(), resource);
        TComPtr<IWICStream> stream;
        TComPtr<IWICBitmapDecoder> decoder;
        TComPtr<IWICBitmapFrameDecode> frame;
        // Each step needs the one before it, and the chain stops at the first failure. FSize is
        // set after the whole chain has succeeded, and Draw needs a positive fitted size before it
        // goes on to Render. The local pointers may go at the end: the converter holds references
        // to the sources it reads from. Premultiplied BGRA is the format that the blending in
        // Render relies on.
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
        // The smaller ratio wins, so neither side overflows. A 600 by 100 picture in a 300 by 80
        // control has ratios 0.5 and 0.8 and becomes 300 by 50; in a 1200 by 300 control it grows
        // to 1200 by 200. A control without width or height gives scale 0, and Draw then skips it.
        const double scale =
            std::min(static_cast<double>(width) / FSize.Width, static_cast<double>(height) / FSize.Height);
        return {static_cast<int>(std::lround(FSize.Width * scale)),
                static_cast<int>(std::lround(FSize.Height * scale))};
    }

    void Draw(HDC dc, int width, int height)
    {
        const TSize size = FittedSize(width, height);
        // Render comes last in the test, so it is not asked for an empty bitmap. When it fails,
        // the background that ImageProc has already filled is what shows.
        if (size.Width <= 0 || size.Height <= 0 || !Render(size)) {
            return;
        }
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, FBitmap);
        BitBlt(dc, 0, 0, size.Width, size.Height, memory, 0, 0, SRCCOPY);
        // The bitmap must leave the memory DC before the DC goes: GDI does not delete a bitmap
        // that is selected into one, and Render deletes this one when the size or colour changes.
        SelectObject(memory, old);
        DeleteDC(memory);
    }

private:
    // Scales the picture to size once, and lays it over the strip's colour (the system's window
    // colour: white, but for a high-contrast theme's).
    bool Render(TSize size)
    {
        const COLORREF background = GetSysColor(COLOR_WINDOW);
        // Repainting at the same size reuses the bitmap. The colour is part of the key because it
        // is blended into the pixels, so a theme change forces a new one. The null test comes
        // first: the size and colour fields mean nothing until a bitmap exists.
        if (FBitmap != nullptr && FBitmapSize == size && FBackground == background) {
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
        // Rows of 32-bit pixels are already aligned to four bytes, so there is no padding to add.
        // At 300 by 50 the stride is 1200 and the whole is 60000 bytes.
        const UINT stride = static_cast<UINT>(size.Width) * 4;
        const UINT bytes = stride * static_cast<UINT>(size.Height);
        if (FAILED(scaler->CopyPixels(nullptr, stride, bytes, static_cast<BYTE*>(bits)))) {
            DeleteObject(bitmap);
            return false;
        }
        // Premultiplied colour over the background: each channel plus what the alpha leaves of it.
        auto* pixel = static_cast<BYTE*>(bits);
        // The pixels lie in memory as blue, green, red, alpha, so the background's channels are
        // put in that order.
        const BYTE under[3] = {GetBValue(background), GetGValue(background), GetRValue(background)};
        for (UINT index = 0; index < bytes; index += 4) {
            const int rest = 255 - pixel[index + 3];
            for (UINT channel = 0; channel < 3; ++channel) {
                // Adding 127 before dividing by 255 rounds to the nearest value. With alpha 128, a
                // channel of 100 over 255 gives rest 127, adds 32512 / 255 = 127 and ends at 227.
                // A fully transparent pixel takes the background exactly, and an opaque one stays
                // as it was.
                pixel[index + channel] =
                    static_cast<BYTE>(std::min(255, pixel[index + channel] + (rest * under[channel] + 127) / 255));
            }
            pixel[index + 3] = 255;
        }
        // The old bitmap is dropped only now that the new one is complete, so a failure above
        // leaves the cache and its key matching.
        if (FBitmap != nullptr) {
            DeleteObject(FBitmap);
        }
        FBitmap = bitmap;
        FBitmapSize = size;
        FBackground = background;
        return true;
    }

    TComPtr<IWICImagingFactory> FFactory;
    TComPtr<IWICFormatConverter> FPicture;
    TSize FSize;
    HBITMAP FBitmap = nullptr;
    TSize FBitmapSize;
    COLORREF FBackground = 0;
};

// Built on the first call, which in this code is the first paint of an image window. COM must be
// initialised by then: a failed decode is not tried again, and the banner stays blank for the rest
// of the process.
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
        // The whole client area is filled first, since the fitted picture may leave a strip free
        // on the right or at the bottom.
        FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
        Banner().Draw(dc, client.right, client.bottom);
        EndPaint(window, &paint);
        return 0;
    }
    // Reports the background as erased without drawing it. WM_PAINT covers every pixel itself, so
    // erasing first would just add flicker.
    if (message == WM_ERASEBKGND) {
        return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A strip of the system's window colour (white but for a high-contrast theme's) without a bevel,
// its caption drawn centred.
LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
        // The message comes back to the WM_GETFONT case below. It gives null until a font has been
        // set, hence the stock font.
        const auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
        HGDIOBJ old = SelectObject(dc, font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        const std::wstring caption = WindowText(window);
        // The mark hides the drawing alone; the window's text is left as it is for whoever reads
        // it.
        if (GetPropW(window, kCaptionHiddenProperty) == nullptr) {
            // DT_NOPREFIX shows an ampersand in the caption as it is, not as an underline for a
            // shortcut.
            DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &client,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        SelectObject(dc, old);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFONT:
        // The handle is stored, not owned: whoever set the font has to keep it alive while the
        // panel uses it. The panel's user data is taken by this, so nothing else may be stored
        // there.
        SetWindowLongPtrW(window, GWLP_USERDATA, static_cast<LONG_PTR>(wParam));
        if (LOWORD(lParam) != 0) {
            InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    case WM_GETFONT:
        return GetWindowLongPtrW(window, GWLP_USERDATA);
    // The class has no redraw-on-resize style, so a resize by itself would repaint just the newly
    // exposed part and leave the centred caption in its old place.
    case WM_SIZE:
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_NCDESTROY:
        // Window properties have to be removed before their window is gone.
        RemovePropW(window, kCaptionHiddenProperty);
        return DefWindowProcW(window, message, wParam, lParam);
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

// The handle of the program's executable, where the banner and the icon are looked up. It would
// still be the executable's if this code ran inside a DLL.
HINSTANCE Instance()
{
    return GetModuleHandleW(nullptr);
}

// The extra place is for the terminating null that GetWindowTextW writes. For "abc" the buffer is
// 4 long, 3 characters are reported as copied, and the resize leaves 3. A window without text
// gives an empty string.
std::wstring WindowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// To be called straight after the failed call, because another API call in between can replace the
// error code.
void ThrowLastError(const char* what)
{
    throw std::runtime_error(std::string(what) + " failed (Windows error " + std::to_string(GetLastError()) + ")");
}

namespace {

// A captioned group box (a check group's " Import: ") drawn as the system's classic one is, in the
// colours the window gives (WM_CTLCOLORSTATIC). wine's group box drew its caption in another
// colour than the one it was given: under a high-contrast scheme, black on the scheme's black.
void PaintCaptionedGroup(HWND window, const std::wstring& caption)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    // The root window answers as it would for a system control: it returns the background brush
    // and may set text and background colours in dc. It is asked before any drawing so that the
    // caption below uses those colours. The brush stays the root window's and is not deleted here.
    const auto brush =
        reinterpret_cast<HBRUSH>(SendMessageW(GetAncestor(window, GA_ROOT), WM_CTLCOLORSTATIC,
                                              reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window)));
    FillRect(dc, &client, brush != nullptr ? brush : GetSysColorBrush(COLOR_BTNFACE));
    const auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    HGDIOBJ old = SelectObject(dc, font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    RECT frame = client;
    // Lowers the top edge to the middle of the caption's line. With a text height of 16 the frame
    // starts at 7, and the caption covers 0 to 16.
    frame.top += metrics.tmHeight / 2 - 1;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    SIZE extent{};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
    RECT text{7, 0, std::min(7 + extent.cx, client.right - 7), metrics.tmHeight};
    // Opaque text paints its own background over the etched line, which makes the gap in the frame
    // behind the caption.
    SetBkMode(dc, OPAQUE);
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
              DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    SelectObject(dc, old);
    EndPaint(window, &paint);
}

} // namespace

// Subclass procedure for group boxes that hold other controls. It takes over the painting of
// captioned ones and relays what their children send.
LRESULT CALLBACK GroupBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                              DWORD_PTR /*data*/)
{
    switch (message) {
    case WM_PAINT:
        // A box without a caption has no text to recolour, so it goes on to the system's own
        // painting.
        if (const std::wstring caption = WindowText(window); !caption.empty()) {
            PaintCaptionedGroup(window, caption);
            return 0;
        }
        break;
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
        // Children send these to their direct parent, the group box, which would not act on them.
        // GA_ROOT goes straight to the top window even from a box inside a box. The result must be
        // returned, as a colour message answers with the brush to use.
        return SendMessageW(GetAncestor(window, GA_ROOT), message, wParam, lParam);
    case WM_ERASEBKGND: {
        // The frame is drawn over the window's own background.
        RECT client;
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    case WM_NCDESTROY:
        // Removal matches on procedure and id, so the group box has to be subclassed with id 0.
        RemoveWindowSubclass(window, GroupBoxProc, 0);
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

void RegisterClasses(WNDPROC formProc)
{
    // A function static runs the registration once per process, even if threads race to it. The
    // formProc of the first call is the one that counts; those of later calls are ignored.
    static const bool registered = [formProc] {
        WNDCLASSEXW form{};
        form.cbSize = sizeof(form);
        form.lpfnWndProc = formProc;
        form.hInstance = Instance();
        form.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
        // A class background may be a system colour's index plus one in place of a brush; the one
        // keeps index 0 apart from no brush.
        form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        form.lpszClassName = kFormClass;
        form.hIcon = static_cast<HICON>(LoadImageW(Instance(), kIconResource, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
        form.hIconSm = static_cast<HICON>(LoadImageW(Instance(), kIconResource, IMAGE_ICON,
                                                     GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
        WNDCLASSEXW panel = form;
        panel.lpfnWndProc = PanelProc;
        // No class brush, because both painters fill their whole client area. The image class is
        // copied from the panel and inherits this and the missing icons.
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

// The message font's description, with its height already scaled for dpi. When the system gives no
// metrics, the stock GUI font's description is used instead, and dpi has no part in it.
LOGFONTW DesktopFont(UINT dpi)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi)) {
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(metrics.lfMessageFont), &metrics.lfMessageFont);
    }
    return metrics.lfMessageFont;
}

double TextWidth(HDC dc, HFONT font, std::string_view text)
{
    const std::wstring wide = WideFromUtf8(text);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    // The caller's font is taken out of the DC again, so it can be deleted afterwards. The size
    // starts at zero, so an empty text or a failed measurement gives width 0.
    SelectObject(dc, old);
    return size.cx;
}

// A check group counts as a group box as well, being a captioned frame around its checks.
bool IsGroupBoxKind(TControlKind kind)
{
    return kind == ctGroupBox || kind == ctCheckGroup;
}
