#pragma once

// What became of an EDE file's object lines, told in the user's terms, line by line for --explain.
// Why a file gave no document is the engine's (nothing_used.h).

#include <iosfwd>
#include <string_view>

#include "settings.h"

// One line on err for every line of the file that begins with "OBJECT": shownName, the line's
// number, the object name in quotes and the verdict on the line.
void ExplainLines(const ConversionSettings& settings, std::string_view shownName, std::ostream& err);
