// The command line: every option and the settings it gives, the usage errors, and the option table
// that the reading, --help and the man page agree on.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "options.h"

using namespace testsupport;
using namespace clitest;

namespace {

// Holds the command line to one contract from several sides: what ParseCommandLine returns, which
// arguments it refuses, and whether the option table, the help text and the man page tell the same
// story. The parameterised tests feed rows of arguments to the parser and compare the result with
// WindowDefaults() as altered by the row, or with the output choice the row names. Usage errors
// are checked twice, as a thrown EUsageError and as a whole run through RunInProcess. The
// remaining tests walk OptionTable() and look for its entries in the parser, the printed help and
// the man page's source.
void ExpectSameSettings(const ConversionSettings& actual, const ConversionSettings& expected)
{
    // These single comparisons exist for their failure output: each names the field that differs,
    // where the comparison of the whole could only say "false". EXPECT does not stop at a failure,
    // so one run shows all the differing fields.
    EXPECT_EQ(actual.IpOctetTexts, expected.IpOctetTexts);
    EXPECT_EQ(actual.PortText, expected.PortText);
    EXPECT_EQ(actual.Instance, expected.Instance);
    EXPECT_EQ(actual.DeviceCode, expected.DeviceCode);
    EXPECT_EQ(actual.CategorySwitch, expected.CategorySwitch);
    EXPECT_EQ(actual.KindSwitches, expected.KindSwitches);
    // The whole settings, so that a member added later is compared too.
    EXPECT_TRUE(actual == expected);
}

// Fixes the starting point on which the rows below build: a lone input changes no setting, asks
// for a conversion and sends the document beside the input.
TEST(ParseCommandLineTest, WithoutOptionsTheWindowsDefaultsApply)
{
    const CommandLine commandLine = ParseCommandLine(std::vector<std::string>{"site_EDE.csv"});

    EXPECT_EQ(commandLine.Action, CommandAction::caConvert);
    ExpectSameSettings(commandLine.Settings, WindowDefaults());
    EXPECT_EQ(commandLine.InputPaths, std::vector<std::string>{"site_EDE.csv"});
    EXPECT_EQ(commandLine.Output, OutputMode::omBesideInput);
    EXPECT_FALSE(commandLine.Explain);
}

// One row of arguments with the settings they should give. The expectation is written as a change
// to the defaults, so a row states what its options touch, and anything else that moves makes the
// test fail.
struct SettingsCase
{
    std::string Name;
    // Without an input file, because the test appends one. An option that takes a separate value
    // must have it in the row, or it would take the appended file name as its value.
    std::vector<std::string> Arguments;
    std::function<void(ConversionSettings&)> Change; // from the window's defaults
};

class SettingsOptionTest : public testing::TestWithParam<SettingsCase>
{
};

// Builds the expected settings independently of the parser: a fresh copy of the defaults goes
// through the row's Change, then the parsed settings must equal it. The input list is checked as
// well, which shows that no option swallowed the file name and no value was mistaken for an input.
TEST_P(SettingsOptionTest, GivesTheSettings)
{
    std::vector<std::string> arguments = GetParam().Arguments;
    // The vector is a copy because the parameter is const and shared by the whole row. The input
    // goes last, so each row also has its options read before an input.
    arguments.push_back("site_EDE.csv");
    ConversionSettings expected = WindowDefaults();
    GetParam().Change(expected);

    const CommandLine commandLine = ParseCommandLine(arguments);

    ExpectSameSettings(commandLine.Settings, expected);
    EXPECT_EQ(commandLine.InputPaths, std::vector<std::string>{"site_EDE.csv"});
}

// Positions in CategorySwitch and in the outer array of KindSwitches. They follow the order in
// which EveryNameSwitchesItsOwnCategoryAndKind lists the category names.
constexpr std::size_t kBroadcast = 0, kDevices = 1, kGroups = 2, kScenes = 3;
// Positions in the inner arrays, which have nine places, 0 to 8. Only the kinds that the rows need
// have a constant; the gaps, such as 1 for "duration", are kinds that no row sets by name.
constexpr std::size_t kTc = 0, kRgbw = 2, kHue = 3, kOnline = 7, kLevel = 8;

// Puts every kind of every category into one state. The rows call it before they set single kinds,
// so their expectation does not depend on which kinds the defaults switch on.
void AllKinds(ConversionSettings& settings, bool on)
{
    for (auto& kinds : settings.KindSwitches) {
        kinds.fill(on);
    }
}

// The rows are applied to the defaults, not to each other. Where a row repeats an option or mixes
// a general one with a narrower one, it pins the rule that arguments take effect from left to
// right.
const SettingsCase kSettingsCases[] = {
    {"IpOctetsGoAsTheyStand",
     {"--ip", "10.0.4.21"},
     [](auto& s) {
         // The value is cut at its three dots and the four pieces stay text; nothing turns them
         // into numbers.
         s.IpOctetTexts = {"10", "0", "4", "21"};
     }},
    {"IpValueMayBeginWithMinus",
     {"--ip", "-1.300..0x1f"},
     [](auto& s) {
         // "-1.300..0x1f" gives "-1", "300", "" and "0x1f". Sign, range, emptiness and base are
         // all left alone by the reading, and a value that begins with a minus is still taken as
         // the value of --ip, not as the next option.
         s.IpOctetTexts = {"-1", "300", "", "0x1f"};
     }},
    {"IpOfEmptyOctets",
     {"--ip", "..."},
     [](auto& s) {
         // Three dots and nothing else still make four pieces, all empty. What counts is the
         // number of pieces, which is why the empty value in the usage rows is refused and this
         // one is not.
         s.IpOctetTexts = {"", "", "", ""};
     }},
    {"IpWithBlanksAndLetters",
     {"--ip=1 . a.b c.$F"},
     [](auto& s) {
         // Blanks are kept where they stand: "1 . a.b c.$F" gives "1 " with its trailing blank and
         // " a" with its leading one.
         s.IpOctetTexts = {"1 ", " a", "b c", "$F"};
     }},
    {"PortAsTyped", {"--port", "bac0"}, [](auto& s) { s.PortText = "bac0"; }},
    {"PortAfterEquals", {"--port=BAC1"}, [](auto& s) { s.PortText = "BAC1"; }},
    {"EmptyPortAfterEquals", {"--port="}, [](auto& s) { s.PortText = ""; }},
    {"Instance", {"--instance", "Bacnet_ip"}, [](auto& s) { s.Instance = "Bacnet_ip"; }},
    {"NoInstance", {"--no-instance"}, [](auto& s) { s.Instance.reset(); }},
    {"InstanceAfterNoInstance", {"--no-instance", "--instance", "x"}, [](auto& s) { s.Instance = "x"; }},
    {"EmptyCode", {"--code", ""}, [](auto& s) { s.DeviceCode = ""; }},
    {"CodeBeginningWithMinus", {"--code", "-HALL"}, [](auto& s) { s.DeviceCode = "-HALL"; }},
    {"CategoriesListed",
     {"--categories", "scenes,devices"},
     [](auto& s) {
         // A list replaces the switches and does not add to them, and its order has no effect:
         // "scenes,devices" sets places 3 and 1 and leaves 0 and 2 off.
         s.CategorySwitch = {false, true, false, true};
     }},
    {"CategoriesNone", {"--categories", "none"}, [](auto& s) { s.CategorySwitch.fill(false); }},
    {"CategoriesAllAfterNone", {"--categories", "none", "--categories=all"}, [](auto&) {}},
    {"KindsOfEveryCategory",
     {"--kinds", "tc,rgbw"},
     [](auto& s) {
         // --kinds without a category acts on all the categories alike. Everything goes off first
         // because the list is the complete selection, so a kind that the defaults switch on must
         // go off when it is not named.
         AllKinds(s, false);
         for (auto& kinds : s.KindSwitches) {
             kinds[kTc] = kinds[kRgbw] = true;
         }
     }},
    {"KindsAll", {"--kinds", "all"}, [](auto& s) { AllKinds(s, true); }},
    {"KindsNone", {"--kinds", "none"}, [](auto& s) { AllKinds(s, false); }},
    {"KindsOfOneCategory",
     {"--kinds-groups", "hue,online"},
     [](auto& s) { s.KindSwitches[kGroups] = {false, false, false, true, false, false, false, true, false}; }},
    {"LaterOptionsWin",
     {"--kinds", "all", "--kinds-scenes", "level", "--kinds-broadcast=none"},
     [](auto& s) {
         // Traces the arguments in their order: "all" switches everything on, then scenes are cut
         // down to level alone, then broadcast loses every kind. Devices and groups keep what the
         // first option gave them.
         AllKinds(s, true);
         s.KindSwitches[kScenes].fill(false);
         s.KindSwitches[kScenes][kLevel] = true;
         s.KindSwitches[kBroadcast].fill(false);
     }},
    {"KindsOfDevicesLeaveTheOthers",
     {"--kinds-devices", "online,hue,online"},
     [](auto& s) {
         // Naming "online" twice does the same as naming it once. The other three categories keep
         // their defaults, since nothing here touches them.
         s.KindSwitches[kDevices].fill(false);
         s.KindSwitches[kDevices][kOnline] = s.KindSwitches[kDevices][kHue] = true;
     }},
};
INSTANTIATE_TEST_SUITE_P(Options, SettingsOptionTest, testing::ValuesIn(kSettingsCases), RowName());

// Tries each name alone, so that two names swapped in a table would show. Rows with several names
// at once could hide such a swap.
TEST(ParseCommandLineTest, EveryNameSwitchesItsOwnCategoryAndKind)
{
    const std::vector<std::string> categories = {"broadcast", "devices", "groups", "scenes"};
    for (std::size_t c = 0; c < categories.size(); ++c) {
        // For c = 2 the arguments are "--categories groups --kinds-groups tc a". Expected are the
        // category switches {false, false, true, false} and, in KindSwitches[2], tc on and level
        // off.
        const CommandLine commandLine = ParseCommandLine(
            std::vector<std::string>{"--categories", categories[c], "--kinds-" + categories[c], "tc", "a"});
        std::array<bool, 4> expected{};
        expected[c] = true;
        EXPECT_EQ(commandLine.Settings.CategorySwitch, expected) << categories[c];
        EXPECT_TRUE(commandLine.Settings.KindSwitches[c][kTc]) << categories[c];
        EXPECT_FALSE(commandLine.Settings.KindSwitches[c][kLevel]) << categories[c];
    }
    // The place of a name in this list is the place of its switch, so the order matters: "hue" at
    // 3 must be the switch that kHue stands for.
    const std::vector<std::string> kinds = {"tc",           "duration",  "rgbw",   "hue",  "saturation",
                                            "active-scene", "condition", "online", "level"};
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const CommandLine commandLine = ParseCommandLine(std::vector<std::string>{"--kinds", kinds[k], "a"});
        std::array<bool, 9> expected{};
        expected[k] = true;
        // Compares the whole inner array of each category, which also proves that the eight kinds
        // not named went off.
        for (const auto& switches : commandLine.Settings.KindSwitches) {
            EXPECT_EQ(switches, expected) << kinds[k];
        }
    }
}

