// What the program tells of its inputs beyond the documents: why an input gave none, warnings on
// doubtful device settings, standard input as an input, and the progress of a long batch.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "fileio.h"
#include "options.h"

using namespace testsupport;
using namespace clitest;
namespace fs = std::filesystem;

namespace {

// Runs the program inside the test process on small inputs and compares its exit status, standard
// output and error text with exact expected strings. Three tables of rows drive the parameterised
// suites for inputs that give no document, doubtful device settings and standard input; the
// progress test loops over its own three set-ups. Each test works in a scratch folder of its own,
// so files left by one row can't change the counts of another. Expected documents come from
// WindowDocument, so the rows spell out only messages and file names.
struct NothingCase
{
    std::string Name;
    // Ignored when Fixture is set. When both are empty the input is a file of zero bytes, which is
    // what the row EmptyFile relies on.
    std::string Ede;     // the input's text, or
    std::string Fixture; // a real export in the shared fixtures
    std::vector<std::string> Options;
    // Only the middle of the message: the test puts the program's name and the input's path before
    // it and "; nothing written" after it.
    std::string Reason;
};

class NothingWrittenTest : public testing::TestWithParam<NothingCase>
{
};

// Takes the input from the row's text or from a shared export, converts it into the scratch folder
// and expects status 3, one message and no document.
TEST_P(NothingWrittenTest, SaysWhyInOneLine)
{
    const TempFolder folder;
    std::string input;
    if (GetParam().Fixture.empty()) {
        input = WriteFile(folder, "site_EDE.csv", GetParam().Ede);
    } else {
        input = (fs::path(KORVALINE_SHARED_EDE_DIR) / GetParam().Fixture).string();
        // A checkout without the shared exports skips these rows instead of failing them; the rows
        // with their own text still run.
        if (!fs::exists(input)) {
            GTEST_SKIP() << "no shared EDE fixture " << input;
        }
    }
    std::vector<std::string> arguments = GetParam().Options;
    arguments.insert(arguments.end(), {"--out-dir", folder.Path().string(), input});

    const RunResult result = RunInProcess(arguments);

    EXPECT_EQ(result.Status, 3);
    EXPECT_EQ(result.Out, "");
    // The whole error text is compared, so a second line or an added warning fails the row too.
    EXPECT_EQ(result.Err, "korvaline-ede2json: " + input + ": " + GetParam().Reason + "; nothing written\n");
    // The document would take the input's name with its last extension replaced: site_EDE.csv
    // would give site_EDE.json in the output folder, even for a shared export that lies elsewhere.
    EXPECT_FALSE(fs::exists(folder.Path() / (fs::path(input).stem().string() + ".json")));
}

// The rows wrap this in std::string before joining it, since + can't join a string literal and a
// char array.
constexpr char kTooFew[] = "fewer than five ';'-separated fields";

// Each line that begins with OBJECT is counted under one reason. In EveryLineLeftOut the device
// line has four fields, so it counts as too short and not as a device; type 5 is neither 2 nor 48;
// "Sensor 2 Level" has no category prefix; the two Hue lines are switched off: 1 + 1 + 1 + 2 = 5
// lines. The separator hint depends on how often the other separator occurs: four commas in a line
// bring it, the two in TooFewCommasForAHint don't.
const NothingCase kNothingCases[] = {
    {"EmptyFile", "", "", {}, "no line begins with OBJECT"},
    {"HeadersOnly", "PROJECT_NAME;Hall\r\nVERSION_OF_LAYOUT;2.2\r\n", "", {}, "no line begins with OBJECT"},
    {"KeynamesOfTheirOwn",
     "# keyname;device obj.-instance;object-name;object-type;object-instance\n"
     "Room15Temperature;10;RoomTemperature;2;4123\n",
     "",
     {},
     "no line begins with OBJECT"},
    {"ObjectInLowerCase", "object_device:1;1;Gateway;8;1\n", "", {}, "no line begins with OBJECT"},
    {"OneShortLine",
     "OBJECT_DEVICE:1;1;Gateway;8\n",
     "",
     {},
     "the line that begins with OBJECT has " + std::string(kTooFew)},
    {"CommaSeparated",
     "OBJECT_DEVICE:1,1,Gateway,8,1\nOBJECT_ANALOG_VALUE:2,1,Device 1 Level,2,2\n",
     "",
     {},
     "the 2 lines that begin with OBJECT have " + std::string(kTooFew) +
         " (fields look separated by ','; EDE files here use ';')"},
    {"TabSeparated",
     "OBJECT_DEVICE:1\t1\tGateway\t8\t1\n",
     "",
     {},
     "the line that begins with OBJECT has " + std::string(kTooFew) +
         " (fields look separated by TAB; EDE files here use ';')"},
    {"TooFewCommasForAHint",
     "OBJECT_DEVICE:1,1,Gateway;8\n",
     "",
     {},
     "the line that begins with OBJECT has " + std::string(kTooFew)},
    {"EveryLineLeftOut",
     "OBJECT_DEVICE:1;1;Gateway;8\n"
     "OBJECT_BINARY_VALUE:1;1;Device 1 Level;5;1\n"
     "OBJECT_ANALOG_VALUE:2;1;Sensor 2 Level;2;2\n"
     "OBJECT_ANALOG_VALUE:3;1;Device 3 Hue;2;3\n"
     "OBJECT_ANALOG_VALUE:4;1;Device 4 Hue;2;4\n",
     "",
     {},
     "no device line and every object line left out (1 fewer than five fields, 1 object type not 2 or 48, "
     "1 no category prefix, 2 kind switched off)"},
    {"EveryCategorySwitchedOff",
     "OBJECT_ANALOG_VALUE:1;1;Device 1 Level;2;1\nOBJECT_ANALOG_VALUE:2;1;Group 2 Level;2;2\n",
     "",
     {"--categories", "none"},
     "no device line and every object line left out (2 category switched off)"},
    {"SharedCommaSeparatedExport",
     "",
     "object-prefixed-keynames-comma_EDE.csv",
     {},
     "the 4 lines that begin with OBJECT have " + std::string(kTooFew) +
         " (fields look separated by ','; EDE files here use ';')"},
    {"SharedExportWithHashedHeaders",
     "",
     "hvac-automation-station-hash-prefixed-header_EDE.csv",
     {},
     "no line begins with OBJECT"},
    {"SharedCommaSeparatedKeynames", "", "chiller-plant-comma-crlf_EDE.csv", {}, "no line begins with OBJECT"},
};
INSTANTIATE_TEST_SUITE_P(Reasons, NothingWrittenTest, testing::ValuesIn(kNothingCases), RowName());

struct WarningCase
{
    std::string Name;
    std::vector<std::string> Options;
    // In the order the program prints them, which isn't the order of the options: OctetAndPort
    // gives --port first but expects the --ip warning first. An empty list means both runs must
    // leave the error stream empty.
    std::vector<std::string> Warnings; // without the program's name and "warning: "
};

class DeviceWarningTest : public testing::TestWithParam<WarningCase>
{
};

// The document stays the window's; only --strict refuses, with the same words and status 2.
TEST_P(DeviceWarningTest, WarnsAndKeepsTheWindowsDocument)
{
    const TempFolder folder;
    const std::string input = WriteFile(folder, "hall_EDE.csv", kHallEde);
    std::vector<std::string> arguments = GetParam().Options;
    arguments.insert(arguments.end(), {"-o", "-", input});
    // The expected document is made from the same command line, parsed here before --strict is
    // added, so a row needs to state only its options and warnings.
    const CommandLine parsed = ParseCommandLine(arguments);

    const RunResult warned = RunInProcess(arguments);

    std::string warnings;
    for (const std::string& warning : GetParam().Warnings) {
        warnings += "korvaline-ede2json: warning: " + warning + "\n";
    }
    EXPECT_EQ(warned.Status, 0);
    EXPECT_EQ(warned.Out, WindowDocument(parsed.Settings, input));
    EXPECT_EQ(warned.Err, warnings);

    arguments.insert(arguments.begin(), "--strict");
    const RunResult refused = RunInProcess(arguments);

    // Without a warning --strict must change nothing: same document, status 0 and no message.
    if (GetParam().Warnings.empty()) {
        EXPECT_EQ(refused.Status, 0);
        EXPECT_EQ(refused.Out, warned.Out);
        EXPECT_EQ(refused.Err, "");
        return;
    }
    std::string errors;
    for (const std::string& warning : GetParam().Warnings) {
        // Compares addresses, not texts, to find the last warning, so the loop variable has to
        // stay a reference. For OctetsNoNumbers three plain lines come first and only the fourth
        // ends in " (--strict); nothing was converted".
        errors += "korvaline-ede2json: " + warning +
                  (&warning == &GetParam().Warnings.back() ? " (--strict); nothing was converted\n" : "\n");
    }
    EXPECT_EQ(refused.Status, 2);
    EXPECT_EQ(refused.Out, "");
    EXPECT_EQ(refused.Err, errors + "Try 'korvaline-ede2json --help' for more information.\n");
}

// An octet out of range keeps its low eight bits: 300 - 256 = 44 is 2C, 256 gives 00 and -1 gives
// FF; text that is no number gives 00. Blanks before a number are accepted, but one after it is
// not, as "2 " shows. The port text is cut to four characters and split after the second: "BAC0F"
// ends in "BA:C0", "XYZ" in "XY:Z" and an empty port in ":" alone.
const WarningCase kWarningCases[] = {
    {"WindowDefaults", {}, {}},
    {"OctetsInEveryBase", {"--ip", "$1F.0x1f.%101.&17"}, {}},
    {"LeadingBlanksAndSigns", {"--ip", " 12.+7.\t0.-0"}, {}},
    {"OctetOver255",
     {"--ip", "300.1.2.3"},
     {"--ip octet \"300\" is no number from 0 to 255; the MAC text gets \"2C\""}},
    {"NegativeOctet",
     {"--ip", "10.-1.2.3"},
     {"--ip octet \"-1\" is no number from 0 to 255; the MAC text gets \"FF\""}},
    {"OctetsNoNumbers",
     {"--ip", "a.b.c.d"},
     {"--ip octet \"a\" is no number from 0 to 255; the MAC text gets \"00\"",
      "--ip octet \"b\" is no number from 0 to 255; the MAC text gets \"00\"",
      "--ip octet \"c\" is no number from 0 to 255; the MAC text gets \"00\"",
      "--ip octet \"d\" is no number from 0 to 255; the MAC text gets \"00\""}},
    {"EmptyOctetAndTrailingBlank",
     {"--ip", "10..2 .3"},
     {"--ip octet \"\" is no number from 0 to 255; the MAC text gets \"00\"",
      "--ip octet \"2 \" is no number from 0 to 255; the MAC text gets \"00\""}},
    {"PortInLowerCase", {"--port", "bac0"}, {}},
    {"PortOfThreeLetters",
     {"--port", "XYZ"},
     {"--port \"XYZ\" is not four hexadecimal digits; the MAC text ends in \"XY:Z\""}},
    {"EmptyPort", {"--port", ""}, {"--port \"\" is not four hexadecimal digits; the MAC text ends in \":\""}},
    {"PortOfFiveDigits",
     {"--port", "BAC0F"},
     {"--port \"BAC0F\" is not four hexadecimal digits; the MAC text ends in \"BA:C0\""}},
    {"OctetAndPort",
     {"--port", "BAG0", "--ip", "256.0.0.1"},
     {"--ip octet \"256\" is no number from 0 to 255; the MAC text gets \"00\"",
      "--port \"BAG0\" is not four hexadecimal digits; the MAC text ends in \"BA:G0\""}},
};
INSTANTIATE_TEST_SUITE_P(DeviceSettings, DeviceWarningTest, testing::ValuesIn(kWarningCases), RowName());

struct StandardInputCase
{
    std::string Name;
    std::vector<std::string> Arguments; // "@" stands for the scratch folder, which holds hall_EDE.csv
    std::string Input;                  // the bytes on standard input
    int Status;
    // "<hall>" is replaced only when it is the whole text, not inside a longer one.
    std::string Out; // "<hall>" stands for the hall document; "@" for the scratch folder
    // Compared as it stands: "@" is not replaced here, so a row can't expect a message that holds
    // the scratch folder's path.
    std::string Err;
    // Also sets how many files the folder may hold at the end, so a row that writes a document
    // must list it here.
    std::vector<std::string> Written = {}; // documents in the scratch folder, each the hall document
};

// ASCII text as UTF-16 little-endian with its byte-order mark.
std::string Utf16Le(std::string_view ascii)
{
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii) {
        // Right for ASCII only, where the high byte is zero: "O" becomes 4F 00. The zero is
        // appended by count, because appending it as the string "\0" would add nothing.
        bytes.append(1, c).append(1, '\0');
    }
    return bytes;
}

