#include "cli_test_support.h"

#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ede2json.h"

namespace fs = std::filesystem;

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

std::string WriteFile(const testsupport::TempFolder& folder, std::string_view name, std::string_view bytes)
{
    fs::create_directories((folder.Path() / fs::path(std::string(name))).parent_path());
    return folder.Write(name, bytes);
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

RunResult RunInProcess(const std::vector<std::string>& arguments, const std::string& standardInput, bool errIsTerminal)
{
    std::istringstream in(standardInput);
    std::ostringstream out;
    std::ostringstream err;
    RunResult result;
    result.Status = RunEde2Json(arguments, ProgramStreams{in, out, err, errIsTerminal}, testsupport::FixedClock);
    result.Out = out.str();
    result.Err = err.str();
    return result;
}

RunResult RunProgram(const std::vector<std::string>& arguments, const fs::path& workingFolder, bool closeStandardOutput)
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
        const bool outReady = closeStandardOutput ? ::close(1) == 0 : ::dup2(outFile, 1) >= 0;
        if (outFile < 0 || errFile < 0 || !outReady || ::dup2(errFile, 2) < 0 || ::chdir(workingFolder.c_str()) != 0) {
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

} // namespace clitest
