#pragma once

// Which object lines become variables: the object type, the exclusion word, the object category
// read from the start of the object name, and the property kind read from keywords inside it.
// A pure decision: nothing here writes the document.

#include <cstddef>
#include <string_view>

#include "settings.h"

class EdeRecord;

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

// An object line with fewer fields than this is left out (lvTooFewFields).
inline constexpr std::size_t kObjectLineMinimumFields = 5;

// The verdict on one line that begins with "OBJECT", split into record. The device test is made
// on the raw line; an empty line skips it (for a caller that has told device lines apart
// already). The run, the reasons why a file gave nothing and the command line's explanations all
// decide through it.
LineVerdict ClassifyObjectLine(const ConversionSettings& settings, std::string_view line, const EdeRecord& record);

// A short lower-case text of the verdict: "device", "variable", "fewer than five fields", ...
std::string_view LineVerdictText(LineVerdict verdict);
