#include "options.h"

#include <optional>

#include "ede.h"

namespace {

// Both words are compared with the whole list before any name is looked up, so a table row named
// like one of them could not be chosen on its own. Inside a longer list, as in "all,x", they are
// looked up as ordinary names.
constexpr std::string_view kListAll = "all";
constexpr std::string_view kListNone = "none";

// --help's layout: option labels in a column of their own, every line within 80 columns.
constexpr std::size_t kHelpWidth = 80;
constexpr std::size_t kHelpColumn = 24;

// The position of a name here is the index of its switch in CategorySwitch and of its row in
// KindSwitches, so the order of kCategories must be kept.
std::vector<std::string_view> CategoryNames()
{
    std::vector<std::string_view> names;
    for (const CategoryInfo& category : kCategories) {
        names.push_back(category.OptionName);
    }
    return names;
}

// Positions here are the second index of KindSwitches, as SetKinds copies parsed switches by
// index.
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
        // The separator goes before every name but the first, which the still empty text tells:
        // "a" and "b" with "," give "a,b". No names give an empty text.
        text.append(text.empty() ? "" : separator).append(name);
    }
    return text;
}

// The switches as a list option writes them: "all", "none" or the names of those switched on.
std::string SwitchListText(std::span<const bool> switches, const std::vector<std::string_view>& names)
{
    // Names are picked by index, so names must be at least as long as switches.
    std::vector<std::string_view> on;
    for (std::size_t i = 0; i < switches.size(); ++i) {
        if (switches[i]) {
            on.push_back(names[i]);
        }
    }
    // Every switch on is tested first. The result is one that ParseSwitchList reads back to the
    // same switches: with three names a, b and c, the first and last on give "a,c". The choice
    // yields a string_view, and the joined temporary lives until the outer std::string has copied
    // it.
    return std::string(on.size() == switches.size() ? kListAll : on.empty() ? kListNone : JoinNames(on, ","));
}

// A comma-separated list of names, or "all", or "none": one switch per name, on for each named.
std::vector<bool> ParseSwitchList(std::string_view list, const std::vector<std::string_view>& names,
                                  std::string_view optionName, std::string_view what)
{
    if (list == kListAll || list == kListNone) {
        return std::vector<bool>(names.size(), list == kListAll);
    }
    // All switches start off, so the list states the whole selection and does not add to the
    // defaults. A name given twice just sets its switch again.
    std::vector<bool> switches(names.size(), false);
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        // Without a further comma the item runs to the end of the list. For "a,b" the first item
        // is start 0, length 1; the second starts at 2 and takes the rest. Blanks are not trimmed,
        // and an empty item, as in "a,,b" or an empty list, is looked up like any other.
        const std::string_view item =
            list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        std::size_t position = 0;
        while (position < names.size() && names[position] != item) {
            ++position;
        }
        // The search ran past the last name, so the item matches none. The message lists the
        // accepted names, and optionName tells which of the options sharing this parser was meant.
        if (position == names.size()) {
            throw EUsageError("unknown " + std::string(what) + " " + Quoted(item) + " in " + std::string(optionName) +
                              " (one of: " + JoinNames(names, ",") + "; or " + std::string(kListAll) + ", " +
                              std::string(kListNone) + ")");
        }
        switches[position] = true;
        // The end is tested after the item is used, so the last item counts, and a trailing comma
        // leaves one more, empty item to look up.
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
        // The first three pieces must end at a dot and the fourth must not: "1.2.3" fails at i =
        // 2, where no dot is found, and "1.2.3.4.5" at i = 3, where one is.
        if ((i < 3) == (dot == std::string_view::npos)) {
            throw EUsageError("--ip needs four octets separated by \".\", not " + Quoted(text));
        }
        // The piece is not checked as a number here. DeviceMacText reads it later by the octet box
        // rules, so "$A" gives "0A" in the MAC text just as "10" does.
        octets[i] =
            std::string(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        // After the fourth piece dot is npos and this wraps to 0, but the loop ends there and
        // start is not used again.
        start = dot + 1;
    }
    return octets;
}

