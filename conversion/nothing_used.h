#pragma once

// Why an EDE file gave no document, in the terms of the file: the command line prints it in one
// line, and the windows show it in their information box after a run that used no line.

#include <string>

#include "settings.h"

struct NothingUsedReason
{
    // "no line begins with OBJECT"; "the 4 lines that begin with OBJECT have fewer than five
    // ';'-separated fields"; or "no device line and every object line left out (...)", with a count
    // for each reason a line was left out.
    std::string Reason;
    // A word on the separator that short lines seem to use ("fields look separated by ','; EDE files
    // here use ';'"); empty when there is none.
    std::string Hint;

    // The reason, with the hint in parentheses after it: "... fields (fields look separated by ...)".
    std::string OneLine() const;
};

// Reads the file of settings.InputPath again and tells why none of its lines was used. Fails as
// reading the file fails.
NothingUsedReason WhyNothingWasUsed(const ConversionSettings& settings);
