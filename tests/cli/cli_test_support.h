#pragma once

// What the command-line tests share beyond the project's test support: exports to convert, the
// window's document of a file, and the two ways of running the program: in-process and as a
// process of its own.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"
#include "conversion.h"
#include "conversion_support.h"
#include "test_support.h"

namespace clitest {

// Writes a file of that name in the folder, its subfolders created, and returns its path.
std::string WriteFile(const testsupport::TempFolder& folder, std::string_view name, std::string_view bytes);

// text with each "@" standing for the folder.
std::string InFolder(const std::string& text, const std::filesystem::path& folder);

// A device line and one "Level" object line, with header lines around them as an export has.
inline constexpr std::string_view kHallEde = "PROJECT_NAME;Entrance hall\r\n"
                                             "VERSION_OF_LAYOUT;2.2\r\n"
                                             "OBJECT_DEVICE:12345;12345;Entrance gateway;8;12345;Entrance hall\r\n"
                                             "OBJECT_ANALOG_VALUE:101;12345;Device 1 Level;2;101;Luminaire 1\r\n";
// An export whose object lines are all left out with the window's defaults.
inline constexpr std::string_view kNothingUsedEde = "PROJECT_NAME;Store room\n"
                                                    "OBJECT_ANALOG_VALUE:7;9;Sensor 1 Level;2;7\n"
                                                    "OBJECT_ANALOG_VALUE:8;9;Device 8 Hue;2;8\n";

// The document that the window's run makes of a file with these settings; none when the run used
// no line. A failure of the run is passed on.
std::optional<std::string> WindowDocument(ConversionSettings settings, const std::string& inputPath);

// The exit status and the bytes written to standard output and standard error.
using RunResult = testsupport::ChildResult;

// The program in this process, at FixedClock, with standardInput as its standard input; errIsTerminal
// makes standard error count as a terminal.
RunResult RunInProcess(const std::vector<std::string>& arguments, const std::string& standardInput = "",
                       bool errIsTerminal = false);

// The built program as a process of its own, started in workingFolder; with closeStandardOutput it
// starts with its standard output closed, as after ">&-".
RunResult RunProgram(const std::vector<std::string>& arguments, const std::filesystem::path& workingFolder,
                     bool closeStandardOutput = false);
// The same, started as setup says.
RunResult RunProgram(const std::vector<std::string>& arguments, const testsupport::ChildSetup& setup);

} // namespace clitest
