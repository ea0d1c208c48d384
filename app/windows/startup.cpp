#include "startup.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdlib>
#include <string>

#include "handlers.h"
#include "layout.h"
#include "trace.h"
#include "utf16.h"

namespace {

// The same line that the other programs print for --version.
constexpr wchar_t kVersionText[] = L"" KORVALINE_PROGRAM_NAME " " KORVALINE_VERSION;

} // namespace

std::vector<std::string> ProgramArguments()
{
    std::vector<std::string> arguments;
    int count = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int index = 1; index < count; ++index) {
            arguments.push_back(Utf8FromWide(wide[index]));
        }
        LocalFree(wide);
    }
    return arguments;
}

std::optional<int> AnswerWithoutWindow(const std::vector<std::string>& arguments)
{
    const TStartRequest request = StartRequest(arguments);
    if (request == srWindow) {
        return std::nullopt;
    }
    const std::wstring text = request == srHelp ? WideFromUtf8(SWindowProgramHelp) : std::wstring(kVersionText);
    // The box's text for the end-to-end tests, which cannot read a message box.
    AppendTestTrace((request == srHelp ? "help box: " : "version box: ") + Utf8FromWide(text) + '\n');
    MessageBoxW(nullptr, text.c_str(), WideFromUtf8(SFormCaption).c_str(), MB_OK | MB_ICONINFORMATION);
    return EXIT_SUCCESS;
}