std::string ListHelp(std::string_view what, const std::vector<std::string_view>& names)
{
    // Names are joined with a comma and a blank, unlike in the option's value, because
    // AppendWrapped can break a line only at blanks.
    return std::string(what) + ", separated by commas: " + JoinNames(names, ", ") + "; or " + std::string(kListAll) +
           ", or " + std::string(kListNone);
}

// Without onlyCategory the switches go to every category, otherwise to that one alone. As options
// apply in order, "--kinds none" followed by a category's own option leaves only that category's
// kinds on, while the reverse order turns them all off.
void SetKinds(CommandLine& commandLine, const std::optional<std::size_t> onlyCategory, const std::string& optionName,
              const std::string& value)
{
    // The list is parsed in full before the first switch is stored, so a bad name changes no
    // setting.
    const std::vector<bool> switches = ParseSwitchList(value, KindNames(), optionName, "kind");
    for (std::size_t c = 0; c < kCategoryCount; ++c) {
        if (onlyCategory && *onlyCategory != c) {
            continue;
        }
        for (std::size_t k = 0; k < kImportKindCount; ++k) {
            commandLine.Settings.KindSwitches[c][k] = switches[k];
        }
    }
}

// Rows are filled by position in OptionInfo's field order: long name, short name, value name,
// help, default, section, action. An empty value name is what makes ParseCommandLine refuse a
// value for the option. The order of the rows is their order within a help section.
std::vector<OptionInfo> MakeOptionTable()
{
    // Defaults shown by the help come from the same function that ParseCommandLine starts from, so
    // the two agree.
    const ConversionSettings defaults = WindowDefaultSettings();
    std::vector<OptionInfo> table;
    using Section = OptionSection;

    std::string ip;
    for (const std::string& octet : defaults.IpOctetTexts) {
        ip.append(ip.empty() ? "" : ".").append(octet);
    }
    table.push_back({"--ip", "", "A.B.C.D",
                     "the controller's IP address: four octet texts separated by \".\", each read as the window "
                     "reads its octet boxes",
                     ip, Section::osDevice,
                     [](CommandLine& c, const std::string& v) { c.Settings.IpOctetTexts = ParseIp(v); }});
    // DeviceMacText splits the text after its second character: "BAC0" ends the MAC text as
    // "BA:C0".
    table.push_back({"--port", "", "TEXT",
                     "the UDP port as four hexadecimal digits, written into the MAC text as typed", defaults.PortText,
                     Section::osDevice, [](CommandLine& c, const std::string& v) { c.Settings.PortText = v; }});
    table.push_back({"--instance", "", "TEXT", "the target instance", defaults.Instance.value_or(""), Section::osDevice,
                     [](CommandLine& c, const std::string& v) { c.Settings.Instance = v; }});
    // Clearing the instance differs from giving an empty one: "--instance=" stores an empty text,
    // which a device line accepts, while a cleared instance makes it throw. Of the two options,
    // the later one decides.
    table.push_back({"--no-instance", "", "", "no instance: a device line then fails with " + Quoted(SOutOfBounds), "",
                     Section::osDevice, [](CommandLine& c, const std::string&) { c.Settings.Instance.reset(); }});
    table.push_back({"--code", "", "TEXT",
                     "the device code; when empty, the device line's description, or KORVALINE when that is empty "
                     "too",
                     defaults.DeviceCode, Section::osDevice,
                     [](CommandLine& c, const std::string& v) { c.Settings.DeviceCode = v; }});
    // Only a flag is set and nothing is checked here, so the option's place before or after --ip
    // and --port makes no difference.
    table.push_back({"--strict", "", "",
                     "refuse, with exit status 2, the device settings that are otherwise only warned about: an "
                     "octet that is no number from 0 to 255, a port that is not four hexadecimal digits",
                     "", Section::osDevice, [](CommandLine& c, const std::string&) { c.Strict = true; }});

    table.push_back({"--categories", "", "LIST", ListHelp("the categories to convert", CategoryNames()),
                     SwitchListText(defaults.CategorySwitch, CategoryNames()), Section::osVariables,
                     [](CommandLine& c, const std::string& v) {
                         const std::vector<bool> switches =
                             ParseSwitchList(v, CategoryNames(), "--categories", "category");
                         for (std::size_t i = 0; i < kCategoryCount; ++i) {
                             c.Settings.CategorySwitch[i] = switches[i];
                         }
                     }});
    // The kinds' default for every category, when the categories share one.
    std::string everyKinds = SwitchListText(defaults.KindSwitches[0], KindNames());
    for (const auto& kinds : defaults.KindSwitches) {
        if (SwitchListText(kinds, KindNames()) != everyKinds) {
            // One category that differs is enough to leave the shared default out of the help;
            // each category's own row below still shows its default.
            everyKinds.clear();
        }
    }
    table.push_back({"--kinds", "", "LIST", ListHelp("the property kinds of every category", KindNames()), everyKinds,
                     Section::osVariables,
                     [](CommandLine& c, const std::string& v) { SetKinds(c, std::nullopt, "--kinds", v); }});
    // One more option per category, named after it, so a new row in kCategories gets its option
    // and help without a change here.
    for (std::size_t i = 0; i < kCategoryCount; ++i) {
        const std::string name = "--kinds-" + std::string(kCategories[i].OptionName);
        table.push_back({name, "", "LIST",
                         "the property kinds of the " + std::string(kCategories[i].OptionName) + " category alone",
                         SwitchListText(defaults.KindSwitches[i], KindNames()), Section::osVariables,
                         [i, name](CommandLine& c, const std::string& v) { SetKinds(c, i, name, v); }});
    }

    table.push_back({"--output", "-o", "FILE",
                     "write the one input's document to FILE; \"-\" writes it to standard output", "",
                     Section::osOutput, [](CommandLine& c, const std::string& v) {
                         // An empty value can arrive as "--output=" or as an empty argument.
                         if (v.empty()) {
                             throw EUsageError("option \"-o\" needs a file name, or \"-\" for standard output");
                         }
                         // The --out-dir row makes the mirrored check, so the pair is refused in
                         // either order. Repeating -o is allowed, and the last one counts.
                         if (c.Output == OutputMode::omOutDir) {
                             throw EUsageError("-o and --out-dir cannot be used together");
                         }
                         c.OutputPath = v;
                         // "-" is told apart here, once; later checks look at the output mode, not
                         // at the path.
                         c.Output = v == "-" ? OutputMode::omStandardOutput : OutputMode::omFile;
                     }});
    table.push_back({"--out-dir", "", "DIR",
                     "write DIR/NAME.json for each input, NAME being the input's file name without its extension "
                     "(stdin for \"-\")",
                     "", Section::osOutput, [](CommandLine& c, const std::string& v) {
                         if (v.empty()) {
                             throw EUsageError("option \"--out-dir\" needs a folder");
                         }
                         // Both modes that -o can set must be tested, as "-o -" does not leave
                         // omFile.
                         if (c.Output == OutputMode::omFile || c.Output == OutputMode::omStandardOutput) {
                             throw EUsageError("-o and --out-dir cannot be used together");
                         }
                         c.OutputPath = v;
                         c.Output = OutputMode::omOutDir;
                     }});
    table.push_back({"--explain", "", "", "on standard error, what became of every line beginning with OBJECT", "",
                     Section::osOutput, [](CommandLine& c, const std::string&) { c.Explain = true; }});
    table.push_back({"--quiet", "-q", "", "print no paths of the documents written", "", Section::osOutput,
                     [](CommandLine& c, const std::string&) { c.Quiet = true; }});

    table.push_back({"--help", "-h", "", "show this text and exit", "", Section::osProgram,
                     [](CommandLine& c, const std::string&) { c.Action = CommandAction::caHelp; }});
    table.push_back({"--version", "", "", "show the version and exit", "", Section::osProgram,
                     [](CommandLine& c, const std::string&) { c.Action = CommandAction::caVersion; }});
    return table;
}

