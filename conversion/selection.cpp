#include "selection.h"

#include <cstdint>

#include "ede.h"

namespace {

// Only the ASCII letters change case; bytes above 127 (UTF-8 sequences) stay as they are.
constexpr char AsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}

// Whether name, upper-cased, holds upper (already upper case) at position.
bool MatchesUpperAt(std::string_view name, std::size_t position, std::string_view upper)
{
    if (name.size() - position < upper.size()) {
        return false;
    }
    for (std::size_t i = 0; i < upper.size(); ++i) {
        if (AsciiUpper(name[position + i]) != upper[i]) {
            return false;
        }
    }
    return true;
}

// A substring search on the upper-cased name without building it.
bool ContainsUpper(std::string_view name, std::string_view upper)
{
    if (upper.size() > name.size()) {
        return false;
    }
    const std::size_t last = name.size() - upper.size();
    for (std::size_t position = 0; position <= last; ++position) {
        if (AsciiUpper(name[position]) == upper[0] && MatchesUpperAt(name, position, upper)) {
            return true;
        }
    }
    return false;
}

// The gateway's own status points carry the vendor's name and are never offered as variables.
constexpr std::string_view kExclusionWord = "KORVALINE";

static_assert(kImportKindCount <= 32, "MatchedKinds keeps one bit per kind");

// The kinds whose keywords the name holds, one bit per kind. Every keyword begins with a blank, so
// only the name's blanks are tried as keyword starts.
std::uint32_t MatchedKinds(std::string_view name)
{
    std::uint32_t matched = 0;
    for (std::size_t blank = 0; blank + 1 < name.size(); ++blank) {
        if (name[blank] != ' ') {
            continue;
        }
        // The letter after the blank rules out all keywords but one or two before any is compared.
        const char next = AsciiUpper(name[blank + 1]);
        for (std::size_t kind = 0; kind < kImportKindCount; ++kind) {
            for (const std::string_view keyword : kImportKinds[kind].Keywords) {
                if (!keyword.empty() && (keyword.size() < 2 || keyword[1] == next) &&
                    MatchesUpperAt(name, blank, keyword)) {
                    matched |= std::uint32_t{1} << kind;
                    break;
                }
            }
        }
    }
    return matched;
}

// The verdict on an object line's name, once its object type passed.
LineVerdict ClassifyName(const ConversionSettings& settings, std::string_view name)
{
    if (ContainsUpper(name, kExclusionWord)) {
        return LineVerdict::lvExcludedName;
    }
    // The four prefixes begin with different letters, so at most one category applies.
    for (const CategoryInfo& info : kCategories) {
        if (!MatchesUpperAt(name, 0, info.Prefix)) {
            continue;
        }
        const std::size_t category = Index(info.Category);
        if (!settings.CategorySwitch[category]) {
            return LineVerdict::lvCategoryOff;
        }
        const std::uint32_t matched = MatchedKinds(name);
        for (std::size_t kind = 0; kind < kImportKindCount; ++kind) {
            if ((matched >> kind & 1) != 0 && settings.KindSwitches[category][kind]) {
                return LineVerdict::lvVariable;
            }
        }
        return matched != 0 ? LineVerdict::lvKindOff : LineVerdict::lvNoKindKeyword;
    }
    return LineVerdict::lvNoCategory;
}

} // namespace

LineVerdict ClassifyObjectLine(const ConversionSettings& settings, std::string_view line, const EdeRecord& record)
{
    if (record.Count() < kObjectLineMinimumFields) {
        return LineVerdict::lvTooFewFields;
    }
    // Tested on the raw line: "OBJECT_DEVICE_1" and "OBJECT_DEVICES" are device lines too.
    if (line.starts_with("OBJECT_DEVICE")) {
        return LineVerdict::lvDevice;
    }
    // Analog values (2) and positive-integer values (48) are both offered as analog values.
    const std::string_view typeCode = record[3];
    if (typeCode != "2" && typeCode != "48") {
        return LineVerdict::lvObjectType;
    }
    return ClassifyName(settings, record[2]);
}

std::string_view LineVerdictText(LineVerdict verdict)
{
    switch (verdict) {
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
