#include "explain.h"

#include <ostream>

#include "ede.h"
#include "options.h"
#include "selection.h"

void TLineExplainer::ObjectLine(std::size_t number, std::string_view, const EdeRecord& record, LineVerdict verdict)
{
    const std::string_view name = record.Count() > 2 ? record[2] : std::string_view{};
    FErr << FShownName << ":" << number << ": " << Quoted(name) << ": " << LineVerdictText(verdict) << "\n";
}