class StandardInputTest : public testing::TestWithParam<StandardInputCase>
{
};

// Files of the temporary folder that standard input's copies would be.
std::vector<fs::path> StandardInputCopies()
{
    std::vector<fs::path> copies;
    // The process id keeps files of other processes, such as tests running in parallel, out of the
    // result. It matches because RunInProcess runs the program in this same process.
    const std::string prefix = "korvaline-ede2json-" + std::to_string(CurrentProcessId()) + "-";
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path())) {
        if (entry.path().filename().string().starts_with(prefix)) {
            copies.push_back(entry.path());
        }
    }
    return copies;
}

TEST_P(StandardInputTest, IsReadAsAnInput)
{
    const TempFolder folder;
    // Serves twice: as the source of the expected document and as the named input of BesideAFile.
    const std::string hallInput = WriteFile(folder, "hall_EDE.csv", kHallEde);
    const std::string hall = *WindowDocument(WindowDefaults(), hallInput);
    std::vector<std::string> arguments;
    for (const std::string& argument : GetParam().Arguments) {
        arguments.push_back(InFolder(argument, folder.Path()));
    }

    const RunResult result = RunInProcess(arguments, GetParam().Input);

    EXPECT_EQ(result.Status, GetParam().Status);
    EXPECT_EQ(result.Out, GetParam().Out == "<hall>" ? hall : InFolder(GetParam().Out, folder.Path()));
    EXPECT_EQ(result.Err, GetParam().Err);
    for (const std::string& written : GetParam().Written) {
        EXPECT_EQ(ReadBytes(folder.Path() / written), hall) << written;
    }
    // Counts hall_EDE.csv plus the listed documents, so an unexpected extra file fails the row:
    // BesideAFile must end with 1 + 2 = 3 entries.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()),
              1 + static_cast<std::ptrdiff_t>(GetParam().Written.size()));
    EXPECT_THAT(StandardInputCopies(), testing::IsEmpty());
}

