// The built window program before any window: --help and --version on standard output, and a start
// without a display ended in one line that names the command-line converter.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "form.h"
#include "test_support.h"

using namespace testsupport;

namespace {

// No display of any kind: no X server, no Wayland compositor.
const std::map<std::string, std::optional<std::string>> kNoDisplay = {
    {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"QT_QPA_PLATFORM", std::nullopt}};

struct StartCase
{
    std::string Name;
    std::vector<std::string> Arguments;
    std::map<std::string, std::optional<std::string>> Environment;
    int Status;
    std::string Out; // "<help>" stands for the help text, SWindowProgramHelp
    std::string Err;
};

class WindowProgramStartTest : public testing::TestWithParam<StartCase>
{
};

constexpr char kNoDisplayLine[] = "korvaline-csv-to-obrivo-json: no display to open the window on; "
                                  "korvaline-ede2json converts EDE files without one\n";

TEST_P(WindowProgramStartTest, AnswersWithoutAWindow)
{
    ChildSetup setup;
    setup.Environment = GetParam().Environment;
    const ChildResult result = RunChild(KORVALINE_WINDOW_PROGRAM, GetParam().Arguments, setup);

    EXPECT_EQ(result.Status, GetParam().Status);
    EXPECT_EQ(result.Out, GetParam().Out == "<help>" ? std::string(SWindowProgramHelp) : GetParam().Out);
    EXPECT_EQ(result.Err, GetParam().Err);
}

const StartCase kStartCases[] = {
    {"Help", {"--help"}, kNoDisplay, 0, "<help>", ""},
    {"ShortHelpAfterAToolkitArgument", {"-style", "fusion", "-h"}, kNoDisplay, 0, "<help>", ""},
    {"VersionBeforeAFile",
     {"--version", "plant_EDE.csv"},
     kNoDisplay,
     0,
     "korvaline-csv-to-obrivo-json " KORVALINE_VERSION "\n",
     ""},
    {"HelpAfterAFile", {"plant_EDE.csv", "--help"}, kNoDisplay, 0, "<help>", ""},
    {"HelpAfterADoubleDashIsAFile", {"--", "--help"}, kNoDisplay, 2, "", kNoDisplayLine},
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
