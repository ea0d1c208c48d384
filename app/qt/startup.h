#pragma once

// What the window program does before its window exists: --help and --version are answered on
// standard output without a window, and a start where the toolkit finds no display ends with one
// line that says so, instead of the toolkit's abort.

#include <optional>
#include <string>
#include <vector>

#include <QtGlobal>

inline constexpr char kWindowProgramName[] = "korvaline-csv-to-obrivo-json";

// The exit status when the arguments (argv after the program's name) ask for --help, -h or
// --version, after the answer is written; none when the window is to open.
std::optional<int> AnswerWithoutWindow(const std::vector<std::string>& arguments);

// While it lives (around the application object's creation), a fatal message of the toolkit, which
// is how it fails to reach a display, ends the program with exit status 2 and one line: that there
// is no display, naming korvaline-ede2json, or, where a Wayland compositor is there but no X
// display and no platform plugin for Wayland, that qt6-wayland is missing. The toolkit's other messages are held
// meanwhile, and passed on when it ends.
class TDisplayGuard
{
public:
    TDisplayGuard();
    ~TDisplayGuard();
    TDisplayGuard(const TDisplayGuard&) = delete;
    TDisplayGuard& operator=(const TDisplayGuard&) = delete;

private:
    QtMessageHandler FPrevious;
};