// Standard input has no file name, so its document in an output folder is stdin.json, and messages
// and --explain lines say "standard input" where a path would stand.
const StandardInputCase kStandardInputCases[] = {
    {"ToStandardOutput", {"-o", "-", "-"}, std::string(kHallEde), 0, "<hall>", ""},
    {"ToAFile", {"-o", "@/hall.json", "-"}, std::string(kHallEde), 0, "@/hall.json\n", "", {"hall.json"}},
    {"IntoOutDir", {"--out-dir", "@", "-"}, std::string(kHallEde), 0, "@/stdin.json\n", "", {"stdin.json"}},
    {"BesideAFile",
     {"--out-dir", "@", "@/hall_EDE.csv", "-"},
     std::string(kHallEde),
     0,
     "@/hall_EDE.json\n@/stdin.json\n",
     "",
     {"hall_EDE.json", "stdin.json"}},
    {"InUtf16WithItsMark", {"-o", "-", "-"}, Utf16Le(kHallEde), 0, "<hall>", ""},
    {"NothingUsed",
     {"-o", "-", "-"},
     std::string(kNothingUsedEde),
     3,
     "",
     "korvaline-ede2json: standard input: no device line and every object line left out (1 no category prefix, 1 "
     "kind switched off); nothing written\n"},
    {"Explained",
     {"--explain", "-o", "-", "-"},
     std::string(kHallEde),
     0,
     "<hall>",
     "standard input:3: \"Entrance gateway\": device\nstandard input:4: \"Device 1 Level\": variable\n"},
    {"EmptyStandardInput",
     {"-o", "-", "-"},
     "",
     3,
     "",
     "korvaline-ede2json: standard input: no line begins with OBJECT; nothing written\n"},
};
INSTANTIATE_TEST_SUITE_P(Inputs, StandardInputTest, testing::ValuesIn(kStandardInputCases), RowName());