// Text broken at blanks into lines of at most kHelpWidth columns; the first line starts after
// what line already holds, the others at indent.
void AppendWrapped(std::string& help, std::string line, std::string_view text, std::size_t indent)
{
    std::size_t start = 0;
    bool lineHasWords = false;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        end = end == std::string_view::npos ? text.size() : end;
        const std::string_view word = text.substr(start, end - start);
        // The 1 is the blank before the word: a line of 75 columns takes a word of 4 (80) but not
        // of 5 (81). A line with no words yet is never broken, so a word too long for the column
        // goes on a line whole, and no line is left with only its indent.
        if (lineHasWords && line.size() + 1 + word.size() > kHelpWidth) {
            help.append(line).append("\n");
            line.assign(indent, ' ');
            lineHasWords = false;
        }
        // Runs of blanks in the text are kept within a line, as each extra blank yields an empty
        // word that adds one.
        line.append(lineHasWords ? " " : "").append(word);
        lineHasWords = true;
        start = end + 1;
    }
    help.append(line).append("\n");
}

void AppendParagraph(std::string& help, std::string_view text)
{
    AppendWrapped(help, "", text, 0);
}

std::string OptionLabel(const OptionInfo& option)
{
    // For the output option this gives "  -o, --output FILE", 19 characters, which HelpText fits
    // into its label column.
    std::string label = "  ";
    if (!option.ShortName.empty()) {
        label.append(option.ShortName).append(", ");
    }
    label.append(option.Name);
    if (!option.ValueName.empty()) {
        label.append(" ").append(option.ValueName);
    }
    return label;
}

} // namespace

