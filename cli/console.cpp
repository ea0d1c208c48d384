#include "console.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>

#include <windows.h>

#include "unicode.h"

namespace {

// Collects UTF-8 bytes and writes them with WriteConsoleW at each flush and line end. A character
// cut off at the end of a flush waits for its remaining bytes.
class TConsoleBuffer : public std::streambuf
{
public:
    explicit TConsoleBuffer(HANDLE console) : FConsole(console) {}
    ~TConsoleBuffer() override { sync(); }

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            return sync() == 0 ? traits_type::not_eof(c) : traits_type::eof();
        }
        FPending.push_back(traits_type::to_char_type(c));
        if (c == '\n' && sync() != 0) {
            return traits_type::eof();
        }
        return c;
    }

    std::streamsize xsputn(const char* bytes, std::streamsize count) override
    {
        FPending.append(bytes, static_cast<std::size_t>(count));
        if (FPending.find('\n') != std::string::npos && sync() != 0) {
            return 0;
        }
        return count;
    }

    int sync() override
    {
        const std::size_t complete = CompleteUtf8Size(FPending);
        int result = 0;
        for (std::size_t at = 0; at < complete && result == 0;) {
            // A piece at a time, cut after a whole character: a piece keeps the UTF-16 copy of a
            // large text small.
            const std::string_view piece = std::string_view(FPending).substr(at, std::min(complete - at, kPieceBytes));
            const std::size_t whole = piece.size() < complete - at ? CompleteUtf8Size(piece) : piece.size();
            const std::size_t size = whole > 0 ? whole : piece.size();
            result = WriteWide(piece.substr(0, size));
            at += size;
        }
        FPending.erase(0, complete);
        return result;
    }

private:
    static constexpr std::size_t kPieceBytes = std::size_t{1} << 16;

    // Writes bytes (at most kPieceBytes) to the console as UTF-16; 0, or -1 when it failed.
    int WriteWide(std::string_view bytes)
    {
        const std::wstring wide = Utf16FromUtf8<std::wstring>(bytes);
        for (std::size_t at = 0; at < wide.size();) {
            DWORD written = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
            if (!WriteConsoleW(FConsole, wide.data() + at, chunk, &written, nullptr) || written == 0) {
                return -1;
            }
            at += written;
        }
        return 0;
    }

    HANDLE FConsole;
    std::string FPending;
};

// The console behind a standard handle, or none when the handle is a file, a pipe or missing.
HANDLE ConsoleOf(DWORD standardHandle)
{
    const HANDLE handle = GetStdHandle(standardHandle);
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

} // namespace

TConsoleStreams::TConsoleStreams()
{
    if (const HANDLE console = ConsoleOf(STD_OUTPUT_HANDLE)) {
        std::cout.flush();
        FOut = std::make_unique<TConsoleBuffer>(console);
        FOldOut = std::cout.rdbuf(FOut.get());
    }
    if (const HANDLE console = ConsoleOf(STD_ERROR_HANDLE)) {
        std::cerr.flush();
        FErr = std::make_unique<TConsoleBuffer>(console);
        FOldErr = std::cerr.rdbuf(FErr.get());
    }
}

TConsoleStreams::~TConsoleStreams()
{
    if (FOut) {
        std::cout.flush();
        std::cout.rdbuf(FOldOut);
    }
    if (FErr) {
        std::cerr.flush();
        std::cerr.rdbuf(FOldErr);
    }
}
