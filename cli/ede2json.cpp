#include "ede2json.h"

#include <cerrno>
#include <filesystem>
#include <map>
#include <ostream>
#include <vector>

#include "conversion.h"
#include "explain.h"
#include "fileio.h"
#include "options.h"

namespace {

namespace fs = std::filesystem;

// How messages and --explain name the input "-".
constexpr std::string_view kStandardInputName = "standard input";
// The name of its document in the folder of --out-dir.
constexpr std::string_view kStandardInputStem = "stdin";

// The command line has nothing to show of a run but its document.
class TSilentView : public ConversionView
{
public:
    void ShowOutputPath(const std::string&) override {}
    void ShowDeviceMac(const std::string&) override {}
    void AppendDocument(const std::string&) override {}
};

void ReportUsage(std::ostream& err, std::string_view message)
{
    err << kProgramName << ": " << message << "\n"
        << "Try '" << kProgramName << " --help' for more information.\n";
}

// "korvaline-ede2json: file 57 of 250" on one terminal line, rewritten in place; cleared before any
// message and at the end, so that the messages stand on lines of their own.
class TProgress
{
public:
    TProgress(std::ostream& err, bool shown, std::size_t total) : FErr(err), FShown(shown), FTotal(total) {}
    ~TProgress() { Clear(); }

    void Show(std::size_t number)
    {
        if (FShown) {
            const std::string line =
                std::string(kProgramName) + ": file " + std::to_string(number) + " of " + std::to_string(FTotal);
            FErr << "\r" << line << std::flush;
            FWidth = line.size();
        }
    }
    void Clear()
    {
        if (FWidth > 0) {
            FErr << "\r" << std::string(FWidth, ' ') << "\r" << std::flush;
            FWidth = 0;
        }
    }

private:
    std::ostream& FErr;
    bool FShown;
    std::size_t FTotal;
    std::size_t FWidth = 0;
};

// One EDE file and where its document goes (empty: standard output).
struct TJob
{
    std::string InputPath;
    std::string OutputPath;
    std::string OutputKey;
};

std::vector<TJob> PlanJobs(const CommandLine& commandLine, const std::tm& now)
{
    std::vector<TJob> jobs;
    for (const std::string& input : commandLine.InputPaths) {
        TJob job;
        job.InputPath = input;
        switch (commandLine.Output) {
        case OutputMode::omBesideInput:
            job.OutputPath = OutputPathFor(input, now);
            break;
        case OutputMode::omFile:
            job.OutputPath = commandLine.OutputPath;
            break;
        case OutputMode::omStandardOutput:
            break;
        case OutputMode::omOutDir: {
            const fs::path stem =
                input == kStandardInput ? PathFromUtf8(kStandardInputStem) : PathFromUtf8(input).stem();
            job.OutputPath = Utf8FromPath(PathFromUtf8(commandLine.OutputPath) / stem) + ".json";
            break;
        }
        }
        if (!job.OutputPath.empty()) {
            job.OutputKey = FileKey(job.OutputPath);
        }
        jobs.push_back(std::move(job));
    }
    return jobs;
}

// Inputs whose documents would land in one file, one message for each such file. A document that
// would replace another input of the call is among them: that input's own document goes there too.
std::vector<std::string> CollidingOutputs(const std::vector<TJob>& jobs)
{
    std::map<std::string, std::vector<std::size_t>> byOutput;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (!jobs[i].OutputKey.empty()) {
            byOutput[jobs[i].OutputKey].push_back(i);
        }
    }
    // In the order of the inputs, so that the first colliding input is named first.
    std::vector<std::string> messages;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const auto users = jobs[i].OutputKey.empty() ? byOutput.end() : byOutput.find(jobs[i].OutputKey);
        if (users == byOutput.end() || users->second.size() < 2 || users->second.front() != i) {
            continue;
        }
        const std::vector<std::size_t>& group = users->second;
        std::string names;
        for (std::size_t n = 0; n < group.size(); ++n) {
            names.append(n == 0 ? "" : n + 1 == group.size() ? " and " : ", ").append(Quoted(jobs[group[n]].InputPath));
        }
        messages.push_back(names + (group.size() == 2 ? " would both" : " would all") + " be written to " +
                           Quoted(jobs[i].OutputPath));
    }
    return messages;
}

// The device settings that the window takes as well but that are surely mistakes, each with what
// the MAC text makes of it.
std::vector<std::string> DoubtfulDeviceSettings(const ConversionSettings& settings)
{
    const std::string mac = DeviceMacText(settings);
    std::vector<std::string> doubts;
    for (std::size_t i = 0; i < settings.IpOctetTexts.size(); ++i) {
        if (!IsOctetText(settings.IpOctetTexts[i])) {
            doubts.push_back("--ip octet " + Quoted(settings.IpOctetTexts[i]) +
                             " is no number from 0 to 255; the MAC text gets " + Quoted(mac.substr(3 * i, 2)));
        }
    }
    const std::string& port = settings.PortText;
    const bool fourHexDigits =
        port.size() == 4 && port.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
    if (!fourHexDigits) {
        doubts.push_back("--port " + Quoted(port) + " is not four hexadecimal digits; the MAC text ends in " +
                         Quoted(mac.substr(12)));
    }
    return doubts;
}

} // namespace