// One row for the options that decide where documents go and what is reported. The three flags
// come last and have defaults, so a row can leave them out; a row that sets Strict must also write
// out Explain and Quiet before it, as the values are given by position.
struct OutputCase
{
    std::string Name;
    std::vector<std::string> Arguments;
    OutputMode Output;
    std::string OutputPath;
    std::vector<std::string> Inputs;
    bool Explain = false;
    bool Quiet = false;
    bool Strict = false;
};

class OutputOptionTest : public testing::TestWithParam<OutputCase>
{
};

// All fields are compared for each row, including those it leaves at their defaults. A row for
// --quiet thus also proves that --strict and --explain stayed off and that the output mode did not
// move.
TEST_P(OutputOptionTest, ReadsOutputAndInputs)
{
    const CommandLine commandLine = ParseCommandLine(GetParam().Arguments);

    EXPECT_EQ(commandLine.Output, GetParam().Output);
    EXPECT_EQ(commandLine.OutputPath, GetParam().OutputPath);
    EXPECT_EQ(commandLine.InputPaths, GetParam().Inputs);
    EXPECT_EQ(commandLine.Explain, GetParam().Explain);
    EXPECT_EQ(commandLine.Quiet, GetParam().Quiet);
    EXPECT_EQ(commandLine.Strict, GetParam().Strict);
}

