#include <iostream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>
#endif

#include "ede2json.h"

#if defined(_WIN32)
namespace {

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

} // namespace
#endif

int main(int argc, char** argv)
{
#if defined(_WIN32)
    // "-o -" writes the document's bytes as they are: no LF to CR LF translation.
    _setmode(_fileno(stdout), _O_BINARY);
    const std::vector<std::string> arguments = Utf8Arguments();
    static_cast<void>(argc);
    static_cast<void>(argv);
#else
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
#endif
    return RunEde2Json(arguments, std::cout, std::cerr);
}
