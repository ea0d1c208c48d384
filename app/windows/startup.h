#pragma once

// What the Windows program does before its window exists: it reads its arguments, and answers
// "--help" and "--version" in a message box instead of opening the window (the program has no
// console to print them on).

#include <optional>
#include <string>
#include <vector>

// The program's arguments (after its name) in UTF-8, read in UTF-16 whatever the ANSI code page.
std::vector<std::string> ProgramArguments();

// The exit status when the arguments ask for --help, -h or --version, after the box is closed; none
// when the window is to open.
std::optional<int> AnswerWithoutWindow(const std::vector<std::string>& arguments);