// Options and inputs may be mixed in any order, and the inputs keep theirs. A lone "-" is a value
// after -o and an input elsewhere, as "-o - -" shows with both at once. After "--" even
// "--explain" and "-o" are file names.
const OutputCase kOutputCases[] = {
    {"BesideEachInput", {"a.csv", "b.csv"}, OutputMode::omBesideInput, "", {"a.csv", "b.csv"}},
    {"OneFile", {"-o", "out.json", "a.csv"}, OutputMode::omFile, "out.json", {"a.csv"}},
    {"OneFileLongForm", {"a.csv", "--output=out.json"}, OutputMode::omFile, "out.json", {"a.csv"}},
    {"StandardOutput", {"a.csv", "-o", "-"}, OutputMode::omStandardOutput, "-", {"a.csv"}},
    {"OutDir", {"--out-dir", "json", "a.csv", "b.csv"}, OutputMode::omOutDir, "json", {"a.csv", "b.csv"}},
    {"ExplainBetweenInputs", {"a.csv", "--explain", "b.csv"}, OutputMode::omBesideInput, "", {"a.csv", "b.csv"}, true},
    {"InputsAfterDoubleDash", {"--", "--explain", "-o"}, OutputMode::omBesideInput, "", {"--explain", "-o"}},
    {"LoneMinusIsStandardInput", {"-o", "-", "-"}, OutputMode::omStandardOutput, "-", {"-"}},
    {"StandardInputIntoOutDir", {"--out-dir", "json", "a.csv", "-"}, OutputMode::omOutDir, "json", {"a.csv", "-"}},
    {"Quiet", {"-q", "a.csv"}, OutputMode::omBesideInput, "", {"a.csv"}, false, true},
    {"QuietLongForm", {"a.csv", "--quiet"}, OutputMode::omBesideInput, "", {"a.csv"}, false, true},
    {"Strict", {"--strict", "a.csv"}, OutputMode::omBesideInput, "", {"a.csv"}, false, false, true},
};
INSTANTIATE_TEST_SUITE_P(Options, OutputOptionTest, testing::ValuesIn(kOutputCases), RowName());

