#pragma once

// What became of an EDE file's object lines, told in the user's terms: line by line for --explain,
// and in one line when the file gave no document.

#include <iosfwd>
#include <string>
#include <string_view>

#include "settings.h"

// One line on err for every line of the file that begins with "OBJECT": shownName, the line's
// number, the object name in quotes and the verdict on the line.
void ExplainLines(const ConversionSettings& settings, std::string_view shownName, std::ostream& err);

// Why the file of settings.InputPath gave no document: no line begins with OBJECT; the OBJECT
// lines are too short (with a word on the separator they seem to use); or no device line and every
// object line left out, counted by reason. One line, without a line break.
std::string WhyNothingWasUsed(const ConversionSettings& settings);