// Quotes inside the text are not escaped, so the result suits messages for people, not text to be
// parsed again.
std::string Quoted(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(1, '"').append(text).append(1, '"');
    return quoted;
}

const std::vector<OptionInfo>& OptionTable()
{
    // Built at the first call and kept until the program ends, so pointers to its rows, such as
    // the one ParseCommandLine holds, stay valid.
    static const std::vector<OptionInfo> table = MakeOptionTable();
    return table;
}

CommandLine ParseCommandLine(std::span<const std::string> arguments)
{
    CommandLine commandLine;
    commandLine.Settings = WindowDefaultSettings();
    bool onlyInputsFollow = false;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" is an input although it begins like an option, and an empty argument is an
        // input too. Inputs and options may be mixed in any order.
        if (onlyInputsFollow || argument == kStandardInput || !argument.starts_with("-")) {
            commandLine.InputPaths.push_back(argument);
            continue;
        }
        // From here on, names beginning with "-" are inputs. A "-" after it still counts as
        // standard input in the checks at the end.
        if (argument == "--") {
            onlyInputsFollow = true;
            continue;
        }

        // "--name=value" as well as "--name value".
        std::string name = argument;
        std::optional<std::string> attached;
        const std::size_t equals = argument.find('=');
        // The first "=" splits, so "--output=a=b" gives the value "a=b". Short names have no such
        // form: "-o=x" is looked up whole.
        if (argument.starts_with("--") && equals != std::string::npos) {
            name = argument.substr(0, equals);
            attached = argument.substr(equals + 1);
        }
        const OptionInfo* option = nullptr;
        for (const OptionInfo& row : OptionTable()) {
            if (row.Name == name || (!row.ShortName.empty() && row.ShortName == name)) {
                option = &row;
            }
        }
        if (option == nullptr) {
            throw EUsageError("unknown option " + Quoted(name));
        }
        std::string value;
        if (option->ValueName.empty()) {
            // Attached is optional so that "--quiet=" is refused as well: an empty attached value
            // is still a value.
            if (attached) {
                throw EUsageError("option " + Quoted(name) + " takes no value");
            }
        } else if (attached) {
            value = *attached;
        } else if (i + 1 < arguments.size()) {
            // The next argument is the value whatever it looks like: "--ip -1.2.3.4", "--code -".
            value = arguments[++i];
        } else {
            throw EUsageError("option " + Quoted(name) + " needs a value");
        }
        option->Apply(commandLine, value);
        // Help and version return before the checks below, so they need no input file, and
        // InputPaths may be empty in the result. Arguments after them are not looked at, but an
        // error before them has already thrown.
        if (commandLine.Action != CommandAction::caConvert) {
            return commandLine;
        }
    }

    // These checks wait until all arguments are read, because an output option may follow the
    // inputs it applies to.
    if (commandLine.InputPaths.empty()) {
        throw EUsageError("no EDE file given");
    }
    const bool oneFile = commandLine.Output == OutputMode::omFile || commandLine.Output == OutputMode::omStandardOutput;
    if (oneFile && commandLine.InputPaths.size() > 1) {
        throw EUsageError("-o takes one EDE file, but " + std::to_string(commandLine.InputPaths.size()) +
                          " were given; use --out-dir for several");
    }
    // Counted rather than just detected, since one run can use up standard input only once;
    // --out-dir allows several inputs, so two "-" can get this far.
    std::size_t standardInputs = 0;
    for (const std::string& input : commandLine.InputPaths) {
        standardInputs += input == kStandardInput ? 1 : 0;
    }
    if (standardInputs > 1) {
        throw EUsageError("\"-\" (standard input) can be read only once");
    }
    // With --out-dir, standard input is accepted, as its document then has a folder.
    if (standardInputs > 0 && commandLine.Output == OutputMode::omBesideInput) {
        throw EUsageError("\"-\" (standard input) has no folder to write its document beside; use -o or --out-dir");
    }
    return commandLine;
}

