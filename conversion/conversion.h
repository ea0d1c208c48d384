#pragma once

// One conversion run: an EDE file in, the device document out, reported to a ConversionView.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "document.h"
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

// Reads the input file and builds its document, reporting the MAC text of every device line to
// view; no text when no line was used. Fails as a run does; shows nothing else and writes nothing.
// pieceSize: the size of the pieces the document is written in (TDocumentText).
std::optional<std::string> BuildDocumentText(const ConversionSettings& settings, ConversionView& view,
                                             std::size_t pieceSize = TDocumentText::kPieceSize);

// Performs one run. clock gives the local time, taken once per run. An output path that names the
// input file fails the run before the input is read. The document is saved before the view is
// given it: when AppendDocument fails, the file is on disk already.
void RunConversion(const ConversionSettings& settings, ConversionView& view, LocalClock clock = LocalNow);
