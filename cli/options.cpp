#include "options.h"

#include <optional>

namespace {

constexpr std::string_view kListAll = "all";
constexpr std::string_view kListNone = "none";

std::string Quoted(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(1, '"').append(text).append(1, '"');
    return quoted;
}

std::vector<std::string_view> CategoryNames()
{
    std::vector<std::string_view> names;
    for (const CategoryInfo& category : kCategories) {
        names.push_back(category.OptionName);
    }
    return names;
}

std::vector<std::string_view> KindNames()
{
    std::vector<std::string_view> names;
    for (const ImportKindInfo& kind : kImportKinds) {
        names.push_back(kind.OptionName);
    }
    return names;
}

std::string JoinNames(const std::vector<std::string_view>& names, std::string_view separator)
{
    std::string text;
    for (const std::string_view name : names) {
        text.append(text.empty() ? "" : separator).append(name);
    }
    return text;
}

// A comma-separated list of names, or "all", or "none": one switch per name, on for each named.
std::vector<bool> ParseSwitchList(std::string_view list, const std::vector<std::string_view>& names,
                                  std::string_view optionName, std::string_view what)
{
    if (list == kListAll || list == kListNone) {
        return std::vector<bool>(names.size(), list == kListAll);
    }
    std::vector<bool> switches(names.size(), false);
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        const std::string_view item =
            list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        std::size_t position = 0;
        while (position < names.size() && names[position] != item) {
            ++position;
        }
        if (position == names.size()) {
            throw EUsageError("unknown " + std::string(what) + " " + Quoted(item) + " in " + std::string(optionName) +
                              " (one of: " + JoinNames(names, ",") + "; or " + std::string(kListAll) + ", " +
                              std::string(kListNone) + ")");
        }
        switches[position] = true;
        if (comma == std::string_view::npos) {
            return switches;
        }
        start = comma + 1;
    }
}

// "A.B.C.D" into four texts; each piece, empty or not, is taken as it stands.
std::array<std::string, 4> ParseIp(std::string_view text)
{
    std::array<std::string, 4> octets;
    std::size_t start = 0;
    for (std::size_t i = 0; i < octets.size(); ++i) {
        const std::size_t dot = text.find('.', start);
        if ((i < 3) == (dot == std::string_view::npos)) {
            throw EUsageError("--ip needs four octets separated by \".\", not " + Quoted(text));
        }
        octets[i] =
            std::string(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        start = dot + 1;
    }
    return octets;
}

// The names of a list option, comma-separated "or all, or none", wrapped under the option texts.
std::string ListLines(const std::vector<std::string_view>& names)
{
    constexpr std::string_view kIndent = "                        ";
    constexpr std::size_t kWidth = 88;
    std::vector<std::string> words;
    for (const std::string_view name : names) {
        words.push_back(std::string(name) + ",");
    }
    words.push_back("or " + std::string(kListAll) + ",");
    words.push_back("or " + std::string(kListNone));
    std::string text;
    std::string line(kIndent);
    for (const std::string& word : words) {
        if (line.size() > kIndent.size() && line.size() + 1 + word.size() > kWidth) {
            text.append(line).append("\n");
            line = kIndent;
        }
        line.append(line.size() > kIndent.size() ? " " : "").append(word);
    }
    return text + line + "\n";
}

} // namespace

