/*
 * Counts the verdicts on a run's object lines and turns the counts into a reason, with a hint
 * where short lines seem to use another separator. ObjectLine is fed during the run; Reason is
 * meant for after it, when no line was used.
 */
#include "nothing_used.h"

#include <algorithm>

namespace {

// Whether a line would hold five fields if it were split at separator instead of ";": the quoting
// is not considered, a hint needs no more.
bool WouldSplitInto5(std::string_view line, char separator)
{
    return static_cast<std::size_t>(std::count(line.begin(), line.end(), separator)) + 1 >= kObjectLineMinimumFields;
}

} // namespace

std::string NothingUsedReason::OneLine() const
{
    return Hint.empty() ? Reason : Reason + " (" + Hint + ")";
}

void TNothingUsedTally::ObjectLine(std::size_t, std::string_view line, const EdeRecord&, LineVerdict verdict)
{
    ++FObjectLines;
    // The array is sized from lvKindOff, so a verdict with a higher value would fall outside it.
    ++FByVerdict[static_cast<std::size_t>(verdict)];
    if (verdict == LineVerdict::lvTooFewFields) {
        FSplitByComma += WouldSplitInto5(line, ',') ? 1 : 0;
        FSplitByTab += WouldSplitInto5(line, '\t') ? 1 : 0;
    }
}

NothingUsedReason TNothingUsedTally::Reason() const
{
    NothingUsedReason why;
    if (FObjectLines == 0) {
        why.Reason = "no line begins with OBJECT";
        return why;
    }
    if (FByVerdict[static_cast<std::size_t>(LineVerdict::lvTooFewFields)] == FObjectLines) {
        why.Reason = FObjectLines == 1 ? "the line that begins with OBJECT has"
                                       : "the " + std::to_string(FObjectLines) + " lines that begin with OBJECT have";
        why.Reason += " fewer than five ';'-separated fields";
        // A tie goes to the comma, and one matching line is enough: a single short line with four
        // commas gives this hint if none has four tabs.
        if (FSplitByComma > 0 && FSplitByComma >= FSplitByTab) {
            why.Hint = "fields look separated by ','; EDE files here use ';'";
        } else if (FSplitByTab > 0) {
            why.Hint = "fields look separated by TAB; EDE files here use ';'";
        }
        return why;
    }
    std::string counts;
    // Goes by verdict value, not line order, giving for example "2 object type not 2 or 48, 1 no
    // category prefix".
    for (std::size_t v = 0; v < FByVerdict.size(); ++v) {
        if (FByVerdict[v] > 0) {
            counts.append(counts.empty() ? "" : ", ")
                .append(std::to_string(FByVerdict[v]))
                .append(" ")
                .append(LineVerdictText(static_cast<LineVerdict>(v)));
        }
    }
    why.Reason = "no device line and every object line left out (" + counts + ")";
    return why;
}
