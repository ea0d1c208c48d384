#pragma once

// korvaline-ede2json without its main(): reads the command line, converts every EDE file with the
// engine and reports on the streams given, so that tests can run it in-process.

#include <cstdio>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>

#include "conversion.h"
#include "fileio.h"

inline constexpr int kExitSuccess = 0;     // every input gave its document
inline constexpr int kExitRunFailed = 1;   // a conversion failed, or standard output could not be written
inline constexpr int kExitUsage = 2;       // bad usage; nothing was converted
inline constexpr int kExitNothingUsed = 3; // an input gave no document; nothing written for it

// A batch of more than this many inputs shows its progress on a terminal.
inline constexpr std::size_t kProgressAbove = 100;

struct ProgramStreams
{
    std::istream& In;  // read for the input "-"
    std::ostream& Out; // documents sent to standard output, and the paths of written files
    std::ostream& Err; // messages, warnings, --explain and progress
    bool ErrIsTerminal = false;
    // The identity of the regular file that In reads, when it reads one ("-o x.csv - < x.csv"),
    // so that its document is not written over it.
    std::optional<TFileIdentity> InIdentity = std::nullopt;
    // The C stream that In reads through, when there is one (stdin): a failed read (EISDIR for a
    // folder given as "< folder") sets its error flag, where In takes it for the end of its bytes.
    std::FILE* InFile = nullptr;
};

// Runs the program with the arguments after its name and returns its exit status. Clock gives the
// local time for the output names, taken once for the whole call.
int RunEde2Json(std::span<const std::string> arguments, const ProgramStreams& streams, LocalClock clock = LocalNow);
