#pragma once

// The command line of korvaline-ede2json: options that fill a run's ConversionSettings (the
// window's defaults unless told otherwise), where the documents go, and the EDE files.

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "settings.h"

inline constexpr std::string_view kProgramName = "korvaline-ede2json";

// Bad usage: the message says what is wrong with the command line.
class EUsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Where each input's document goes.
enum class OutputMode {
    omBesideInput,    // "conversionYYYYMMDDHHNN.JSON" in the input's folder, as the window does
    omFile,           // -o FILE, one input only
    omStandardOutput, // -o -, one input only
    omOutDir,         // --out-dir DIR: DIR/<input name without its extension>.json
};

enum class CommandAction { caConvert, caHelp, caVersion };

struct CommandLine
{
    CommandAction Action = CommandAction::caConvert;
    ConversionSettings Settings; // every input but InputPath, which each EDE file sets in turn
    std::vector<std::string> InputPaths;
    OutputMode Output = OutputMode::omBesideInput;
    std::string OutputPath; // the file of -o, or the folder of --out-dir
    bool Explain = false;
};

// Reads the arguments after the program name. Throws EUsageError. --help and --version end the
// reading where they stand.
CommandLine ParseCommandLine(std::span<const std::string> arguments);

// The text of --help and of --version, each ending with a line break.
std::string HelpText();
std::string VersionText();