int RunEde2Json(std::span<const std::string> arguments, const ProgramStreams& streams, LocalClock clock)
{
    std::ostream& out = streams.Out;
    std::ostream& err = streams.Err;
    CommandLine commandLine;
    try {
        commandLine = ParseCommandLine(arguments);
    } catch (const EUsageError& error) {
        ReportUsage(err, error.what());
        return kExitUsage;
    }
    if (commandLine.Action != CommandAction::caConvert) {
        errno = 0;
        out << (commandLine.Action == CommandAction::caHelp ? HelpText() : VersionText()) << std::flush;
        if (!out) {
            err << kProgramName << ": Unable to write to standard output"
                << (errno != 0 ? ": " + OsErrorText(errno) : "") << "\n";
            return kExitRunFailed;
        }
        return kExitSuccess;
    }

    const std::vector<std::string> doubts = DoubtfulDeviceSettings(commandLine.Settings);
    for (std::size_t i = 0; i < doubts.size(); ++i) {
        if (!commandLine.Strict) {
            err << kProgramName << ": warning: " << doubts[i] << "\n";
        } else if (i + 1 < doubts.size()) {
            err << kProgramName << ": " << doubts[i] << "\n";
        } else {
            ReportUsage(err, doubts[i] + " (--strict); nothing was converted");
            return kExitUsage;
        }
    }

    const std::vector<TJob> jobs = PlanJobs(commandLine, clock());
    const std::vector<std::string> collisions = CollidingOutputs(jobs);
    if (!collisions.empty()) {
        for (std::size_t i = 0; i + 1 < collisions.size(); ++i) {
            err << kProgramName << ": " << collisions[i] << "\n";
        }
        if (commandLine.Output == OutputMode::omBesideInput) {
            err << kProgramName << ": " << collisions.back() << "; nothing was written\n";
            ReportUsage(err, "--out-dir DIR gives each input a document of its own");
        } else {
            ReportUsage(err, collisions.back() + "; nothing was written");
        }
        return kExitUsage;
    }

    bool failed = false;
    bool nothingUsed = false;
    // Whether a path was printed, and the errno of the first failed write of one (-1 while none failed).
    bool printedPath = false;
    int outFailure = -1;
    TSilentView view;
    TProgress progress(err, streams.ErrIsTerminal && jobs.size() > kProgressAbove, jobs.size());
    for (std::size_t n = 0; n < jobs.size(); ++n) {
        const TJob& job = jobs[n];
        progress.Show(n + 1);
        const bool fromStandardInput = job.InputPath == kStandardInput;
        const std::string_view shownName = fromStandardInput ? kStandardInputName : std::string_view(job.InputPath);
        try {
            // The one run of every front door: the input is read once, and its one pass feeds the
            // document, --explain and the reason when no line is used.
            RunRequest request;
            request.Settings = commandLine.Settings;
            request.Settings.InputPath = fromStandardInput ? std::string() : job.InputPath;
            const StandardInputSource standardInput{streams.In, streams.InFile, streams.InIdentity};
            request.StandardInput = fromStandardInput ? &standardInput : nullptr;
            request.Place = job.OutputPath.empty() ? DocumentPlace::dpStandardOutput : DocumentPlace::dpFile;
            request.OutputPath = job.OutputPath;
            request.Out = &out;
            TLineExplainer explainer(shownName, err);
            request.Observer = commandLine.Explain ? &explainer : nullptr;
            if (commandLine.Explain) {
                progress.Clear();
            }
            const RunOutcome outcome = RunConversion(request, view);
            if (outcome.NothingUsed) {
                // Put together before any of it is written: a failure on the way is reported once.
                const std::string message = std::string(kProgramName) + ": " + std::string(shownName) + ": " +
                                            outcome.NothingUsed->OneLine() + "; nothing written\n";
                progress.Clear();
                err << message;
                nothingUsed = true;
                continue;
            }
            if (!outcome.OutputPath.empty() && !commandLine.Quiet && outFailure < 0) {
                printedPath = true;
                errno = 0;
                if (!(out << outcome.OutputPath << "\n")) {
                    outFailure = errno;
                }
            }
        } catch (const std::exception& error) {
            progress.Clear();
            err << kProgramName << ": " << shownName << ": " << error.what() << "\n";
            failed = true;
        }
    }
    progress.Clear();
    errno = 0;
    if (printedPath && outFailure < 0 && !out.flush()) {
        outFailure = errno;
    }
    if (outFailure >= 0) {
        err << kProgramName << ": Unable to write the paths of the documents to standard output"
            << (outFailure != 0 ? ": " + OsErrorText(outFailure) : "") << "\n";
        failed = true;
    }
    err.flush();
    return failed ? kExitRunFailed : nothingUsed ? kExitNothingUsed : kExitSuccess;
}
