#pragma once

// A test hook: when the variable KORVALINE_TEST_TRACE names a file, every box the program shows, the
// window's state after each handler and every move of the keyboard's focus are appended to it, so
// that a test driving the program from outside can read them (and wait for the focus it needs).

#include <string_view>

// Whether the variable names a file.
bool TestTraceWanted();
// Appends lines to that file; nothing when no file is named.
void AppendTestTrace(std::string_view lines);
// From now on, appends "focus: <window class> <window text>" for every window of this thread that
// is given the keyboard's focus: the window's controls, its boxes and the system's file dialog.
// Nothing when no file is named.
void TraceFocusChanges();
