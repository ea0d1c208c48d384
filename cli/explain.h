#pragma once

// What became of an EDE file's object lines, told in the user's terms, line by line for --explain.
// Why a file gave no document is the engine's (nothing_used.h).

#include <iosfwd>
#include <string>
#include <string_view>

#include "conversion.h"

// Writes one line on err for every line of the file that begins with "OBJECT", as the run reads
// it: shownName, the line's number, the object name in quotes and the verdict on the line.
class TLineExplainer : public TLineVerdictObserver
{
public:
    TLineExplainer(std::string_view shownName, std::ostream& err) : FShownName(shownName), FErr(err) {}

    void ObjectLine(std::size_t number, std::string_view line, const EdeRecord& record, LineVerdict verdict) override;

private:
    std::string FShownName;
    std::ostream& FErr;
};
