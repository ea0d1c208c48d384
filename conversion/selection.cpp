#include "selection.h"

#include <algorithm>
#include <string>

#include "conversion.h"
#include "ede.h"
#include "jsondoc.h"

namespace {

// Only the ASCII letters change case; bytes above 127 (UTF-8 sequences) stay as they are.
constexpr char AsciiUpper(char C)
{
    return C >= 'a' && C <= 'z' ? static_cast<char>(C - ('a' - 'A')) : C;
}

// Whether Name, upper-cased, holds Upper (already upper case) at Position.
bool MatchesUpperAt(std::string_view Name, std::size_t Position, std::string_view Upper)
{
    if (Name.size() - Position < Upper.size())
        return false;
    for (std::size_t I = 0; I < Upper.size(); ++I) {
        if (AsciiUpper(Name[Position + I]) != Upper[I])
            return false;
    }
    return true;
}

// A substring search on the upper-cased name without building it.
bool ContainsUpper(std::string_view Name, std::string_view Upper)
{
    if (Upper.size() > Name.size())
        return false;
    const std::size_t Last = Name.size() - Upper.size();
    for (std::size_t Position = 0; Position <= Last; ++Position) {
        if (AsciiUpper(Name[Position]) == Upper[0] && MatchesUpperAt(Name, Position, Upper))
            return true;
    }
    return false;
}

// The gateway's own status points carry the vendor's name and are never offered as variables.
constexpr std::string_view kExclusionWord = "KORVALINE";

bool MatchesKind(std::string_view Name, std::size_t Kind)
{
    for (const std::string_view Keyword : kImportKinds[Kind].Keywords) {
        if (!Keyword.empty() && ContainsUpper(Name, Keyword)) {
            return true;
        }
    }
    return false;
}

// The verdict on an object line's name, once its object type passed.
LineVerdict ClassifyName(const ConversionSettings& Settings, std::string_view Name)
{
    if (ContainsUpper(Name, kExclusionWord)) {
        return LineVerdict::lvExcludedName;
    }
    // The four prefixes begin with different letters, so at most one category applies.
    for (const CategoryInfo& Info : kCategories) {
        if (!MatchesUpperAt(Name, 0, Info.Prefix)) {
            continue;
        }
        const std::size_t Category = Index(Info.Category);
        if (!Settings.CategorySwitch[Category]) {
            return LineVerdict::lvCategoryOff;
        }
        bool AnyKeyword = false;
        for (std::size_t Kind = 0; Kind < kImportKindCount; ++Kind) {
            if (MatchesKind(Name, Kind)) {
                if (Settings.KindSwitches[Category][Kind]) {
                    return LineVerdict::lvVariable;
                }
                AnyKeyword = true;
            }
        }
        return AnyKeyword ? LineVerdict::lvKindOff : LineVerdict::lvNoKindKeyword;
    }
    return LineVerdict::lvNoCategory;
}

// The verdict on an object line other than the device line, with at least five fields.
LineVerdict ClassifyVariableLine(const ConversionSettings& Settings, const EdeRecord& Record)
{
    // Analog values (2) and positive-integer values (48) are both offered as analog values.
    const std::string& TypeCode = Record[3];
    if (TypeCode != "2" && TypeCode != "48") {
        return LineVerdict::lvObjectType;
    }
    return ClassifyName(Settings, Record[2]);
}

void SetString(TJsonNode& Object, std::string_view Member, std::string_view Value)
{
    Object.Force(Member)->SetAsString(Value);
}

} // namespace

LineVerdict ClassifyObjectLine(const ConversionSettings& Settings, std::string_view Line, const EdeRecord& Record)
{
    if (Record.Count() < 5) {
        return LineVerdict::lvTooFewFields;
    }
    // Tested on the raw line: "OBJECT_DEVICE_1" and "OBJECT_DEVICES" are device lines too.
    if (Line.starts_with("OBJECT_DEVICE")) {
        return LineVerdict::lvDevice;
    }
    return ClassifyVariableLine(Settings, Record);
}

std::string_view LineVerdictText(LineVerdict Verdict)
{
    switch (Verdict) {
    case LineVerdict::lvDevice:
        return "device";
    case LineVerdict::lvVariable:
        return "variable";
    case LineVerdict::lvTooFewFields:
        return "fewer than five fields";
    case LineVerdict::lvObjectType:
        return "object type not 2 or 48";
    case LineVerdict::lvExcludedName:
        return "name contains KORVALINE";
    case LineVerdict::lvNoCategory:
        return "no category prefix";
    case LineVerdict::lvCategoryOff:
        return "category switched off";
    case LineVerdict::lvNoKindKeyword:
        return "no kind keyword";
    case LineVerdict::lvKindOff:
        return "kind switched off";
    }
    return {};
}

bool TryAddVariable(const ConversionSettings& Settings, const EdeRecord& Record, TJsonNode& Root)
{
    if (ClassifyVariableLine(Settings, Record) != LineVerdict::lvVariable) {
        return false;
    }
    const std::string& Name = Record[2];

    TJsonNode& Variable = *Root.Force("variables")->Add();
    SetString(Variable, "bacnetApplicationTag", "Real");
    SetString(Variable, "bacnetObjectInstance", Record[4]);
    SetString(Variable, "bacnetObjectType", "analog-value");
    SetString(Variable, "bacnetPropertyId", "present-value");
    Variable.Force("canRead")->SetAsBoolean(true);
    Variable.Force("canWrite")->SetAsBoolean(true);
    std::string Code = Name;
    std::replace(Code.begin(), Code.end(), ' ', '_');
    SetString(Variable, "code", Code);
    SetString(Variable, "dataType", "uint16");
    SetString(Variable, "name", Name);
    SetString(Variable, "type", "generic");
    return true;
}
