#pragma once

// The command line of korvaline-ede2json: options that fill a run's ConversionSettings (the
// window's defaults unless told otherwise), where the documents go, and the EDE files. Every
// option is one row of the option table, from which the reading, --help and the man page's check
// are all made.

#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "settings.h"

inline constexpr std::string_view kProgramName = "korvaline-ede2json";

// The input name that stands for standard input.
inline constexpr std::string_view kStandardInput = "-";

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
    bool Quiet = false;  // no paths of written documents on standard output
    bool Strict = false; // doubtful device settings are refused instead of warned about
};

// The headings under which --help groups the options.
enum class OptionSection { osDevice, osVariables, osOutput, osProgram };

// The heading under which --help and the man page's OPTIONS section show a section's options
// ("Device"); empty for the program's own options, which follow the output options without one.
std::string_view SectionHeading(OptionSection section);

// One option: how it is written, what --help says of it, and what it does to the command line.
struct OptionInfo
{
    std::string Name;      // the long name, "--output"
    std::string ShortName; // "-o", or empty
    std::string ValueName; // "FILE"; empty when the option takes no value
    std::string Help;      // one sentence, wrapped by --help
    std::string Default;   // the value without the option, from the window's defaults; or empty
    OptionSection Section;
    // Applies the option with its value (empty for an option without one). Throws EUsageError.
    std::function<void(CommandLine& commandLine, const std::string& value)> Apply;
};

// Every option, in the order --help shows them.
const std::vector<OptionInfo>& OptionTable();

// Reads the arguments after the program name. Throws EUsageError. --help and --version end the
// reading where they stand.
CommandLine ParseCommandLine(std::span<const std::string> arguments);

// The text of --help (no line wider than 80 columns) and of --version, each ending with a line
// break.
std::string HelpText();
std::string VersionText();

// The text in double quotes, as messages name files, options and values.
std::string Quoted(std::string_view text);
