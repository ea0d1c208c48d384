#include "runjob.h"

#include "controls.h"

namespace {

DWORD WINAPI RunJob(void* parameter)
{
    auto& job = *static_cast<TRunJob*>(parameter);
    try {
        job.Outcome = RunConversion(job.Settings, *job.View, job.Clock);
    } catch (...) {
        job.Error = std::current_exception();
    }
    return 0;
}

} // namespace

void TReportToWindow::Report(TReportKind kind, const std::string& text)
{
    TRunReport report{kind, &text, nullptr};
    SendMessageW(FWindow, kRunReport, 0, reinterpret_cast<LPARAM>(&report));
    if (report.Error) {
        std::rethrow_exception(report.Error);
    }
}

void ShowRunReport(ConversionView& view, TRunReport& report)
{
    try {
        switch (report.Kind) {
        case rkOutputPath:
            view.ShowOutputPath(*report.Text);
            break;
        case rkDeviceMac:
            view.ShowDeviceMac(*report.Text);
            break;
        case rkDocument:
            view.AppendDocument(*report.Text);
            break;
        }
    } catch (...) {
        report.Error = std::current_exception();
    }
}

HANDLE StartRun(TRunJob& job)
{
    HANDLE worker = CreateThread(nullptr, 0, RunJob, &job, 0, nullptr);
    if (worker == nullptr) {
        ThrowLastError("CreateThread");
    }
    return worker;
}

void WaitForRun(HANDLE worker)
{
    while (MsgWaitForMultipleObjects(1, &worker, FALSE, INFINITE, QS_PAINT | QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT)) {
            DispatchMessageW(&message);
        }
    }
    CloseHandle(worker);
}