// Message is the bare text of the error. The program's name in front and the hint behind are added
// by the test, so that the rows need not repeat them.
struct UsageCase
{
    std::string Name;
    std::vector<std::string> Arguments;
    std::string Message;
};

class UsageErrorTest : public testing::TestWithParam<UsageCase>
{
};

// The message is thrown by the reading and shown by the program, with the hint, before anything
// is converted.
TEST_P(UsageErrorTest, IsReportedWithAHintAndStatus2)
{
    // The failure stands directly after the call, so it is reached only when the parser returns
    // normally. An exception of another type is not caught here and makes googletest fail the
    // test.
    try {
        ParseCommandLine(GetParam().Arguments);
        ADD_FAILURE() << "no usage error";
    } catch (const EUsageError& error) {
        EXPECT_EQ(error.what(), GetParam().Message);
    }

    // The same arguments go through the whole program, to show that the error text arrives
    // unchanged. For "a.csv --port" standard error holds "korvaline-ede2json: option "--port"
    // needs a value", then the hint on its own line, and standard output stays empty.
    const RunResult result = RunInProcess(GetParam().Arguments);

    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, "korvaline-ede2json: " + GetParam().Message +
                              "\nTry 'korvaline-ede2json --help' for more information.\n");
}

// Some refusals draw a line that is easy to miss. A short option takes its value as a separate
// argument, so "-oout.json" is reported whole as unknown. Names are matched with their case. "all"
// and "none" count only as the entire value, so "all,level" fails at "all", and the trailing comma
// of "devices," leaves an empty last item that is refused. The messages quote the option as typed,
// for instance "--kinds-scenes" and not "--kinds".
const UsageCase kUsageCases[] = {
    {"NoInput", {}, "no EDE file given"},
    {"OnlyOptions", {"--explain", "--port", "BAC0"}, "no EDE file given"},
    {"UnknownOption", {"--verbose", "a.csv"}, "unknown option \"--verbose\""},
    {"UnknownShortOption", {"-x", "a.csv"}, "unknown option \"-x\""},
    {"ShortOptionWithValueAttached", {"-oout.json", "a.csv"}, "unknown option \"-oout.json\""},
    {"KindsOfNoCategory", {"--kinds-lights", "level", "a.csv"}, "unknown option \"--kinds-lights\""},
    {"MissingValue", {"a.csv", "--port"}, "option \"--port\" needs a value"},
    {"FlagWithValue", {"--explain=yes", "a.csv"}, "option \"--explain\" takes no value"},
    {"IpOfThreeOctets", {"--ip", "10.0.4", "a.csv"}, "--ip needs four octets separated by \".\", not \"10.0.4\""},
    {"IpOfFiveOctets",
     {"--ip", "10.0.4.21.1", "a.csv"},
     "--ip needs four octets separated by \".\", not \"10.0.4.21.1\""},
    {"IpEmpty", {"--ip", "", "a.csv"}, "--ip needs four octets separated by \".\", not \"\""},
    {"UnknownCategory",
     {"--categories", "devices,lights", "a.csv"},
     "unknown category \"lights\" in --categories (one of: broadcast,devices,groups,scenes; or all, none)"},
    {"EmptyCategoryItem",
     {"--categories", "devices,", "a.csv"},
     "unknown category \"\" in --categories (one of: broadcast,devices,groups,scenes; or all, none)"},
    {"CategoryInCapitals",
     {"--categories", "Devices", "a.csv"},
     "unknown category \"Devices\" in --categories (one of: broadcast,devices,groups,scenes; or all, none)"},
    {"UnknownKind",
     {"--kinds-scenes", "red", "a.csv"},
     "unknown kind \"red\" in --kinds-scenes (one of: "
     "tc,duration,rgbw,hue,saturation,active-scene,condition,online,level; or all, none)"},
    {"AllAmongNames",
     {"--kinds", "all,level", "a.csv"},
     "unknown kind \"all\" in --kinds (one of: "
     "tc,duration,rgbw,hue,saturation,active-scene,condition,online,level; or all, none)"},
    {"EmptyKindList",
     {"--kinds=", "a.csv"},
     "unknown kind \"\" in --kinds (one of: "
     "tc,duration,rgbw,hue,saturation,active-scene,condition,online,level; or all, none)"},
    {"OneFileForTwoInputs",
     {"-o", "out.json", "a.csv", "b.csv"},
     "-o takes one EDE file, but 2 were given; use --out-dir for several"},
    {"StandardOutputForTwoInputs",
     {"-o", "-", "a.csv", "b.csv"},
     "-o takes one EDE file, but 2 were given; use --out-dir for several"},
    {"OneFileAndOutDir", {"-o", "out.json", "--out-dir", "json", "a.csv"}, "-o and --out-dir cannot be used together"},
    {"EmptyOutputName", {"-o", "", "a.csv"}, "option \"-o\" needs a file name, or \"-\" for standard output"},
    {"EmptyOutDir", {"--out-dir=", "a.csv"}, "option \"--out-dir\" needs a folder"},
    {"OutDirAndThenOneFile", {"--out-dir", "json", "-o", "-", "a.csv"}, "-o and --out-dir cannot be used together"},
    {"StandardInputBesideNothing",
     {"-"},
     "\"-\" (standard input) has no folder to write its document beside; use -o or --out-dir"},
    {"StandardInputTwice", {"--out-dir", "json", "-", "a.csv", "-"}, "\"-\" (standard input) can be read only once"},
    {"QuietWithValue", {"--quiet=yes", "a.csv"}, "option \"--quiet\" takes no value"},
};
INSTANTIATE_TEST_SUITE_P(Usage, UsageErrorTest, testing::ValuesIn(kUsageCases), RowName());

