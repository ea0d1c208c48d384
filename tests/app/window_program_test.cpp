// The built window program before any window: --help and --version on standard output, and a start
// without a display ended in one line that names the command-line converter.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_support.h"

using namespace testsupport;

namespace {

struct ProgramResult
{
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Runs the program with these arguments; each variable of environment is set, or unset when none.
ProgramResult RunWindowProgram(const std::vector<std::string>& arguments,
                               const std::map<std::string, std::optional<std::string>>& environment)
{
    const TempFolder captures;
    const std::string outPath = (captures.Path() / "stdout").string();
    const std::string errPath = (captures.Path() / "stderr").string();
    std::vector<std::string> argv{KORVALINE_WINDOW_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> argvPointers;
    for (std::string& argument : argv) {
        argvPointers.push_back(argument.data());
    }
    argvPointers.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
        for (const auto& [name, value] : environment) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
        const int outFile = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFile = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (outFile < 0 || errFile < 0 || ::dup2(outFile, 1) < 0 || ::dup2(errFile, 2) < 0) {
            ::_exit(126);
        }
        ::execv(argvPointers[0], argvPointers.data());
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        throw std::runtime_error("cannot start " + argv[0]);
    }
    ProgramResult result;
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.Out = ReadBytes(outPath);
    result.Err = ReadBytes(errPath);
    return result;
}

// No display of any kind: no X server, no Wayland compositor.
const std::map<std::string, std::optional<std::string>> kNoDisplay = {
    {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"QT_QPA_PLATFORM", std::nullopt}};

struct StartCase
{
    std::string Name;
    std::vector<std::string> Arguments;
    std::map<std::string, std::optional<std::string>> Environment;
    int Status;
    std::string Out; // "<help>" stands for the help text
    std::string Err;
};

class WindowProgramStartTest : public testing::TestWithParam<StartCase>
{
};

constexpr char kHelp[] = "Usage: korvaline-csv-to-obrivo-json [--help | --version]\n"
                         "Opens the window that converts a BACnet EDE point list into an Obrivo JSON\n"
                         "device document; every setting is made in the window.\n"
                         "\n"
                         "To convert without a window, or many files at once, use korvaline-ede2json\n"
                         "(see korvaline-ede2json --help).\n"
                         "\n"
                         "  -h, --help  show this text and exit\n"
                         "  --version   show the version and exit\n";

constexpr char kNoDisplayLine[] = "korvaline-csv-to-obrivo-json: no display to open the window on; "
                                  "korvaline-ede2json converts EDE files without one\n";

TEST_P(WindowProgramStartTest, AnswersWithoutAWindow)
{
    const ProgramResult result = RunWindowProgram(GetParam().Arguments, GetParam().Environment);

    EXPECT_EQ(result.Status, GetParam().Status);
    EXPECT_EQ(result.Out, GetParam().Out == "<help>" ? std::string(kHelp) : GetParam().Out);
    EXPECT_EQ(result.Err, GetParam().Err);
}

const StartCase kStartCases[] = {
    {"Help", {"--help"}, kNoDisplay, 0, "<help>", ""},
    {"ShortHelpAfterAToolkitArgument", {"-style", "fusion", "-h"}, kNoDisplay, 0, "<help>", ""},
    {"Version", {"--version"}, kNoDisplay, 0, "korvaline-csv-to-obrivo-json " KORVALINE_VERSION "\n", ""},
    {"NoDisplay", {}, kNoDisplay, 2, "", kNoDisplayLine},
    {"NoXServerForTheX11Platform",
     {},
     {{"DISPLAY", ":97531"}, {"WAYLAND_DISPLAY", std::nullopt}, {"QT_QPA_PLATFORM", "xcb"}},
     2,
     "",
     kNoDisplayLine},
};
INSTANTIATE_TEST_SUITE_P(Start, WindowProgramStartTest, testing::ValuesIn(kStartCases), RowName());

} // namespace
