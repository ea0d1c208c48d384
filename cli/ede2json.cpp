#include "ede2json.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <system_error>
#include <vector>

#include "ede.h"
#include "fileio.h"
#include "jsondoc.h"
#include "options.h"
#include "selection.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view SNothingUsed = "no device line and no selected object line; nothing written";

// The command line has nothing to show of a run but its document.
class TSilentView : public ConversionView
{
public:
    void ShowOutputPath(const std::string&) override {}
    void ShowDeviceMac(const std::string&) override {}
    void AppendDocument(const std::string&) override {}
};

std::string Quoted(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(1, '"').append(text).append(1, '"');
    return quoted;
}

void ReportUsage(std::ostream& err, std::string_view message)
{
    err << kProgramName << ": " << message << "\n"
        << "Try '" << kProgramName << " --help' for more information.\n";
}

// A path that names the same file as any other spelling of it (relative, "..", symbolic links),
// whether the file exists yet or not.
std::string FileKey(const std::string& path)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(PathFromUtf8(path), error);
    if (error) {
        return Utf8FromPath(PathFromUtf8(path).lexically_normal());
    }
    const fs::path canonical = fs::weakly_canonical(absolute, error);
    return Utf8FromPath(error ? absolute.lexically_normal() : canonical);
}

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
        case OutputMode::omOutDir:
            job.OutputPath = Utf8FromPath(PathFromUtf8(commandLine.OutputPath) / PathFromUtf8(input).stem()) + ".json";
            break;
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

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Saves the document all or nothing, except into a device or a pipe (/dev/null, a FIFO): that is
// written into as it is, since replacing it with a regular file would break it for everyone else.
void WriteDocument(const std::string& path, const std::string& text)
{
    std::error_code error;
    const fs::file_status status = fs::status(PathFromUtf8(path), error);
    if (error || !fs::exists(status) || fs::is_regular_file(status) || fs::is_directory(status)) {
        SaveTextToFile(path, text);
        return;
    }
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        throw EFileError("Unable to create file " + Quoted(path) + ": " + OsErrorText(errno));
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    const int writeError = errno;
    if (std::fclose(file.release()) != 0 || !written) {
        const int osError = !written && writeError != 0 ? writeError : errno != 0 ? errno : EIO;
        throw EFileError("Unable to write file " + Quoted(path) + ": " + OsErrorText(osError));
    }
}

// One line on err for every line that begins with "OBJECT": the file, its line number, the object
// name and what the run makes of the line.
void Explain(const ConversionSettings& settings, std::ostream& err)
{
    const std::vector<std::string> lines = ReadEdeLines(settings.InputPath);
    EdeRecord record;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        if (!lines[n].starts_with("OBJECT")) {
            continue;
        }
        SplitEdeLine(lines[n], record);
        const std::string_view name = record.Count() > 2 ? std::string_view(record[2]) : std::string_view{};
        err << settings.InputPath << ":" << n + 1 << ": " << Quoted(name) << ": "
            << LineVerdictText(ClassifyObjectLine(settings, lines[n], record)) << "\n";
    }
}

} // namespace

int RunEde2Json(std::span<const std::string> arguments, std::ostream& out, std::ostream& err, LocalClock clock)
{
    CommandLine commandLine;
    try {
        commandLine = ParseCommandLine(arguments);
    } catch (const EUsageError& error) {
        ReportUsage(err, error.what());
        return kExitUsage;
    }
    if (commandLine.Action == CommandAction::caHelp) {
        out << HelpText();
        return out.flush() ? kExitSuccess : kExitRunFailed;
    }
    if (commandLine.Action == CommandAction::caVersion) {
        out << VersionText();
        return out.flush() ? kExitSuccess : kExitRunFailed;
    }

    const std::vector<TJob> jobs = PlanJobs(commandLine, clock());
    const std::vector<std::string> collisions = CollidingOutputs(jobs);
    if (!collisions.empty()) {
        for (std::size_t i = 0; i + 1 < collisions.size(); ++i) {
            err << kProgramName << ": " << collisions[i] << "\n";
        }
        ReportUsage(err, collisions.back() + "; nothing was written");
        return kExitUsage;
    }

    bool failed = false;
    bool nothingUsed = false;
    TSilentView view;
    for (const TJob& job : jobs) {
        ConversionSettings settings = commandLine.Settings;
        settings.InputPath = job.InputPath;
        try {
            if (!job.OutputPath.empty()) {
                CheckOutputIsNotInput(job.InputPath, job.OutputPath);
            }
            if (commandLine.Explain) {
                Explain(settings, err);
            }
            const std::optional<std::string> text = BuildDocumentText(settings, view);
            if (!text) {
                err << kProgramName << ": " << job.InputPath << ": " << SNothingUsed << "\n";
                nothingUsed = true;
                continue;
            }
            if (job.OutputPath.empty()) {
                out << *text;
                if (!out.flush()) {
                    throw EFileError("Unable to write the document to standard output");
                }
            } else {
                WriteDocument(job.OutputPath, *text);
                out << job.OutputPath << "\n";
            }
        } catch (const std::exception& error) {
            err << kProgramName << ": " << job.InputPath << ": " << error.what() << "\n";
            failed = true;
        }
    }
    out.flush();
    err.flush();
    return failed ? kExitRunFailed : nothingUsed ? kExitNothingUsed : kExitSuccess;
}
