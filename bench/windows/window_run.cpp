// One run in the Windows window on a big export (run under wine or on Windows), with what the
// targets ask of it: the time from "Run" to the document shown and saved, how long the window
// took at most to answer and to repaint while the run lasted, and what the memo holds per
// document byte.
//
//   korvaline-window-run.exe EDE-FILE
//
// prints one line: the document's bytes, the run's seconds, the longest answer and the longest
// repaint in seconds, the memo's bytes per document byte, and the process's peak working set
// before and after the run in MB. With --engine first it times the engine alone on the file
// (RunConversion with a view that shows nothing), in the same process and the same folder.

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "memo.h"
#include "unit1.h"

namespace {

using TClock = std::chrono::steady_clock;

double Seconds(TClock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

double PeakMegabytes()
{
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof(memory);
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory));
    return static_cast<double>(memory.PeakWorkingSetSize) / 1e6;
}

// Watches the window from a thread of its own while the run lasts: every 20 ms it sends the window
// a message, and has a control repaint, and keeps the longest wait for each.
struct TWatch
{
    HWND Window = nullptr;
    HWND Control = nullptr;
    std::atomic<bool> Running{true};
    double LongestAnswer = 0;
    double LongestRepaint = 0;
};

DWORD WINAPI Watch(void* parameter)
{
    auto& watch = *static_cast<TWatch*>(parameter);
    while (watch.Running) {
        const TClock::time_point sent = TClock::now();
        DWORD_PTR result = 0;
        SendMessageTimeoutW(watch.Window, WM_NULL, 0, 0, SMTO_NORMAL, 60'000, &result);
        watch.LongestAnswer = std::max(watch.LongestAnswer, Seconds(TClock::now() - sent));
        const TClock::time_point invalidated = TClock::now();
        InvalidateRect(watch.Control, nullptr, TRUE);
        while (watch.Running && GetUpdateRect(watch.Control, nullptr, FALSE)) {
            Sleep(1);
        }
        watch.LongestRepaint = std::max(watch.LongestRepaint, Seconds(TClock::now() - invalidated));
        Sleep(20);
    }
    return 0;
}

class TNoView : public ConversionView
{
public:
    void ShowOutputPath(const std::string&) override {}
    void ShowDeviceMac(const std::string&) override {}
    void AppendDocument(const std::string&) override {}
};

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const bool engineOnly = argc == 3 && std::wstring(argv[1]) == L"--engine";
    if (argc != 2 && !engineOnly) {
        std::fprintf(stderr, "usage: korvaline-window-run [--engine] EDE-FILE\n");
        return 2;
    }
    const std::string input = Utf8FromWide(argv[argc - 1]);
    try {
        TForm1 form;
        ConversionSettings settings = SettingsFromControls(form);
        settings.InputPath = input;
        if (engineOnly) {
            TNoView view;
            const TClock::time_point start = TClock::now();
            RunConversion(settings, view);
            std::printf("engine %.2f\n", Seconds(TClock::now() - start));
            return 0;
        }
        ShowWindow(form.Handle(), SW_SHOW);
        UpdateWindow(form.Handle());
        form.SetText("Edit1", input);
        const double peakBefore = PeakMegabytes();

        TWatch watch;
        watch.Window = form.Handle();
        watch.Control = form.ControlHandle("Button2");
        HANDLE watcher = CreateThread(nullptr, 0, Watch, &watch, 0, nullptr);
        const TClock::time_point start = TClock::now();
        SendMessageW(form.ControlHandle("Button1"), BM_CLICK, 0, 0);
        // Shown: the memo and the rest of the window painted, as after a run.
        RedrawWindow(form.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        const double seconds = Seconds(TClock::now() - start);
        watch.Running = false;
        WaitForSingleObject(watcher, INFINITE);
        CloseHandle(watcher);

        const std::filesystem::path output(WideFromUtf8(form.Text("Edit2")));
        std::error_code error;
        const auto documentBytes = static_cast<double>(std::filesystem::file_size(output, error));
        if (error || documentBytes == 0) {
            std::fprintf(stderr, "no document was saved\n");
            return 1;
        }
        const double memoPerByte = static_cast<double>(MemoMemoryBytes(form.ControlHandle("Memo1"))) / documentBytes;
        std::printf("%.0f %.2f %.3f %.3f %.2f %.1f %.1f\n", documentBytes, seconds, watch.LongestAnswer,
                    watch.LongestRepaint, memoPerByte, peakBefore, PeakMegabytes());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
