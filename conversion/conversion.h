#pragma once

// One conversion run: an EDE file in, the device document out, reported to a ConversionView.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "document.h"
#include "ede.h"
#include "selection.h"
#include "settings.h"
#include "view.h"

// The local date and time now.
std::tm LocalNow();
using LocalClock = std::tm (*)();

// The input path's folder part (up to its last "\", "/" or ":") + "conversion" + YYYYMMDDHHNN
// + ".JSON".
std::string OutputPathFor(std::string_view inputPath, const std::tm& localTime);

// Fails with EFileError "Output file \"%s\" is the input file" when outputPath names the file that
// inputPath names (the same file under any spelling or link), so that a run never writes its
// document over its own input.
void CheckOutputIsNotInput(const std::string& inputPath, const std::string& outputPath);
// The same for an input known by the identity of the regular file it was read from.
void CheckOutputIsNotInput(const TFileIdentity& input, const std::string& outputPath);

// Told the verdict on each line that begins with "OBJECT" while a run reads its file, so that a
// caller can explain the lines or tell why none was used without reading the file again.
class TLineVerdictObserver
{
public:
    virtual ~TLineVerdictObserver() = default;
    // number: the line's number in the file, from 1. record: the line's fields, the first six at
    // least. Called before the line is used; a line whose use fails is the last one seen.
    virtual void ObjectLine(std::size_t number, std::string_view line, const EdeRecord& record,
                            LineVerdict verdict) = 0;
};

// Builds the document of an EDE file's text, reporting the MAC text of every device line to view
// and every object line's verdict to observer (when there is one); no text when no line was used.
// The text goes before the document is put together, so that the two are never held at once. Fails
// as a run does; shows nothing else and writes nothing. pieceSize: the size of the pieces the
// document is written in (TDocumentText).
std::optional<std::string> BuildDocumentText(TEdeText text, const ConversionSettings& settings, ConversionView& view,
                                             TLineVerdictObserver* observer = nullptr,
                                             std::size_t pieceSize = TDocumentText::kPieceSize);
// The same for the file of settings.InputPath.
std::optional<std::string> BuildDocumentText(const ConversionSettings& settings, ConversionView& view,
                                             std::size_t pieceSize = TDocumentText::kPieceSize);

// Performs one run. clock gives the local time, taken once per run. An output path that names the
// input file fails the run before the input is read. The document is saved before the view is
// given it: when AppendDocument fails, the file is on disk already. observer, when there is one, is
// told the verdict on each object line as BuildDocumentText tells it.
void RunConversion(const ConversionSettings& settings, ConversionView& view, LocalClock clock = LocalNow,
                   TLineVerdictObserver* observer = nullptr);
