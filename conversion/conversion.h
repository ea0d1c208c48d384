#pragma once

// One conversion run: an EDE file in, the device document out, reported to a ConversionView.

#include <cstdio>
#include <ctime>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "document.h"
#include "ede.h"
#include "nothing_used.h"
#include "selection.h"
#include "settings.h"
#include "verdict_observer.h"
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

// Standard input as a run's input: read once, whole, into memory (it cannot be read again).
struct StandardInputSource
{
    std::istream& Stream;
    // The C stream under Stream, when there is one (stdin): a failed read (EISDIR for a folder
    // given as "< folder") sets its error flag, where Stream takes it for the end of its bytes.
    std::FILE* File = nullptr;
    // The regular file that Stream reads, when it reads one ("-o x.csv - < x.csv"), so that its
    // document is not written over it.
    std::optional<TFileIdentity> Identity = std::nullopt;
};

// Where a run's document goes.
enum class DocumentPlace {
    dpBesideInput,   // OutputPathFor the input's path, at the clock's time
    dpFile,          // RunRequest::OutputPath
    dpStandardOutput // RunRequest::Out
};

// One run as every front door asks for it: the two windows and the command line.
struct RunRequest
{
    // Settings.InputPath names the file read, unless StandardInput is set.
    ConversionSettings Settings;
    const StandardInputSource* StandardInput = nullptr;
    // The windows' rule: a path that names no existing regular file is no run at all (nothing is
    // shown, nothing fails). Otherwise it fails as a file that cannot be opened.
    bool OnlyAnExistingFile = false;
    DocumentPlace Place = DocumentPlace::dpBesideInput;
    std::string OutputPath;
    std::ostream* Out = nullptr;
    // Gives the local time of dpBesideInput's name, taken once.
    LocalClock Clock = LocalNow;
    // Told every object line's verdict, when there is one (--explain).
    TLineVerdictObserver* Observer = nullptr;
};

// What a run did.
struct RunOutcome
{
    // False when OnlyAnExistingFile found no such file: nothing else was done.
    bool InputFound = false;
    // Where the document went, or would have gone; empty for standard output.
    std::string OutputPath;
    bool DocumentWritten = false;
    // Why no document was written, when the run used no line.
    std::optional<NothingUsedReason> NothingUsed;
    // The verdicts on the object lines, counted.
    TNothingUsedTally Verdicts;
};

// Performs one run: opens the input once (the file is looked up by that open alone), shows the
// output path, refuses an output that is the open input (by its identity, under any spelling or
// link), reads the input and builds its document in one pass, telling request.Observer each object
// line's verdict, saves it and only then gives it to the view: when AppendDocument fails, the file is
// on disk already. A file is saved all or nothing, a device or a pipe (/dev/null, a FIFO) written
// into as it is, since replacing it with a regular file would break it for everyone else. Fails
// with the input's EFileError (or ENotEnoughMemory), the save's, or what the view throws.
RunOutcome RunConversion(const RunRequest& request, ConversionView& view);

// The windows' run: the file of settings.InputPath when it names an existing regular file, its
// document beside it at the clock's time.
RunOutcome RunConversion(const ConversionSettings& settings, ConversionView& view, LocalClock clock = LocalNow,
                         TLineVerdictObserver* observer = nullptr);