std::string_view SectionHeading(OptionSection section)
{
    switch (section) {
    case OptionSection::osDevice:
        return "Device";
    case OptionSection::osVariables:
        return "Variables";
    case OptionSection::osOutput:
        return "Output";
    case OptionSection::osProgram:
        break;
    }
    return {};
}

std::string HelpText()
{
    std::string help = "Usage: " + std::string(kProgramName) + " [OPTIONS] EDE_FILE...\n";
    AppendParagraph(help, "Converts BACnet EDE point lists into Obrivo JSON device documents, as the window's Run "
                          "does. An EDE_FILE of \"-\" is standard input.");

    for (const OptionSection section :
         {OptionSection::osDevice, OptionSection::osVariables, OptionSection::osOutput, OptionSection::osProgram}) {
        help.append("\n");
        if (const std::string_view heading = SectionHeading(section); !heading.empty()) {
            help.append(heading).append(":\n");
        }
        for (const OptionInfo& option : OptionTable()) {
            if (option.Section != section) {
                continue;
            }
            std::string label = OptionLabel(option);
            if (label.size() + 2 > kHelpColumn) {
                help.append(label).append("\n");
                label.clear();
            }
            label.resize(kHelpColumn, ' ');
            const std::string defaultText = option.Default.empty() ? "" : " (default " + option.Default + ")";
            AppendWrapped(help, label, option.Help + defaultText, kHelpColumn);
        }
    }

    help.append("\n");
    AppendParagraph(help, "Without -o or --out-dir, each document goes to conversionYYYYMMDDHHNN.JSON in its input's "
                          "folder, stamped with the local time. The path of each document written is printed on "
                          "standard output, unless -q is given. Inputs whose documents would go to the same file are "
                          "refused before anything is written.");
    help.append("\n");
    AppendParagraph(help, "Exit status: 0 every input gave its document; 1 a conversion failed (the others still "
                          "ran) or standard output could not be written; 2 bad usage; 3 an input gave no document, "
                          "so nothing was written for it.");
    help.append("\nExample:\n  ")
        .append(kProgramName)
        .append(" --ip 10.0.4.21 --kinds all --out-dir json site/*_EDE.csv\n");
    return help;
}

std::string VersionText()
{
    // The version is joined to its neighbours as adjacent string literals, so KORVALINE_VERSION
    // must expand to a string literal.
    return std::string(kProgramName) + " " KORVALINE_VERSION "\n";
}