// More than 100 inputs show "file N of M" on a terminal, rewritten in place and cleared for each
// message and at the end; fewer inputs, or an error stream that is no terminal, show none.
TEST(ProgressTest, ShownOnATerminalForMoreThan100Files)
{
    const TempFolder folder;
    std::vector<std::string> inputs;
    // 101 is the smallest number that shows progress. Only floor50 gives no document, so there is
    // one message in the middle of the run; it is within the first 100 inputs too.
    for (int n = 1; n <= 101; ++n) {
        inputs.push_back(
            WriteFile(folder, "in/floor" + std::to_string(n) + "_EDE.csv", n == 50 ? kNothingUsedEde : kHallEde));
    }
    // Blanks out the progress text by its exact length: return, 34 spaces for "file 50 of 101"
    // with the program's name, return. The text for file 101 is one character longer, so it needs
    // its own string.
    const std::string clear = "\r" + std::string(std::string("korvaline-ede2json: file 50 of 101").size(), ' ') + "\r";
    const std::string cleared =
        "\r" + std::string(std::string("korvaline-ede2json: file 101 of 101").size(), ' ') + "\r";
    // One run with progress, then one run for each condition that turns it off: 100 files on a
    // terminal, and 101 files without a terminal.
    for (const auto& [count, terminal] : {std::pair{101, true}, std::pair{100, true}, std::pair{101, false}}) {
        std::vector<std::string> arguments{"-q", "--out-dir", (folder.Path() / "out").string()};
        // All three runs share this folder; creating it again does no harm, and later runs find
        // the documents of the earlier ones there.
        fs::create_directories(folder.Path() / "out");
        arguments.insert(arguments.end(), inputs.begin(), inputs.begin() + count);

        const RunResult result = RunInProcess(arguments, "", terminal);

        SCOPED_TRACE(std::to_string(count) + (terminal ? " files on a terminal" : " files"));
        // One input without a document is enough for status 3, although all the others are
        // converted.
        EXPECT_EQ(result.Status, 3);
        const std::string message = "korvaline-ede2json: " + inputs[49] +
                                    ": no device line and every object line left out (1 no category prefix, 1 kind "
                                    "switched off); nothing written\n";
        if (count > 100 && terminal) {
            EXPECT_THAT(result.Err, testing::StartsWith(
                                        "\rkorvaline-ede2json: file 1 of 101\rkorvaline-ede2json: file 2 of 101\r"));
            // The progress text is cleared before the message, so no remains of it stand on the
            // message's line, and counting goes on with file 51 on the line below.
            EXPECT_THAT(result.Err, testing::HasSubstr("\rkorvaline-ede2json: file 50 of 101" + clear + message +
                                                       "\rkorvaline-ede2json: file 51 of 101\r"));
            EXPECT_THAT(result.Err, testing::EndsWith("\rkorvaline-ede2json: file 101 of 101" + cleared));
        } else {
            // Exact equality also proves that no carriage return or progress text reached the
            // error stream.
            EXPECT_EQ(result.Err, message);
        }
    }
}

} // namespace
