#include "nothing_used.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "ede.h"
#include "selection.h"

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

NothingUsedReason WhyNothingWasUsed(const ConversionSettings& settings)
{
    const std::vector<std::string> lines = ReadEdeLines(settings.InputPath);
    EdeRecord record;
    std::size_t objectLines = 0;
    std::size_t splitByComma = 0;
    std::size_t splitByTab = 0;
    std::array<std::size_t, static_cast<std::size_t>(LineVerdict::lvKindOff) + 1> byVerdict{};
    for (const std::string& line : lines) {
        if (!line.starts_with("OBJECT")) {
            continue;
        }
        ++objectLines;
        SplitEdeLine(line, record);
        const LineVerdict verdict = ClassifyObjectLine(settings, line, record);
        ++byVerdict[static_cast<std::size_t>(verdict)];
        if (verdict == LineVerdict::lvTooFewFields) {
            splitByComma += WouldSplitInto5(line, ',') ? 1 : 0;
            splitByTab += WouldSplitInto5(line, '\t') ? 1 : 0;
        }
    }

    NothingUsedReason why;
    if (objectLines == 0) {
        why.Reason = "no line begins with OBJECT";
        return why;
    }
    if (byVerdict[static_cast<std::size_t>(LineVerdict::lvTooFewFields)] == objectLines) {
        why.Reason = objectLines == 1 ? "the line that begins with OBJECT has"
                                      : "the " + std::to_string(objectLines) + " lines that begin with OBJECT have";
        why.Reason += " fewer than five ';'-separated fields";
        if (splitByComma > 0 && splitByComma >= splitByTab) {
            why.Hint = "fields look separated by ','; EDE files here use ';'";
        } else if (splitByTab > 0) {
            why.Hint = "fields look separated by TAB; EDE files here use ';'";
        }
        return why;
    }
    std::string counts;
    for (std::size_t v = 0; v < byVerdict.size(); ++v) {
        if (byVerdict[v] > 0) {
            counts.append(counts.empty() ? "" : ", ")
                .append(std::to_string(byVerdict[v]))
                .append(" ")
                .append(LineVerdictText(static_cast<LineVerdict>(v)));
        }
    }
    why.Reason = "no device line and every object line left out (" + counts + ")";
    return why;
}
