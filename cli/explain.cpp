/*
 * Turns the verdicts of ClassifyObjectLine into text for the user, line by line or as totals. Both
 * functions read the file at settings.InputPath afresh, pass over lines that do not begin with
 * OBJECT, split the others with SplitEdeLine and classify them. They share no state, so either can
 * be called without the other.
 */
#include "explain.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <vector>

#include "ede.h"
#include "options.h"
#include "selection.h"

namespace {

constexpr std::size_t kMinimumFields = 5;

// Whether a line would hold five fields if it were split at separator instead of ";": the quoting
// is not considered, a hint needs no more.
bool WouldSplitInto5(std::string_view line, char separator)
{
    // Five fields need four separators: "OBJECT,a,b,c,d" has 4 commas, and 4 + 1 reaches the
    // minimum.
    return static_cast<std::size_t>(std::count(line.begin(), line.end(), separator)) + 1 >= kMinimumFields;
}

} // namespace

void ExplainLines(const ConversionSettings& settings, std::string_view shownName, std::ostream& err)
{
    const std::vector<std::string> lines = ReadEdeLines(settings.InputPath);
    EdeRecord record;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        if (!lines[n].starts_with("OBJECT")) {
            continue;
        }
        SplitEdeLine(lines[n], record);
        // The name is the third field; a line too short to have one is still listed, with an empty
        // name.
        const std::string_view name = record.Count() > 2 ? std::string_view(record[2]) : std::string_view{};
        err << shownName << ":" << n + 1 << ": " << Quoted(name) << ": "
            << LineVerdictText(ClassifyObjectLine(settings, lines[n], record)) << "\n";
    }
}

std::string WhyNothingWasUsed(const ConversionSettings& settings)
{
    const std::vector<std::string> lines = ReadEdeLines(settings.InputPath);
    EdeRecord record;
    std::size_t objectLines = 0;
    std::size_t splitByComma = 0;
    std::size_t splitByTab = 0;
    // One counter per verdict, indexed by enumerator value: lvKindOff has to stay the highest, or
    // the increment below would write past the end.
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

    if (objectLines == 0) {
        return "no line begins with OBJECT";
    }
    // A single OBJECT line with another verdict leads to the counts at the end instead.
    if (byVerdict[static_cast<std::size_t>(LineVerdict::lvTooFewFields)] == objectLines) {
        std::string reason = objectLines == 1
                                 ? "the line that begins with OBJECT has"
                                 : "the " + std::to_string(objectLines) + " lines that begin with OBJECT have";
        reason += " fewer than five ';'-separated fields";
        // A tie goes to the comma: 2 and 2 name ',', while 1 and 3 name TAB.
        if (splitByComma > 0 && splitByComma >= splitByTab) {
            reason += " (fields look separated by ','; EDE files here use ';')";
        } else if (splitByTab > 0) {
            reason += " (fields look separated by TAB; EDE files here use ';')";
        }
        return reason;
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
    // The absence of a device line is not checked here; it rests on the caller asking only after
    // BuildDocumentText gave no text.
    return "no device line and every object line left out (" + counts + ")";
}
