#include "explain.h"

#include <ostream>
#include <vector>

#include "ede.h"
#include "options.h"
#include "selection.h"

void ExplainLines(const ConversionSettings& settings, std::string_view shownName, std::ostream& err)
{
    const std::vector<std::string> lines = ReadEdeLines(settings.InputPath);
    EdeRecord record;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        if (!lines[n].starts_with("OBJECT")) {
            continue;
        }
        SplitEdeLine(lines[n], record);
        const std::string_view name = record.Count() > 2 ? std::string_view(record[2]) : std::string_view{};
        err << shownName << ":" << n + 1 << ": " << Quoted(name) << ": "
            << LineVerdictText(ClassifyObjectLine(settings, lines[n], record)) << "\n";
    }
}