// A value of each kind that the option table names, for the options that take one.
const std::map<std::string, std::string> kSampleValues = {
    {"A.B.C.D", "10.0.4.21"}, {"TEXT", "x"}, {"LIST", "all"}, {"FILE", "out.json"}, {"DIR", "json"},
};

// "  -o, --output FILE": how --help labels an option.
std::string HelpLabel(const OptionInfo& option)
{
    // A part that is empty adds neither its comma nor its blank, so an option with no short name
    // and no value gives two blanks and its long name.
    return "  " + (option.ShortName.empty() ? "" : option.ShortName + ", ") + option.Name +
           (option.ValueName.empty() ? "" : " " + option.ValueName);
}

// Every name of every option is read, in each of its forms, and an option's default given as its
// value leaves the window's defaults as they are.
TEST(OptionTableTest, TheParserTakesEveryOptionAndItsDefault)
{
    for (const OptionInfo& option : OptionTable()) {
        SCOPED_TRACE(option.Name);
        // Must come before the lookup below, because at() throws for a missing key. A new value
        // name in the option table stops the test here until kSampleValues has a value for it.
        ASSERT_TRUE(option.ValueName.empty() || kSampleValues.contains(option.ValueName)) << option.ValueName;
        const std::string value = option.ValueName.empty() ? "" : kSampleValues.at(option.ValueName);
        std::vector<std::vector<std::string>> forms;
        // The empty string stands for an option without a short name, and the check in the loop
        // skips it. Without that check an empty argument would be passed as if it were an option.
        for (const std::string& name : {option.Name, option.ShortName}) {
            if (!name.empty()) {
                forms.push_back(option.ValueName.empty() ? std::vector<std::string>{name, "a.csv"}
                                                         : std::vector<std::string>{name, value, "a.csv"});
            }
        }
        if (!option.ValueName.empty()) {
            // The form with "=" is built for the long name alone. For --output the forms are "-o
            // out.json", "--output out.json" and "--output=out.json", each followed by the input,
            // without which the reading would end in a usage error.
            forms.push_back({option.Name + "=" + value, "a.csv"});
        }
        for (const std::vector<std::string>& arguments : forms) {
            EXPECT_NO_THROW(ParseCommandLine(arguments)) << arguments[0];
        }
        // Ties the default that the table states to the one that applies. If either were changed
        // alone, giving the stated default would move the settings away from WindowDefaults().
        if (!option.Default.empty()) {
            const CommandLine commandLine =
                ParseCommandLine(std::vector<std::string>{option.Name, option.Default, "a"});
            ExpectSameSettings(commandLine.Settings, WindowDefaults());
        }
    }
}

