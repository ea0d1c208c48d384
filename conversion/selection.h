#pragma once

// Which object lines become variables: the object category read from the start of the object
// name, and the property kind read from keywords inside it.

#include <array>
#include <cstddef>
#include <string_view>

class TJsonNode;
class EdeRecord;
struct ConversionSettings;

enum class ObjectCategory { Broadcast, Devices, Groups, Scenes };
inline constexpr std::size_t kCategoryCount = 4;

enum class ImportKind { Tc, Duration, RedGreenBlueWhite, Hue, Saturation, ActiveScene, Condition, Online, Level };
inline constexpr std::size_t kImportKindCount = 9;

struct CategoryInfo
{
    ObjectCategory Category;
    std::string_view Prefix; // compared with the start of the upper-cased object name
};

// In the order the categories are tested.
inline constexpr std::array<CategoryInfo, kCategoryCount> kCategories{{
    {ObjectCategory::Broadcast, "BROADCAST"},
    {ObjectCategory::Devices, "DEVICE"},
    {ObjectCategory::Groups, "GROUP"},
    {ObjectCategory::Scenes, "SCENE"},
}};

// The check items' captions, by ImportKind index.
inline constexpr std::array<std::string_view, kImportKindCount> kImportKindCaptions{
    "Tc", "Duration", "Red,Green,Blue,White", "Hue", "Saturation", "Active Scene", "Condition", "Online", "Level",
};

constexpr std::size_t Index(ObjectCategory Category)
{
    return static_cast<std::size_t>(Category);
}
constexpr std::size_t Index(ImportKind Kind)
{
    return static_cast<std::size_t>(Kind);
}

// What becomes of a line that begins with "OBJECT", and why a line is left out.
enum class LineVerdict {
    lvDevice,        // the device line: it sets the device members
    lvVariable,      // an object line that becomes a variable
    lvTooFewFields,  // fewer than five fields
    lvObjectType,    // object type not 2 or 48
    lvExcludedName,  // the name contains "KORVALINE"
    lvNoCategory,    // the name begins with no category prefix
    lvCategoryOff,   // the category is switched off
    lvNoKindKeyword, // the name holds no kind keyword
    lvKindOff,       // every kind whose keyword it holds is switched off
};

// The verdict on one line that begins with "OBJECT", split into Record. The run and
// TryAddVariable decide through it.
LineVerdict ClassifyObjectLine(const ConversionSettings& Settings, std::string_view Line, const EdeRecord& Record);

// A short lower-case text of the verdict: "device", "variable", "fewer than five fields", ...
std::string_view LineVerdictText(LineVerdict Verdict);

// Appends the variable of one object line (not the device line) to the root's "variables" array
// when the line is selected; returns whether it did.
bool TryAddVariable(const ConversionSettings& Settings, const EdeRecord& Record, TJsonNode& Root);