CommandLine ParseCommandLine(std::span<const std::string> arguments)
{
    CommandLine commandLine;
    commandLine.Settings = WindowDefaultSettings();
    bool fileGiven = false;
    bool outDirGiven = false;
    bool onlyInputsFollow = false;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (onlyInputsFollow || argument == "-" || !argument.starts_with("-")) {
            commandLine.InputPaths.push_back(argument);
            continue;
        }
        if (argument == "--") {
            onlyInputsFollow = true;
            continue;
        }

        // "--name=value" as well as "--name value".
        std::string name = argument;
        std::optional<std::string> attached;
        const std::size_t equals = argument.find('=');
        if (argument.starts_with("--") && equals != std::string::npos) {
            name = argument.substr(0, equals);
            attached = argument.substr(equals + 1);
        }
        const auto noValue = [&] {
            if (attached) {
                throw EUsageError("option " + Quoted(name) + " takes no value");
            }
        };
        // The next argument is the value whatever it looks like: "--ip -1.2.3.4", "--code -".
        const auto value = [&]() -> std::string {
            if (attached) {
                return *attached;
            }
            if (i + 1 >= arguments.size()) {
                throw EUsageError("option " + Quoted(name) + " needs a value");
            }
            return arguments[++i];
        };

        if (name == "--help" || name == "-h") {
            noValue();
            commandLine.Action = CommandAction::caHelp;
            return commandLine;
        }
        if (name == "--version") {
            noValue();
            commandLine.Action = CommandAction::caVersion;
            return commandLine;
        }
        if (name == "--explain") {
            noValue();
            commandLine.Explain = true;
        } else if (name == "--no-instance") {
            noValue();
            commandLine.Settings.Instance.reset();
        } else if (name == "--ip") {
            commandLine.Settings.IpOctetTexts = ParseIp(value());
        } else if (name == "--port") {
            commandLine.Settings.PortText = value();
        } else if (name == "--instance") {
            commandLine.Settings.Instance = value();
        } else if (name == "--code") {
            commandLine.Settings.DeviceCode = value();
        } else if (name == "--categories") {
            const std::vector<bool> switches = ParseSwitchList(value(), CategoryNames(), name, "category");
            for (std::size_t c = 0; c < kCategoryCount; ++c) {
                commandLine.Settings.CategorySwitch[c] = switches[c];
            }
        } else if (name == "--kinds" || name.starts_with("--kinds-")) {
            std::optional<std::size_t> only;
            if (name != "--kinds") {
                for (std::size_t c = 0; c < kCategoryCount; ++c) {
                    if (name == "--kinds-" + std::string(kCategories[c].OptionName)) {
                        only = c;
                    }
                }
                if (!only) {
                    throw EUsageError("unknown option " + Quoted(name));
                }
            }
            const std::vector<bool> switches = ParseSwitchList(value(), KindNames(), name, "kind");
            for (std::size_t c = 0; c < kCategoryCount; ++c) {
                if (only && *only != c) {
                    continue;
                }
                for (std::size_t k = 0; k < kImportKindCount; ++k) {
                    commandLine.Settings.KindSwitches[c][k] = switches[k];
                }
            }
        } else if (name == "-o" || name == "--output") {
            commandLine.OutputPath = value();
            if (commandLine.OutputPath.empty()) {
                throw EUsageError("option " + Quoted(name) + " needs a file name, or \"-\" for standard output");
            }
            fileGiven = true;
            commandLine.Output = commandLine.OutputPath == "-" ? OutputMode::omStandardOutput : OutputMode::omFile;
        } else if (name == "--out-dir") {
            commandLine.OutputPath = value();
            if (commandLine.OutputPath.empty()) {
                throw EUsageError("option \"--out-dir\" needs a folder");
            }
            outDirGiven = true;
            commandLine.Output = OutputMode::omOutDir;
        } else {
            throw EUsageError("unknown option " + Quoted(name));
        }
    }

    if (fileGiven && outDirGiven) {
        throw EUsageError("-o and --out-dir cannot be used together");
    }
    if (commandLine.InputPaths.empty()) {
        throw EUsageError("no EDE file given");
    }
    if (fileGiven && commandLine.InputPaths.size() > 1) {
        throw EUsageError("-o takes one EDE file, but " + std::to_string(commandLine.InputPaths.size()) +
                          " were given; use --out-dir for several");
    }
    return commandLine;
}

std::string HelpText()
{
    const std::string program(kProgramName);
    std::string kindsOne;
    for (const CategoryInfo& category : kCategories) {
        kindsOne.append(kindsOne.empty() ? "" : ", ").append("--kinds-").append(category.OptionName);
    }
    return "Usage: " + program +
           " [OPTIONS] EDE_FILE...\n"
           "Converts BACnet EDE point lists into Obrivo JSON device documents, as the window's Run does.\n"
           "\n"
           "Device:\n"
           "  --ip A.B.C.D          controller's IP address, four octet texts (default 172.20.20.149)\n"
           "  --port TEXT           UDP port as four hexadecimal digits (default BAC0)\n"
           "  --instance TEXT       target instance (default Bacnet_ip_wan)\n"
           "  --no-instance         no instance: a device line then fails with \"Out of bounds.\"\n"
           "  --code TEXT           device code (default KORVALINE); when empty, the device line's\n"
           "                        description, or KORVALINE when that is empty too\n"
           "\n"
           "Variables:\n"
           "  --categories LIST     categories to convert, separated by commas (default all):\n" +
           ListLines(CategoryNames()) +
           "  --kinds LIST          property kinds of every category, separated by commas (default level):\n" +
           ListLines(KindNames()) + "  " + kindsOne +
           " LIST\n"
           "                        property kinds of one category\n"
           "\n"
           "Output:\n"
           "  (default)             conversionYYYYMMDDHHNN.JSON in the input's folder, local time\n"
           "  -o, --output FILE     write the one input's document to FILE; \"-\" for standard output\n"
           "  --out-dir DIR         write DIR/<input name without its extension>.json for each input\n"
           "  --explain             on standard error, what became of every line beginning with OBJECT\n"
           "\n"
           "  -h, --help            show this text and exit\n"
           "  --version             show the version and exit\n"
           "\n"
           "The path of each document written is printed on standard output. Inputs whose documents\n"
           "would go to the same file are refused before anything is written.\n"
           "\n"
           "Exit status: 0 every input gave its document; 1 a conversion failed (the others still ran);\n"
           "2 bad usage; 3 an input had no usable line, so nothing was written for it.\n"
           "\n"
           "Example:\n"
           "  " +
           program + " --ip 10.0.4.21 --kinds level,online --out-dir json site/*_EDE.csv\n";
}

std::string VersionText()
{
    return std::string(kProgramName) + " " KORVALINE_VERSION "\n";
}