TEST(OptionTableTest, HelpShowsEveryOptionWithinEightyColumns)
{
    for (const std::string argument : {"--help", "-h"}) {
        // The help must win although an input stands before it and an unknown option after it.
        // "--bogus" alone would end with status 2, so status 0 shows that the rest of the line no
        // longer matters.
        const RunResult result = RunInProcess({"a.csv", argument, "--bogus"});

        EXPECT_EQ(result.Status, 0);
        EXPECT_EQ(result.Err, "");
        EXPECT_THAT(result.Out, testing::StartsWith("Usage: korvaline-ede2json [OPTIONS] EDE_FILE...\n"));
        EXPECT_THAT(result.Out, testing::HasSubstr("Example:\n  korvaline-ede2json "));
        // The help text of a row may wrap, so it is compared with the line breaks as blanks.
        const std::string flowing = std::regex_replace(result.Out, std::regex("\n +"), " ");
        for (const OptionInfo& option : OptionTable()) {
            // The label must start a line and be followed by a blank or the line's end, so a
            // longer option that begins with the same letters does not count. The dots of
            // "A.B.C.D" become "[.]", as a bare dot in the pattern would match any character.
            EXPECT_TRUE(std::regex_search(
                result.Out,
                std::regex("\n" + std::regex_replace(HelpLabel(option), std::regex("[.]"), "[.]") + "( |\n)")))
                << option.Name;
            // Looked up in the flowing text, while the label above is looked up in the text as
            // printed: a label has to stand on one line, a help text may be spread over several.
            EXPECT_THAT(flowing, testing::HasSubstr(option.Help)) << option.Name;
            if (!option.Default.empty()) {
                EXPECT_THAT(flowing, testing::HasSubstr(option.Help + " (default " + option.Default + ")"))
                    << option.Name;
            }
        }
        // Splits the unchanged output again, since the flowing copy has lost its line ends. The
        // limit includes column 80 itself.
        std::istringstream lines(result.Out);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_LE(line.size(), 80u) << line;
        }
    }
}

