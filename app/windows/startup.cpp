#include "startup.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cstdlib>

#include "form.h"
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
    if (std::find(arguments.begin(), arguments.end(), "--version") == arguments.end()) {
        return std::nullopt;
    }
    // The box's text for the end-to-end tests, which cannot read a message box.
    AppendTestTrace("version box: " + Utf8FromWide(kVersionText) + '\n');
    MessageBoxW(nullptr, kVersionText, WideFromUtf8(SFormCaption).c_str(), MB_OK | MB_ICONINFORMATION);
    return EXIT_SUCCESS;
}
