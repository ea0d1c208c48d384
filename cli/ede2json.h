#pragma once

// korvaline-ede2json without its main(): reads the command line, converts every EDE file with the
// engine and reports on the streams given, so that tests can run it in-process.

#include <iosfwd>
#include <span>
#include <string>

#include "conversion.h"

inline constexpr int kExitSuccess = 0;     // every input gave its document
inline constexpr int kExitRunFailed = 1;   // at least one conversion failed
inline constexpr int kExitUsage = 2;       // bad usage; nothing was converted
inline constexpr int kExitNothingUsed = 3; // an input had no usable line; nothing written for it

// Runs the program with the arguments after its name and returns its exit status. Documents sent
// to standard output and the paths of written files go to out; messages and --explain to err.
// Clock gives the local time for the output names, taken once for the whole call.
int RunEde2Json(std::span<const std::string> arguments, std::ostream& out, std::ostream& err,
                LocalClock clock = LocalNow);
