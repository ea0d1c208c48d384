#pragma once

// Why an EDE file gave no document, in the terms of the file: the command line prints it in one
// line, and the windows show it in their information box after a run that used no line.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "selection.h"
#include "verdict_observer.h"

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

// Counts the verdicts of a run's object lines as the run tells them, and says from them why the
// file gave no document: no file is read again.
class TNothingUsedTally : public TLineVerdictObserver
{
public:
    void ObjectLine(std::size_t number, std::string_view line, const EdeRecord& record, LineVerdict verdict) override;

    // Why none of the lines seen was used.
    NothingUsedReason Reason() const;

private:
    std::size_t FObjectLines = 0;
    std::size_t FSplitByComma = 0;
    std::size_t FSplitByTab = 0;
    std::array<std::size_t, static_cast<std::size_t>(LineVerdict::lvKindOff) + 1> FByVerdict{};
};
