#pragma once

// A run beside the window. A run works on a thread of its own, so that the window repaints and
// answers the system while the input is read and the document is built and saved. Nothing else of
// the window runs meanwhile: keys and clicks wait in the queue until the run has ended. What the
// run reports is shown by the window's own thread, which the run's thread asks with kRunReport and
// waits for.

#include <windows.h>

#include <exception>
#include <optional>
#include <string>

#include "conversion.h"

// The message that brings a TRunReport (its address in lParam) to the window.
inline constexpr UINT kRunReport = WM_APP + 2;

enum TReportKind { rkOutputPath, rkDeviceMac, rkDocument };

struct TRunReport
{
    TReportKind Kind;
    const std::string* Text;
    std::exception_ptr Error;
};

// The window as the run's thread sees it: each report is sent to the window and waited for; what
// showing it threw is thrown on in the run.
class TReportToWindow : public ConversionView
{
public:
    explicit TReportToWindow(HWND window) : FWindow(window) {}
    void ShowOutputPath(const std::string& path) override { Report(rkOutputPath, path); }
    void ShowDeviceMac(const std::string& mac) override { Report(rkDeviceMac, mac); }
    void AppendDocument(const std::string& text) override { Report(rkDocument, text); }

private:
    void Report(TReportKind kind, const std::string& text);

    HWND FWindow;
};

// Shows a report that came with kRunReport in the window's view, on the window's thread; what that
// throws goes back to the run in the report.
void ShowRunReport(ConversionView& view, TRunReport& report);

struct TRunJob
{
    ConversionSettings Settings;
    TReportToWindow* View;
    LocalClock Clock;
    std::exception_ptr Error;
    // What the run did, when it ended without failing.
    RunOutcome Outcome;
};

// Starts the job on a thread of its own: the thread's handle, for WaitForRun.
HANDLE StartRun(TRunJob& job);
// Returns when the run has ended, and closes its thread's handle; meanwhile only paints and the
// run's reports are handled, and input stays queued. The job then holds what the run threw.
void WaitForRun(HANDLE worker);
