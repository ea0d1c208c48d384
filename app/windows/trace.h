#pragma once

// A test hook: when the variable KORVALINE_TEST_TRACE names a file, every box the program shows and
// the window's state after each handler are appended to it, so that a test driving the program
// from outside can read them.

#include <string_view>

// Whether the variable names a file.
bool TestTraceWanted();
// Appends lines to that file; nothing when no file is named.
void AppendTestTrace(std::string_view lines);
