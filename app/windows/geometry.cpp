// The window's geometry: the desktop's font and what the system's controls need around their texts
// measured, the layout fitted to them and to the monitor's work area, the window placed, its fonts
// made for the fit and its icons for the monitor's resolution, its controls arranged over the client
// area with the scroll bars it needs, scrolling, the focused control scrolled into view, and the
// banner's placeholder caption shown or hidden. The rest of the form is in unit1.cpp.

#include "unit1.h"

#include <commctrl.h>

#include <algorithm>
#include <tuple>

#include "controls.h"

bool TForm1::Scrolls() const
{
    const LONG_PTR style = GetWindowLongPtrW(FHandle, GWL_STYLE);
    return (style & (WS_HSCROLL | WS_VSCROLL)) != 0;
}

bool TForm1::CaptionShown() const
{
    return GetPropW(Find(kBannerName).Handle, kCaptionHiddenProperty) == nullptr;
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
    const TRect window = FFormLayout.Window;
    // A move to another monitor: where the system suggests, at the layout's size.
    const POINT corner = suggested != nullptr ? POINT{suggested->left, suggested->top} : POINT{window.Left, window.Top};
    SetWindowPos(FHandle, nullptr, corner.x, corner.y, window.Width, window.Height, SWP_NOZORDER | SWP_NOACTIVATE);
    // Where the frame the system draws is not the one it reported (wine's, drawn at the system's
    // resolution), the layout is fitted again to the frame the window has: the elastic parts give
    // up what that frame takes, and the window is placed inside the work area with it.
    RECT outer;
    RECT client;
    GetWindowRect(FHandle, &outer);
    GetClientRect(FHandle, &client);
    const LONG_PTR style = GetWindowLongPtrW(FHandle, GWL_STYLE);
    const int bars = (style & WS_VSCROLL) != 0 ? GetSystemMetricsForDpi(SM_CXVSCROLL, FDpi) : 0;
    const int barsDown = (style & WS_HSCROLL) != 0 ? GetSystemMetricsForDpi(SM_CYHSCROLL, FDpi) : 0;
    const TSize frame{outer.right - outer.left - client.right - bars,
                      outer.bottom - outer.top - client.bottom - barsDown};
    if (frame != FScreenRoom.Frame) {
        FScreenRoom.Frame = frame;
        FFormLayout = ArrangeForm(PpiFactor(FDpi), FFit, FMemoLine, FMemoChrome, FScreenRoom);
        const TRect placed = FFormLayout.Window;
        SetWindowPos(FHandle, nullptr, suggested != nullptr ? corner.x : placed.Left,
                     suggested != nullptr ? corner.y : placed.Top, placed.Width, placed.Height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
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
    // An edit's margins in this font, as the system sets them when the font is given (they grow with
    // it), read from one of the window's edits, which gets its own font back after.
    const HWND edit = Find("Edit5").Handle;
    const LRESULT previous = SendMessageW(edit, WM_GETFONT, 0, 0);
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    const auto margins = static_cast<DWORD>(SendMessageW(edit, EM_GETMARGINS, 0, 0));
    SendMessageW(edit, WM_SETFONT, static_cast<WPARAM>(previous), FALSE);
    // The frame's edges, the margins and the caret.
    const double editChrome = 2 * edge + LOWORD(margins) + HIWORD(margins) + 1;
    // What the system asks for a button or a check box with its caption in this font (its ideal
    // size, as common controls 6 measure it with the theme's margins), the control's own font
    // given back after.
    const auto idealSize = [font](HWND control) {
        const LRESULT own = SendMessageW(control, WM_GETFONT, 0, 0);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        SIZE size{};
        SendMessageW(control, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&size));
        SendMessageW(control, WM_SETFONT, static_cast<WPARAM>(own), FALSE);
        return size;
    };
    // The height the system gives a drop-down combo box's closed field in this font.
    int comboHeight = 0;
    if (HWND combo = CreateWindowExW(WS_EX_NOPARENTNOTIFY, WC_COMBOBOXW, L"", WS_CHILD | CBS_DROPDOWN, 0, 0, 100, 200,
                                     FHandle, nullptr, Instance(), nullptr)) {
        SendMessageW(combo, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        RECT field;
        GetWindowRect(combo, &field);
        comboHeight = field.bottom - field.top;
        DestroyWindow(combo);
    }
    const TMeasureText measure = [&](const TFitText& text) {
        TTextExtent extent{TextWidth(dc, font, text.Text), static_cast<double>(metrics.tmHeight), 0, 0};
        switch (text.Chrome) {
        case tcLabel:
            break;
        case tcButton: {
            const SIZE ideal = idealSize(Find(text.Control).Handle);
            extent.ChromeWidth = std::max(4 * edge, ideal.cx - extent.Width);
            extent.ChromeHeight = 2 * edgeY;
            extent.StyleHeight = ideal.cy;
            break;
        }
        case tcEdit:
            extent.ChromeWidth = editChrome;
            extent.ChromeHeight = edgeY + 2;
            // The client edge's and the line's, with a pixel above and below it.
            extent.StyleHeight = metrics.tmHeight + 2 * edgeY + 2;
            break;
        case tcComboField:
            extent.ChromeWidth = editChrome + GetSystemMetricsForDpi(SM_CXVSCROLL, FDpi);
            extent.ChromeHeight = edgeY + 2;
            extent.StyleHeight = comboHeight;
            break;
        case tcCheckBox: {
            const SIZE ideal =
                idealSize(text.Item >= 0 ? CheckItem(text.Control, text.Item) : Find(text.Control).Handle);
            extent.ChromeWidth = std::max(checkBox, ideal.cx - extent.Width);
            extent.StyleHeight = ideal.cy;
            break;
        }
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
    FScreenRoom = room;
    FMemoLine = metrics.tmHeight;
    FMemoChrome = 2 * edgeY;
    FFormLayout = ArrangeForm(monitor, FFit, FMemoLine, FMemoChrome, room);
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
    // The placeholder caption stays behind the picture's designed place (form/layout.h).
    const HWND panel = Find(kBannerName).Handle;
    HGDIOBJ oldFont = SelectObject(dc, FFont);
    const std::wstring caption = WindowText(panel);
    SIZE captionSize{};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &captionSize);
    SelectObject(dc, oldFont);
    const bool captionShown = BannerCaptionShown(FFormLayout, area.Extent, captionSize.cx);
    if (captionShown != (GetPropW(panel, kCaptionHiddenProperty) == nullptr)) {
        if (captionShown) {
            RemovePropW(panel, kCaptionHiddenProperty);
        } else {
            SetPropW(panel, kCaptionHiddenProperty, reinterpret_cast<HANDLE>(1));
        }
        InvalidateRect(panel, nullptr, FALSE);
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
