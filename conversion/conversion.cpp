#include "conversion.h"

#include <cstdio>

#include "ede.h"
#include "fileio.h"
#include "jsondoc.h"
#include "save.h"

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

void RunConversion(const ConversionSettings& settings, ConversionView& view, LocalClock clock,
                   TLineVerdictObserver* observer)
{
    if (!IsExistingFile(settings.InputPath)) {
        return;
    }
    const std::string outputPath = OutputPathFor(settings.InputPath, clock());
    view.ShowOutputPath(outputPath);
    CheckOutputIsNotInput(settings.InputPath, outputPath);

    const std::optional<std::string> text =
        BuildDocumentText(ReadEdeText(settings.InputPath), settings, view, observer);
    if (text) {
        // Saved first: a document too big for the window to show, or a window closed while it
        // shows one, still leaves the file on disk, and a failure to show reaches the error box
        // with the file already saved.
        SaveTextToFile(outputPath, *text);
        view.AppendDocument(*text);
    }
}
