#pragma once

// Which object lines become variables: the object category read from the start of the object
// name, and the property kind read from keywords inside it.

#include <string_view>

#include "settings.h"

class TJsonNode;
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

// The verdict on one line that begins with "OBJECT", split into Record. The run and
// TryAddVariable decide through it.
LineVerdict ClassifyObjectLine(const ConversionSettings& Settings, std::string_view Line, const EdeRecord& Record);

// A short lower-case text of the verdict: "device", "variable", "fewer than five fields", ...
std::string_view LineVerdictText(LineVerdict Verdict);

// Appends the variable of one object line (not the device line) to the root's "variables" array
// when the line is selected; returns whether it did.
bool TryAddVariable(const ConversionSettings& Settings, const EdeRecord& Record, TJsonNode& Root);