TEST(OptionTableTest, ManPageShowsEveryOptionAndNoOther)
{
    std::string page = ReadBytes(KORVALINE_CLI_MAN_PAGE);
    // troff writes a minus as "\-".
    page = std::regex_replace(page, std::regex(R"(\\-)"), "-");

    EXPECT_THAT(page, testing::StartsWith(".TH KORVALINE-EDE2JSON 1 "));
    // Filled on the way through the table and used afterwards for the opposite direction: first
    // every option must be in the page, then every long option in the page must be in this set.
    std::set<std::string> tableNames;
    for (const OptionInfo& option : OptionTable()) {
        for (const std::string& name : {option.Name, option.ShortName}) {
            if (name.empty()) {
                continue;
            }
            tableNames.insert(name);
            // The name needs a boundary on both sides. A plain search for "--kinds" would also
            // succeed on "--kinds-groups" and hide a missing item.
            EXPECT_TRUE(std::regex_search(page, std::regex("(^|[ ,])" + name + "([ ,=\n]|$)"))) << name;
            if (!option.ValueName.empty()) {
                // As ".BI \-o " FILE" writes an option and its value.
                EXPECT_THAT(page, testing::HasSubstr(name + " \" " + option.ValueName)) << name;
            }
        }
        // An option without a default passes here, because an empty text is found in any page.
        EXPECT_THAT(page, testing::HasSubstr(option.Default)) << option.Name;
    }
    // Takes as many letters and minuses as it can, so "--kinds-groups" is looked up as one name. A
    // bare "--" does not match, as a letter has to follow.
    const std::regex longName("--[a-z][a-z-]*");
    for (auto match = std::sregex_iterator(page.begin(), page.end(), longName); match != std::sregex_iterator();
         ++match) {
        EXPECT_TRUE(tableNames.contains(match->str())) << match->str() << " is in the man page but no option";
    }
    EXPECT_THAT(page, testing::HasSubstr(".SH EXIT STATUS"));
    // Each exit status must be an item of its own, with the number alone in bold on the line after
    // ".TP". A number that merely occurs in a sentence does not satisfy this.
    for (const std::string status : {"0", "1", "2", "3"}) {
        EXPECT_THAT(page, testing::HasSubstr(".TP\n.B " + status + "\n")) << status;
    }
}

// The man page's OPTIONS section, heading line by heading line, against the table: its ".SS"
// headings are the sections' headings, and the items (".TP") under them name the table's options of
// that section in the table's order, each short name before its long name, each with its value.
TEST(OptionTableTest, ManPageOptionItemsFollowTheTableLineByLine)
{
    // The expected lines, one for each name and not one for each option: an option with both names
    // adds "-o FILE" and then "--output FILE".
    std::vector<std::string> fromTable;
    std::string_view heading;
    for (const OptionInfo& option : OptionTable()) {
        const std::string_view section = SectionHeading(option.Section);
        // A heading is added when the section changes, so the options of one section must stand
        // together in the table; a section that came back later would give its heading twice.
        // Options whose section has no heading are listed without one.
        if (!section.empty() && section != heading) {
            heading = section;
            fromTable.push_back(".SS " + std::string(section));
        }
        for (const std::string& name : {option.ShortName, option.Name}) {
            if (!name.empty()) {
                fromTable.push_back(option.ValueName.empty() ? name : name + " " + option.ValueName);
            }
        }
    }

    // An item's heading is a font macro whose arguments, quoted or not, are printed one after the
    // other ("\fR" only changes the font); several options of one item stand apart by ", ".
    const auto itemOptions = [](std::string line) {
        // Both replacements must come before the quotes are read. The line .BI \-o " FILE\fR, "
        // \-\-output " FILE" becomes "-o FILE, --output FILE" in the loop below, and the split
        // then gives "-o FILE" and "--output FILE".
        line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
        line = std::regex_replace(line, std::regex(R"(\\fR)"), "");
        std::string printed;
        bool quoted = false;
        // Starts after the macro's name. A blank between arguments is dropped and a blank inside
        // quotes is kept, because troff prints the arguments of such a macro without a gap.
        for (const char c : line.substr(line.find(' ') + 1)) {
            if (c == '"') {
                quoted = !quoted;
            } else if (c != ' ' || quoted) {
                printed += c;
            }
        }
        std::vector<std::string> options;
        for (std::size_t start = 0; start <= printed.size();) {
            // When no further ", " follows, the search gives npos and min turns it into the end of
            // the text. The last piece is then taken whole, and start moves past the end, which
            // finishes the loop.
            const std::size_t comma = std::min(printed.find(", ", start), printed.size());
            options.push_back(printed.substr(start, comma - start));
            start = comma + 2;
        }
        return options;
    };
    std::vector<std::string> fromPage;
    std::istringstream page(ReadBytes(KORVALINE_CLI_MAN_PAGE));
    bool inOptions = false;
    bool afterItem = false;
    for (std::string line; std::getline(page, line);) {
        if (line.starts_with(".SH ")) {
            // Any other section heading sets this back to false, so items of later sections, such
            // as the exit statuses, are not read as options.
            inOptions = line == ".SH OPTIONS";
        } else if (inOptions && line.starts_with(".SS ")) {
            fromPage.push_back(line);
        } else if (inOptions && afterItem) {
            for (const std::string& option : itemOptions(line)) {
                // "--", the end of the options, is no option of the table.
                if (option != "--") {
                    fromPage.push_back(option);
                }
            }
        }
        // Set at the end of each pass, so that in the next one it speaks of the line before. The
        // line after ".TP" carries the item's names; the lines that follow are its description and
        // are passed over.
        afterItem = line == ".TP";
    }
    // Comparing the two lists as they stand catches a missing item, an extra one, one under the
    // wrong heading and one out of order.
    EXPECT_EQ(fromPage, fromTable);
}

