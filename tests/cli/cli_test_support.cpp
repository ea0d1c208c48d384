/*
 * Gives the command-line tests two routes to one result. WindowDocument runs RunConversion on a
 * private copy of the input and keeps the document its view receives, while the run functions
 * start the program, in this process through string streams or as a child process, and return its
 * status and output. Both in-process routes pass FixedClock, so whatever depends on the time
 * agrees between them.
 */
#include "cli_test_support.h"

#include <sstream>

#include "ede2json.h"

namespace fs = std::filesystem;

namespace clitest {

namespace {

// Document stays empty until AppendDocument is called, which lets WindowDocument report a run
// without a document; a later call would overwrite the earlier text.
class TDocumentView : public ConversionView
{
public:
    void ShowOutputPath(const std::string&) override {}
    void ShowDeviceMac(const std::string&) override {}
    void AppendDocument(const std::string& text) override { Document = text; }

    std::optional<std::string> Document;
};

} // namespace

std::string InFolder(const std::string& text, const fs::path& folder)
{
    std::string result;
    for (const char c : text) {
        // There is no escape for a literal "@": with the folder /tmp/t, "@/a.csv" becomes
        // "/tmp/t/a.csv".
        result += c == '@' ? folder.string() : std::string(1, c);
    }
    return result;
}

std::string WriteFile(const testsupport::TempFolder& folder, std::string_view name, std::string_view bytes)
{
    // For "x/a.csv" this creates x.
    fs::create_directories((folder.Path() / fs::path(std::string(name))).parent_path());
    return folder.Write(name, bytes);
}

std::optional<std::string> WindowDocument(ConversionSettings settings, const std::string& inputPath)
{
    // The run also saves the document beside its input, so it works on a copy of its own.
    const testsupport::TempFolder folder;
    settings.InputPath = folder.Write("input_EDE.csv", testsupport::ReadBytes(inputPath));
    TDocumentView view;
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
    testsupport::ChildSetup setup;
    setup.WorkingFolder = workingFolder;
    setup.CloseStandardOutput = closeStandardOutput;
    return RunProgram(arguments, setup);
}

RunResult RunProgram(const std::vector<std::string>& arguments, const testsupport::ChildSetup& setup)
{
    return testsupport::RunChild(KORVALINE_CLI_PROGRAM, arguments, setup);
}

} // namespace clitest
