#include "ede2json.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <istream>
#include <map>
#include <memory>
#include <new>
#include <ostream>
#include <vector>

#include "explain.h"
#include "fileio.h"
#include "jsondoc.h"
#include "nothing_used.h"
#include "options.h"
#include "save.h"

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

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Closes file and reports the first failure of its writing; 0, or the errno of the failure.
int CloseWritten(std::unique_ptr<std::FILE, FileCloser> file, bool written, int writeError)
{
    errno = 0;
    if (std::fclose(file.release()) != 0 || !written) {
        return !written && writeError != 0 ? writeError : errno != 0 ? errno : EIO;
    }
    return 0;
}

// Saves the document all or nothing, except into a device or a pipe (/dev/null, a FIFO): that is
// written into as it is, since replacing it with a regular file would break it for everyone else.
void WriteDocument(const std::string& path, const std::string& text)
{
    if (!IsDeviceOrPipe(path)) {
        SaveTextToFile(path, text);
        return;
    }
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(OpenFileForWriting(path));
    if (!file) {
        throw EFileError(FileMessage("create", path, OsErrorText(errno)));
    }
    const int writeError = WriteInPieces(file.get(), text);
    const int failure = CloseWritten(std::move(file), writeError == 0, writeError);
    if (failure != 0) {
        throw EFileError(FileMessage("write", path, OsErrorText(failure)));
    }
}

// Standard input read whole into memory, once: it cannot be read again, and a pipe or a terminal
// has no size to read up to. It is read in pieces of 1 MiB, then put together into one buffer of
// its size, each piece given back as it is copied: at most twice its size and a piece are held.
// inFile: the C stream under in, when there is one, whose error flag tells a failed read.
TEdeText ReadStandardInput(std::istream& in, std::FILE* inFile)
try {
    constexpr std::size_t kPieceSize = std::size_t{1} << 20;
    std::vector<std::unique_ptr<char[]>> pieces;
    std::size_t total = 0;
    // The errno of the read that ended the input, taken before anything else can change it.
    int endError = 0;
    while (in) {
        pieces.push_back(std::make_unique_for_overwrite<char[]>(kPieceSize));
        errno = 0;
        in.read(pieces.back().get(), static_cast<std::streamsize>(kPieceSize));
        endError = errno;
        total += static_cast<std::size_t>(in.gcount());
    }
    if (in.bad() || (inFile != nullptr && std::ferror(inFile))) {
        throw EFileError("Unable to read standard input" + (endError != 0 ? ": " + OsErrorText(endError) : ""));
    }
    std::unique_ptr<char[]> bytes(new char[std::max<std::size_t>(total, 1)]);
    for (std::size_t at = 0, n = 0; at < total; at += kPieceSize, ++n) {
        std::copy_n(pieces[n].get(), std::min(kPieceSize, total - at), bytes.get() + at);
        pieces[n].reset();
    }
    return TEdeText(std::move(bytes), total);
} catch (const std::bad_alloc&) {
    throw ENotEnoughMemory(SNotEnoughMemoryForStandardInput);
}

// What the one pass over an input's lines tells: the explanations of --explain as the lines come,
// and the tally behind the reason when no line was used.
class TLineReports : public TLineVerdictObserver
{
public:
    explicit TLineReports(TLineVerdictObserver* explainer) : FExplainer(explainer) {}

    void ObjectLine(std::size_t number, std::string_view line, const EdeRecord& record, LineVerdict verdict) override
    {
        if (FExplainer != nullptr) {
            FExplainer->ObjectLine(number, line, record, verdict);
        }
        FTally.ObjectLine(number, line, record, verdict);
    }
    const TNothingUsedTally& Tally() const { return FTally; }

private:
    TLineVerdictObserver* FExplainer;
    TNothingUsedTally FTally;
};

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
        ConversionSettings settings = commandLine.Settings;
        settings.InputPath = fromStandardInput ? std::string() : job.InputPath;
        try {
            // The input's bytes are read once, and its one pass feeds the document, --explain
            // and the reason when no line is used.
            std::optional<TFileIdentity> identity;
            TEdeText input = fromStandardInput ? ReadStandardInput(streams.In, streams.InFile)
                                               : ReadEdeText(job.InputPath, identity);
            if (fromStandardInput) {
                identity = streams.InIdentity;
            }
            if (!job.OutputPath.empty() && identity) {
                CheckOutputIsNotInput(*identity, job.OutputPath);
            }
            TLineExplainer explainer(shownName, err);
            TLineReports reports(commandLine.Explain ? &explainer : nullptr);
            if (commandLine.Explain) {
                progress.Clear();
            }
            const std::optional<std::string> text = BuildDocumentText(std::move(input), settings, view, &reports);
            if (!text) {
                // Put together before any of it is written: a failure on the way is reported once.
                const std::string message = std::string(kProgramName) + ": " + std::string(shownName) + ": " +
                                            reports.Tally().Reason().OneLine() + "; nothing written\n";
                progress.Clear();
                err << message;
                nothingUsed = true;
                continue;
            }
            if (job.OutputPath.empty()) {
                if (!WriteInPieces(out, *text).flush()) {
                    throw EFileError("Unable to write the document to standard output");
                }
            } else {
                WriteDocument(job.OutputPath, *text);
                if (!commandLine.Quiet && outFailure < 0) {
                    printedPath = true;
                    errno = 0;
                    if (!(out << job.OutputPath << "\n")) {
                        outFailure = errno;
                    }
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