// The words that the man page's item of Option lists, in order: the bold words from the item's
// heading to the "or" before "all" and "none" (troff's "\-" read as "-").
std::vector<std::string> ManPageListOf(const std::string& option)
{
    std::istringstream page(ReadBytes(KORVALINE_CLI_MAN_PAGE));
    std::vector<std::string> words;
    bool inItem = false;
    for (std::string line; std::getline(page, line);) {
        line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
        if (!inItem) {
            // The whole line must be equal, so "--kinds" does not stop at the item of
            // "--kinds-groups". If no line matches, the list stays empty and the comparison in the
            // calling test fails against the table.
            inItem = line == ".BI " + option + " \" LIST\"";
            continue;
        }
        // The next item or section also ends the reading, so that an item without "or" cannot
        // collect the words of the one after it.
        if (line == "or" || line.starts_with(".TP") || line.starts_with(".S")) {
            break;
        }
        if (line.starts_with(".B ") || line.starts_with(".BR ")) {
            const std::string word = line.substr(line.find(' ') + 1);
            // Keeps the first argument of the macro: ".BR tc ," gives "tc", where the comma is
            // only printed behind the word. With a single argument there is no second blank, and
            // substr takes all of it.
            words.push_back(word.substr(0, word.find(' ')));
        }
    }
    return words;
}

// The man page's lists of categories and kinds are the tables' words, in the tables' order.
TEST(OptionTableTest, ManPageListsTheCategoriesAndKindsOfTheTables)
{
    std::vector<std::string> categories;
    for (const CategoryInfo& info : kCategories) {
        categories.emplace_back(info.OptionName);
    }
    std::vector<std::string> kinds;
    for (const ImportKindInfo& info : kImportKinds) {
        kinds.emplace_back(info.OptionName);
    }
    // Compares order as well as content, so moving an entry in kCategories or kImportKinds means
    // moving its word in the page too.
    EXPECT_EQ(ManPageListOf("--categories"), categories);
    EXPECT_EQ(ManPageListOf("--kinds"), kinds);
}

TEST(HelpTest, VersionIsTheProjectsVersion)
{
    const RunResult result = RunInProcess({"--version"});

    EXPECT_EQ(result.Status, 0);
    // KORVALINE_VERSION has to be a string literal, as the compiler joins it to its neighbours
    // here.
    EXPECT_EQ(result.Out, "korvaline-ede2json " KORVALINE_VERSION "\n");
    EXPECT_EQ(result.Err, "");
}

} // namespace
