#pragma once

// The main window on Windows, built with the system's own controls (Win32 and the common
// controls, version 6) from the layout in form/layout.h.

#include <windows.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appguard.h"
#include "conversion.h"
#include "handlers.h"
#include "layout.h"
#include "utf16.h"

class TForm1 : public ConversionView, public TFormControls, public TCategoryHandlers<TForm1, HWND>
{
public:
    // Creates the window (not yet shown) on the monitor at the layout's position, runs FormCreate
    // and scales the window to that monitor's resolution.
    TForm1();
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    HWND Handle() const { return FHandle; }
    // The control named so in kControls; a check group's items by CheckItem.
    HWND ControlHandle(std::string_view name) const;
    HWND CheckItem(std::string_view checkGroup, int index) const;
    // The window's resolution, how each axis of the layout grew for the desktop's font, and the
    // layout on the window's monitor.
    UINT Dpi() const { return FDpi; }
    TLayoutFit LayoutFit() const { return FFit; }
    const TFormLayout& FormLayout() const { return FFormLayout; }
    // Fits the window to a monitor of this resolution and work area (screen pixels), as when it
    // opens or moves to another monitor: the layout, the fonts, the window's bounds. This and the
    // rest of the window's geometry are in geometry.cpp.
    void FitToScreen(UINT dpi, const RECT& workArea, const RECT* suggested = nullptr);
    // Whether the client area shows a scroll bar now.
    bool Scrolls() const;
    // Whether the banner strip draws its placeholder caption now.
    bool CaptionShown() const;
    void SetClock(LocalClock clock) { FClock = clock; }

    // Whether a handler's error was answered with Abort; the message loop then ends the program
    // with EXIT_FAILURE.
    bool Aborted() const { return FAborted; }

    // The handlers.
    void FormCreate(HWND sender);
    void Button1Click(HWND sender);
    void Button2Click(HWND sender);
    // ckbroadcastChange, ckdevicesChange, ckgroupsChange and ckscenesChange: TCategoryHandlers.
    // Files dropped on the window, or given to the program on its command line (UTF-8 paths).
    void FormDropFiles(HWND sender, const std::vector<std::string>& paths);
    // FormDropFiles through the error box, as the window's messages run it.
    void DropFiles(const std::vector<std::string>& paths);

    // ConversionView
    void ShowOutputPath(const std::string& path) override;
    void ShowDeviceMac(const std::string& mac) override;
    void AppendDocument(const std::string& text) override;

    // TFormControls
    std::string Text(std::string_view edit) const override;
    void SetText(std::string_view edit, const std::string& text) override;
    bool Checked(std::string_view checkBox) const override;
    bool ItemChecked(std::string_view checkGroup, int index) const override;
    void SetItemChecked(std::string_view checkGroup, int index, bool checked) override;
    void SetEnabled(std::string_view control, bool enabled) override;
    int SelectedIndex(std::string_view comboBox) const override;

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The octet boxes' "." (the focus to the next box) and paste (a dotted address fills the four).
    static LRESULT CALLBACK OctetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                      DWORD_PTR form);
    // Brings a control into view whenever it gets the focus.
    static LRESULT CALLBACK FocusProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                      DWORD_PTR form);

private:
    struct TControl
    {
        const TControlInfo* Layout = nullptr;
        HWND Handle = nullptr;
        std::vector<HWND> Items; // a check group's check items, by ImportKind index
    };

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    // Names, descriptions and roles for assistive technology (form/accessibility.h), and the focus
    // that brings each control into view.
    void DescribeControls();
    void OnCommand(HWND control, int code);
    // Runs a handler through the error box.
    void Guarded(const std::function<void()>& handler);
    // The window's geometry (geometry.cpp): positions, sizes and fonts for the window's resolution
    // and the desktop's font, on the monitor the window is on.
    void ApplyScale(UINT dpi, const RECT* suggested);
    void FitToDesktopFont(const RECT& workArea);
    // Places the controls for the client area's size now, with the scroll bars it needs.
    void LayoutControls();
    void OnScroll(int bar, int request);
    void ScrollIntoView(HWND control);
    void UpdateFonts();
    // The title bar's and the task bar's icons drawn at the sizes of the window's resolution.
    void UpdateIcons();
    void TraceState(std::string_view event) const;
    const TControl& Find(std::string_view name) const;
    // The layout name of a control of the window; empty for any other window.
    std::string_view ControlName(HWND control) const;

    HWND FHandle = nullptr;
    std::map<std::string_view, TControl> FControls;
    LocalClock FClock = LocalNow;
    UINT FDpi = kDesignPpi;
    TLayoutFit FFit;
    TFormLayout FFormLayout;
    // What the layout was fitted to: the screen's room with the frame, and the memo's line and
    // frame in the desktop's font.
    TScreenRoom FScreenRoom;
    double FMemoLine = 0;
    double FMemoChrome = 0;
    bool FArranging = false;
    HFONT FFont = nullptr;
    HFONT FSeparatorFont = nullptr;
    HICON FIcon = nullptr;
    HICON FSmallIcon = nullptr;
    // ComboBox1's selected item: set by picking an item, none once the user types into the field.
    int FInstanceIndex = kInitialInstanceIndex;
    // OpenDialog1 keeps the name chosen last.
    std::string FLastFileName;
    bool FAborted = false;
    // A run is under way: the busy cursor over the window.
    bool FBusy = false;
};
