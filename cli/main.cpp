#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>

#include "console.h"
#else
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

#include "ede2json.h"

namespace {

#if defined(_WIN32)
// The arguments in UTF-8, as the engine takes every text. The argv of main holds them in the ANSI
// code page, which cannot hold every letter of a file name.
std::vector<std::string> Utf8Arguments()
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int index = 1; wide != nullptr && index < count; ++index) {
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide[index], -1, nullptr, 0, nullptr, nullptr);
        std::string argument(bytes > 0 ? static_cast<std::size_t>(bytes) - 1 : 0, '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide[index], -1, argument.data(), bytes, nullptr, nullptr);
        arguments.push_back(std::move(argument));
    }
    LocalFree(wide);
    return arguments;
}
#else
// A standard stream closed by the caller (">&-") gets /dev/null opened for reading in its place:
// writes to it still fail, as they must, and no file that the run opens can take its number and
// receive what was meant for the stream.
void HoldClosedStandardStreams()
{
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) == -1) {
            const int placeholder = ::open("/dev/null", O_RDONLY);
            if (placeholder >= 0 && placeholder != descriptor) {
                ::dup2(placeholder, descriptor);
                ::close(placeholder);
            }
        }
    }
}
#endif

} // namespace

int main(int argc, char** argv)
{
#if defined(_WIN32)
    // "-" and "-o -" carry the bytes as they are: no CR LF translation either way.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    const std::vector<std::string> arguments = Utf8Arguments();
    static_cast<void>(argc);
    static_cast<void>(argv);
    // On a console the UTF-8 texts are written as UTF-16, whatever the console's code page.
    TConsoleStreams console;
    const bool errIsTerminal = console.ErrIsConsole();
#else
    HoldClosedStandardStreams();
    // A reader that goes away (| head) makes the writes to standard output fail instead of ending
    // the program: every input is still converted, and the failure is reported with status 1.
    ::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const bool errIsTerminal = ::isatty(2) == 1;
#endif
    return RunEde2Json(arguments,
                       ProgramStreams{std::cin, std::cout, std::cerr, errIsTerminal, StandardInputIdentity(), stdin});
}
