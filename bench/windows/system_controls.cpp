// What the system's own multi-line controls do with a big device document (run under wine or on
// Windows): the edit control fed in pieces of about 1 KB, and the rich edit control given the
// document by streaming in. Each is a child of a shown window, with word wrap, as Memo1 would be.
//
//   korvaline-system-controls.exe edit|richedit DOCUMENT.json [SECONDS]
//
// prints one line: the control, the document's bytes, the bytes taken before the time limit
// (SECONDS, 120 by default) ran out, the seconds taken and the process's peak working set in MB.

#include <windows.h>

#include <psapi.h>
#include <richedit.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using TClock = std::chrono::steady_clock;

std::wstring WideWithCrLf(const char* data, std::size_t size)
{
    std::wstring wide(
        static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, data, static_cast<int>(size), nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, data, static_cast<int>(size), wide.data(), static_cast<int>(wide.size()));
    std::wstring result;
    result.reserve(wide.size() + wide.size() / 16);
    for (wchar_t character : wide) {
        if (character == L'\n') {
            result += L'\r';
        }
        result += character;
    }
    return result;
}

// Lets the window paint between pieces, as a window that stays alive would.
void Pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&message);
    }
}

struct TStream
{
    const std::string* Text = nullptr;
    std::size_t Taken = 0;
    TClock::time_point Deadline;
};

DWORD CALLBACK StreamIn(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given)
{
    auto& stream = *reinterpret_cast<TStream*>(cookie);
    if (TClock::now() > stream.Deadline) {
        *given = 0;
        return 1; // stop
    }
    const std::size_t size = std::min(static_cast<std::size_t>(wanted), stream.Text->size() - stream.Taken);
    std::copy_n(stream.Text->data() + stream.Taken, size, buffer);
    stream.Taken += size;
    *given = static_cast<LONG>(size);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: korvaline-system-controls edit|richedit DOCUMENT.json [SECONDS]\n");
        return 2;
    }
    const std::wstring kind = argv[1];
    std::ifstream file(argv[2], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const double limit = argc > 3 ? _wtof(argv[3]) : 120.0;

    HWND window = CreateWindowExW(0, L"STATIC", L"controls", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 960, 400, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
    HWND control = nullptr;
    if (kind == L"richedit") {
        LoadLibraryW(L"msftedit.dll");
        control = CreateWindowExW(WS_EX_CLIENTEDGE, MSFTEDIT_CLASS, L"", style, 10, 10, 930, 143, window, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        SendMessageW(control, EM_EXLIMITTEXT, 0, 0x7FFFFFFF);
    } else {
        control = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", style, 10, 10, 930, 143, window, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        SendMessageW(control, EM_SETLIMITTEXT, 0, 0);
    }
    if (control == nullptr) {
        std::fprintf(stderr, "the control could not be made\n");
        return 1;
    }
    Pump();

    const TClock::time_point start = TClock::now();
    const TClock::time_point deadline =
        start + std::chrono::duration_cast<TClock::duration>(std::chrono::duration<double>(limit));
    std::size_t taken = 0;
    if (kind == L"richedit") {
        TStream stream{&text, 0, deadline};
        EDITSTREAM edit{reinterpret_cast<DWORD_PTR>(&stream), 0, StreamIn};
        SendMessageW(control, EM_STREAMIN, (CP_UTF8 << 16) | SF_USECODEPAGE | SF_TEXT, reinterpret_cast<LPARAM>(&edit));
        taken = stream.Taken;
    } else {
        while (taken < text.size() && TClock::now() < deadline) {
            std::size_t end = text.find('\n', std::min(taken + 1024, text.size()) - 1);
            end = end == std::string::npos ? text.size() : end + 1;
            const std::wstring piece = WideWithCrLf(text.data() + taken, end - taken);
            const auto length = static_cast<WPARAM>(GetWindowTextLengthW(control));
            SendMessageW(control, EM_SETSEL, length, static_cast<LPARAM>(length));
            SendMessageW(control, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece.c_str()));
            taken = end;
            Pump();
        }
    }
    SendMessageW(control, WM_VSCROLL, SB_BOTTOM, 0);
    UpdateWindow(control);
    const double seconds = std::chrono::duration<double>(TClock::now() - start).count();
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof(memory);
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory));
    std::printf("%ls %zu %zu %.2f %.1f\n", kind.c_str(), text.size(), taken, seconds,
                static_cast<double>(memory.PeakWorkingSetSize) / 1e6);
    return 0;
}
