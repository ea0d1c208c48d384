#include "conversion.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <istream>
#include <memory>
#include <new>
#include <ostream>
#include <vector>

#include "ede.h"
#include "fileio.h"
#include "jsondoc.h"
#include "save.h"

namespace {

// Closes a file that the run opened, as its input or its output.
struct RunFileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Closes file and reports the first failure of its writing; 0, or the errno of the failure.
int CloseWritten(std::unique_ptr<std::FILE, RunFileCloser> file, bool written, int writeError)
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
    std::unique_ptr<std::FILE, RunFileCloser> file(OpenFileForWriting(path));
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

// What the one pass over an input's lines tells: the caller's observer as the lines come, and the
// tally behind the reason when no line was used.
class TLineReports : public TLineVerdictObserver
{
public:
    explicit TLineReports(TLineVerdictObserver* observer) : FObserver(observer) {}

    void ObjectLine(std::size_t number, std::string_view line, const EdeRecord& record, LineVerdict verdict) override
    {
        if (FObserver != nullptr) {
            FObserver->ObjectLine(number, line, record, verdict);
        }
        FTally.ObjectLine(number, line, record, verdict);
    }
    const TNothingUsedTally& Tally() const { return FTally; }

private:
    TLineVerdictObserver* FObserver;
    TNothingUsedTally FTally;
};

} // namespace

std::tm LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return local;
}

std::string OutputPathFor(std::string_view inputPath, const std::tm& localTime)
{
    const std::size_t separator = inputPath.find_last_of("\\/:");
    const std::string_view folder =
        separator == std::string_view::npos ? std::string_view{} : inputPath.substr(0, separator + 1);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d", localTime.tm_year + 1900, localTime.tm_mon + 1,
                  localTime.tm_mday, localTime.tm_hour, localTime.tm_min);
    std::string path;
    path.reserve(folder.size() + 32);
    path.append(folder).append("conversion").append(stamp).append(".JSON");
    return path;
}

void CheckOutputIsNotInput(const TFileIdentity& input, const std::string& outputPath)
{
    if (RegularFileIdentity(outputPath) == input) {
        throw EFileError("Output file \"" + outputPath + "\" is the input file");
    }
}

void CheckOutputIsNotInput(const std::string& inputPath, const std::string& outputPath)
{
    if (const std::optional<TFileIdentity> input = RegularFileIdentity(inputPath)) {
        CheckOutputIsNotInput(*input, outputPath);
    }
}

std::optional<std::string> BuildDocumentText(TEdeText text, const ConversionSettings& settings, ConversionView& view,
                                             TLineVerdictObserver* observer, std::size_t pieceSize)
{
    // The working state: the file's text, the current record and the document. The lines are
    // walked in the text and the document grows with what is written, so that a file of lines that
    // are not used costs no more than its own bytes. The text and the record go, on every path,
    // before the document's pieces are put together: the file and the whole document are never
    // held twice.
    TDocumentText document(pieceSize);
    {
        const TEdeText ownText = std::move(text);
        document.ReserveFor(ownText);
        EdeRecord record;
        std::size_t number = 0;
        for (const std::string_view line : ownText.Lines()) {
            ++number;
            if (!line.starts_with("OBJECT")) {
                continue;
            }
            // Nothing after the description (field 5) is read, and a count of six still tells "at
            // least five fields" and "a description" as the whole count would.
            SplitEdeLine(line, record, 6);
            const LineVerdict verdict = ClassifyObjectLine(settings, line, record);
            if (observer != nullptr) {
                observer->ObjectLine(number, line, record, verdict);
            }
            switch (verdict) {
            case LineVerdict::lvDevice:
                document.ApplyDeviceLine(record, settings, view);
                break;
            case LineVerdict::lvVariable:
                document.AddVariable(record);
                break;
            default:
                break;
            }
        }
    }
    if (document.UsedLines() == 0) {
        return std::nullopt;
    }
    return document.Finish();
}

std::optional<std::string> BuildDocumentText(const ConversionSettings& settings, ConversionView& view,
                                             std::size_t pieceSize)
{
    return BuildDocumentText(ReadEdeText(settings.InputPath), settings, view, nullptr, pieceSize);
}

RunOutcome RunConversion(const RunRequest& request, ConversionView& view)
{
    RunOutcome outcome;
    const std::string& inputPath = request.Settings.InputPath;
    std::unique_ptr<std::FILE, RunFileCloser> file;
    std::optional<TFileIdentity> identity;
    int openError = 0;
    if (request.StandardInput != nullptr) {
        identity = request.StandardInput->Identity;
    } else {
        file.reset(request.OnlyAnExistingFile ? OpenRegularFileForReading(inputPath) : OpenFileForReading(inputPath));
        if (file) {
            identity = RegularFileIdentity(file.get());
        } else {
            openError = errno;
            // Only after the open failed is the path looked up again: a regular file that cannot be
            // read fails the run; anything else is no run at all.
            if (request.OnlyAnExistingFile && !IsExistingFile(inputPath)) {
                return outcome;
            }
        }
    }
    outcome.InputFound = true;

    switch (request.Place) {
    case DocumentPlace::dpBesideInput:
        outcome.OutputPath = OutputPathFor(inputPath, request.Clock());
        break;
    case DocumentPlace::dpFile:
        outcome.OutputPath = request.OutputPath;
        break;
    case DocumentPlace::dpStandardOutput:
        break;
    }
    if (!outcome.OutputPath.empty()) {
        view.ShowOutputPath(outcome.OutputPath);
    }
    if (openError != 0) {
        throw EFileError(FileMessage("open", inputPath, OsErrorText(openError)));
    }
    if (!outcome.OutputPath.empty() && identity) {
        CheckOutputIsNotInput(*identity, outcome.OutputPath);
    }

    TEdeText text = request.StandardInput != nullptr
                        ? ReadStandardInput(request.StandardInput->Stream, request.StandardInput->File)
                        : ReadEdeText(file.get(), inputPath);
    file.reset();
    TLineReports reports(request.Observer);
    const std::optional<std::string> document = BuildDocumentText(std::move(text), request.Settings, view, &reports);
    outcome.Verdicts = reports.Tally();
    if (!document) {
        outcome.NothingUsed = outcome.Verdicts.Reason();
        return outcome;
    }
    // Saved first: a document too big for the window to show, or a window closed while it shows
    // one, still leaves the file on disk, and a failure to show reaches the error box with the file
    // already saved.
    if (request.Place == DocumentPlace::dpStandardOutput) {
        if (request.Out == nullptr || !WriteInPieces(*request.Out, *document).flush()) {
            throw EFileError("Unable to write the document to standard output");
        }
    } else {
        WriteDocument(outcome.OutputPath, *document);
    }
    outcome.DocumentWritten = true;
    view.AppendDocument(*document);
    return outcome;
}

RunOutcome RunConversion(const ConversionSettings& settings, ConversionView& view, LocalClock clock,
                         TLineVerdictObserver* observer)
{
    RunRequest request;
    request.Settings = settings;
    request.OnlyAnExistingFile = true;
    request.Clock = clock;
    request.Observer = observer;
    return RunConversion(request, view);
}
