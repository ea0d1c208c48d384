#include "cli_test_support.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ede2json.h"

namespace fs = std::filesystem;

namespace testsupport {

TempFolder::TempFolder()
{
    static std::atomic<int> counter{0};
    const fs::path base = fs::temp_directory_path();
    for (;;) {
        FPath = base / ("korvaline-cli-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        if (fs::create_directory(FPath)) {
            break;
        }
    }
}

TempFolder::~TempFolder()
{
    std::error_code error;
    fs::remove_all(FPath, error);
}

std::string TempFolder::Write(std::string_view name, std::string_view bytes) const
{
    const fs::path file = FPath / fs::path(std::string(name));
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write test file " + file.string());
    }
    return file.string();
}

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::tm FixedClock()
{
    std::tm time{};
    time.tm_year = 2024 - 1900;
    time.tm_mon = 2;
    time.tm_mday = 5;
    time.tm_hour = 21;
    time.tm_min = 7;
    time.tm_sec = 33;
    return time;
}

} // namespace testsupport

namespace clitest {

namespace {

class DocumentView : public ConversionView
{
public:
    void ShowOutputPath(const std::string&) override {}
    void ShowDeviceMac(const std::string&) override {}
    void AppendDocument(const std::string& text) override { Document = text; }

    std::optional<std::string> Document;
};

} // namespace

ConversionSettings WindowSettings(std::string inputPath)
{
    ConversionSettings settings;
    settings.InputPath = std::move(inputPath);
    settings.IpOctetTexts = {"172", "20", "20", "149"};
    settings.PortText = "BAC0";
    settings.Instance = "Bacnet_ip_wan";
    settings.DeviceCode = "KORVALINE";
    settings.CategorySwitch = {true, true, true, true};
    for (auto& kinds : settings.KindSwitches) {
        kinds = {false, false, false, false, false, false, false, false, true};
    }
    return settings;
}

std::optional<std::string> WindowDocument(ConversionSettings settings, const std::string& inputPath)
{
    // The run also saves the document beside its input, so it works on a copy of its own.
    const testsupport::TempFolder folder;
    settings.InputPath = folder.Write("input_EDE.csv", testsupport::ReadBytes(inputPath));
    DocumentView view;
    RunConversion(settings, view, testsupport::FixedClock);
    return view.Document;
}

RunResult RunInProcess(const std::vector<std::string>& arguments)
{
    std::ostringstream out;
    std::ostringstream err;
    RunResult result;
    result.Status = RunEde2Json(arguments, out, err, testsupport::FixedClock);
    result.Out = out.str();
    result.Err = err.str();
    return result;
}

RunResult RunProgram(const std::vector<std::string>& arguments, const fs::path& workingFolder)
{
    const testsupport::TempFolder captures;
    const std::string outPath = (captures.Path() / "stdout").string();
    const std::string errPath = (captures.Path() / "stderr").string();
    std::vector<std::string> argv{KORVALINE_CLI_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> argvPointers;
    for (std::string& argument : argv) {
        argvPointers.push_back(argument.data());
    }
    argvPointers.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
        const int outFile = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFile = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (outFile < 0 || errFile < 0 || ::dup2(outFile, 1) < 0 || ::dup2(errFile, 2) < 0 ||
            ::chdir(workingFolder.c_str()) != 0) {
            ::_exit(126);
        }
        ::execv(argvPointers[0], argvPointers.data());
        ::_exit(127);
    }
    RunResult result;
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        throw std::runtime_error("cannot start " + argv[0]);
    }
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.Out = testsupport::ReadBytes(outPath);
    result.Err = testsupport::ReadBytes(errPath);
    return result;
}

std::string OsText(int error)
{
    return std::generic_category().message(error);
}

} // namespace clitest
