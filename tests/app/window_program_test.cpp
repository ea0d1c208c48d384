// The built window program before any window: --help and --version on standard output, a start
// without a display ended in one line that names the command-line converter, and a start on a
// Wayland compositor without the toolkit's Wayland plugin ended in one line that says so.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "handlers.h"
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

// The two literals join into one line with a single line feed at its end. Err is compared as a
// whole, so an extra toolkit message on standard error would fail the row.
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

// A Wayland compositor's socket (nobody answers on it: no plugin is there to speak to it) in a
// runtime folder of its own, and the program copied beside a qt.conf whose plugin folder holds the
// X11 platform plugin alone, as on a system without qt6-wayland. "<runtime>" in a row's
// environment stands for the runtime folder.
class WindowProgramWaylandTest : public testing::TestWithParam<StartCase>
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        FRuntime = FFolder.Path() / "runtime";
        fs::create_directories(FRuntime);
        fs::permissions(FRuntime, fs::perms::owner_all, fs::perm_options::replace);
        const fs::path platforms = FFolder.Path() / "plugins" / "platforms";
        fs::create_directories(platforms);
        fs::create_symlink(KORVALINE_XCB_PLATFORM_PLUGIN,
                           platforms / fs::path(KORVALINE_XCB_PLATFORM_PLUGIN).filename());
        fs::create_directories(FFolder.Path() / "bin");
        FProgram = FFolder.Path() / "bin" / fs::path(KORVALINE_WINDOW_PROGRAM).filename();
        fs::copy_file(KORVALINE_WINDOW_PROGRAM, FProgram);
        WriteBytes(FFolder.Path() / "bin" / "qt.conf",
                   "[Paths]\nPlugins=" + (FFolder.Path() / "plugins").string() + "\n");

        FSocket = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(FSocket, 0) << std::strerror(errno);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = (FRuntime / "wayland-7").string();
        ASSERT_LT(path.size(), sizeof(address.sun_path));
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        ASSERT_EQ(bind(FSocket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0)
            << std::strerror(errno);
        ASSERT_EQ(listen(FSocket, 4), 0) << std::strerror(errno);
    }
    void TearDown() override
    {
        if (FSocket >= 0) {
            close(FSocket);
        }
    }

    std::string Resolved(const std::string& text) const
    {
        std::string resolved = text;
        for (std::size_t at; (at = resolved.find("<runtime>")) != std::string::npos;) {
            resolved.replace(at, std::strlen("<runtime>"), FRuntime.string());
        }
        return resolved;
    }

    TempFolder FFolder;
    std::filesystem::path FRuntime;
    std::filesystem::path FProgram;
    int FSocket = -1;
};

TEST_P(WindowProgramWaylandTest, SaysWhatIsMissing)
{
    ChildSetup setup;
    // Nothing of this process's own display or plugin folders reaches the program.
    setup.Environment = {{"DISPLAY", std::nullopt},        {"QT_QPA_PLATFORM", std::nullopt},
                         {"QT_PLUGIN_PATH", std::nullopt}, {"QT_QPA_PLATFORM_PLUGIN_PATH", std::nullopt},
                         {"XDG_SESSION_TYPE", "wayland"},  {"XDG_RUNTIME_DIR", FRuntime.string()}};
    for (const auto& [name, value] : GetParam().Environment) {
        setup.Environment[name] = value ? std::optional<std::string>(Resolved(*value)) : std::nullopt;
    }
    const ChildResult result = RunChild(FProgram.string(), GetParam().Arguments, setup);

    EXPECT_EQ(result.Status, GetParam().Status);
    EXPECT_EQ(result.Out, GetParam().Out);
    EXPECT_EQ(result.Err, Resolved(GetParam().Err));
}

constexpr char kWaylandWithoutPlugin[] =
    "korvaline-csv-to-obrivo-json: no Qt platform plugin for the Wayland display "
    "wayland-7 and no X display: install qt6-wayland, or start the program under X\n";

const StartCase kWaylandCases[] = {
    {"CompositorWithoutPlugin", {}, {{"WAYLAND_DISPLAY", "wayland-7"}}, 2, "", kWaylandWithoutPlugin},
    {"CompositorWithoutPluginGivenAFile",
     {"plant_EDE.csv"},
     {{"WAYLAND_DISPLAY", "wayland-7"}},
     2,
     "",
     kWaylandWithoutPlugin},
    {"CompositorByPath",
     {},
     {{"WAYLAND_DISPLAY", "<runtime>/wayland-7"}, {"XDG_RUNTIME_DIR", std::nullopt}},
     2,
     "",
     "korvaline-csv-to-obrivo-json: no Qt platform plugin for the Wayland display <runtime>/wayland-7 and no X "
     "display: install qt6-wayland, or start the program under X\n"},
    // A name that no compositor listens on is no display: the plugin would not help.
    {"NoCompositorOfThatName", {}, {{"WAYLAND_DISPLAY", "wayland-8"}}, 2, "", kNoDisplayLine},
    {"WaylandPlatformAskedFor",
     {},
     {{"WAYLAND_DISPLAY", "wayland-7"}, {"QT_QPA_PLATFORM", "wayland"}},
     2,
     "",
     kWaylandWithoutPlugin},
    // The X11 platform asked for by name: the Wayland plugin would not be used.
    {"X11PlatformAskedFor", {}, {{"WAYLAND_DISPLAY", "wayland-7"}, {"QT_QPA_PLATFORM", "xcb"}}, 2, "", kNoDisplayLine},
    // An X display is named: it is the one that failed, and XWayland or X is what to look at.
    {"AnXDisplayNamedBeside", {}, {{"WAYLAND_DISPLAY", "wayland-7"}, {"DISPLAY", ":97531"}}, 2, "", kNoDisplayLine},
};
INSTANTIATE_TEST_SUITE_P(Wayland, WindowProgramWaylandTest, testing::ValuesIn(kWaylandCases), RowName());

} // namespace
