// The built program as scripts run it: exit statuses, standard output and standard error, and a
// batch over a folder of exports.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "fileio.h"

using namespace testsupport;
using namespace clitest;
namespace fs = std::filesystem;

namespace {

// Runs the program through RunProgram and judges it by what a script can see: its exit status, its
// two output streams and the files it leaves. Each test fills a temporary folder of its own with
// exports and makes it the working folder, which is why the expected paths and messages are
// relative. The expected documents are not stored as text but come from WindowDocument, given the
// same input and settings. A table covers the single outcomes; the tests after it cover the time
// stamped default name, a large batch and a reader of standard output that goes away.
constexpr char kHint[] = "Try 'korvaline-ede2json --help' for more information.\n";
constexpr char kStoreNothingUsed[] = "korvaline-ede2json: store_EDE.csv: no device line and every object line left out "
                                     "(1 no category prefix, 1 kind switched off); nothing written\n";

// One run and all it should leave behind. The fields from Written on have defaults, so a row that
// fails before writing can end at Err, and the rarer conditions on the standard streams are
// written out where they matter.
struct StatusCase
{
    std::string Name;
    std::vector<std::string> Arguments; // run in a folder holding hall_EDE.csv, store_EDE.csv, blank_EDE.csv
                                        // and out/
    int Status;
    std::string Out; // "<hall>" stands for the hall document
    std::string Err;
    std::vector<std::string> Written = {}; // the files the run leaves besides the inputs
    // Differs from the reader that has gone: a write to a closed descriptor fails with EBADF, a
    // write to a pipe without a reader with EPIPE, and the rows expect the matching text.
    bool CloseStandardOutput = false;
    std::string StandardInput = {};        // a file of the folder as standard input ("< file")
    bool StandardOutputReaderGone = false; // standard output a pipe that nobody reads any more
};

class ExitStatusTest : public testing::TestWithParam<StatusCase>
{
};

// Lays out the same folder for every row, runs the program in it, and then checks the streams, the
// input and the whole tree of files. Whatever the run writes must be a file the row names and must
// hold the hall document.
TEST_P(ExitStatusTest, ReportsOnStandardOutputAndError)
{
    const TempFolder folder;
    WriteFile(folder, "hall_EDE.csv", kHallEde);
    WriteFile(folder, "store_EDE.csv", kNothingUsedEde);
    // Mixes the line ends LF, CRLF and CR. The file is not empty, yet it has no line with content,
    // which is the case that the row "BlankLinesOnly" needs.
    WriteFile(folder, "blank_EDE.csv", "\n\n\r\n\r\n\r\r");
    fs::create_directory(folder.Path() / "out");
    // A folder with the name of an export, for the rows that give a folder as named input or as
    // standard input.
    fs::create_directory(folder.Path() / "folder_EDE.csv");
    // Worked out before the run, while the input is sure to be as written. The result is
    // dereferenced at once, so kHallEde has to be an export that gives a document with the default
    // settings.
    const std::string hall = *WindowDocument(WindowDefaults(), (folder.Path() / "hall_EDE.csv").string());

    ChildSetup setup;
    setup.WorkingFolder = folder.Path();
    setup.CloseStandardOutput = GetParam().CloseStandardOutput;
    setup.StandardOutputReaderGone = GetParam().StandardOutputReaderGone;
    if (!GetParam().StandardInput.empty()) {
        setup.StandardInput = folder.Path() / GetParam().StandardInput;
    }

    const RunResult result = RunProgram(GetParam().Arguments, setup);

    EXPECT_EQ(result.Status, GetParam().Status);
    // Guards the input itself, above all in "StandardInputIsTheOutput", where the output names the
    // file that is being read.
    EXPECT_EQ(ReadBytes(folder.Path() / "hall_EDE.csv"), kHallEde);
    EXPECT_EQ(result.Out, GetParam().Out == "<hall>" ? hall : GetParam().Out);
    EXPECT_EQ(result.Err, GetParam().Err);
    std::vector<std::string> written;
    // The order in which the folder is walked is unspecified. The comparison with Written holds
    // because no row expects more than one file; a row with two would need sorting first.
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path())) {
        if (entry.is_regular_file() && !entry.path().filename().string().ends_with("_EDE.csv")) {
            written.push_back(fs::relative(entry.path(), folder.Path()).string());
            EXPECT_EQ(ReadBytes(entry.path()), hall) << written.back();
        }
    }
    EXPECT_EQ(written, GetParam().Written);
}

// The rows also fix how statuses combine. A usage error gives 2 and converts nothing. A failure
// gives 1 even if other inputs were converted, and it outranks the 3 for an input with nothing to
// use. When only the paths cannot be written, the status is 1 but the document stays. With -q
// there is no path to write, so the same closed output gives 0. System errors are worded by
// OsErrorText, so the rows do not depend on one platform's phrases.
const StatusCase kStatusCases[] = {
    {"Converted", {"-o", "hall.json", "hall_EDE.csv"}, 0, "hall.json\n", "", {"hall.json"}},
    {"ConvertedQuietly", {"-q", "-o", "hall.json", "hall_EDE.csv"}, 0, "", "", {"hall.json"}},
    {"StandardOutputClosed",
     {"-o", "hall.json", "hall_EDE.csv"},
     1,
     "",
     "korvaline-ede2json: Unable to write the paths of the documents to standard output: " + OsErrorText(EBADF) + "\n",
     {"hall.json"},
     true},
    {"StandardOutputClosedWhileQuiet", {"-q", "-o", "hall.json", "hall_EDE.csv"}, 0, "", "", {"hall.json"}, true},
    {"HelpToAClosedStandardOutput",
     {"--help"},
     1,
     "",
     "korvaline-ede2json: Unable to write to standard output: " + OsErrorText(EBADF) + "\n",
     {},
     true},
    {"PathsToAReaderThatHasGone",
     {"--out-dir", "out", "hall_EDE.csv"},
     1,
     "",
     "korvaline-ede2json: Unable to write the paths of the documents to standard output: " + OsErrorText(EPIPE) + "\n",
     {"out/hall_EDE.json"},
     false,
     "",
     true},
    {"ConvertedToStandardOutput", {"hall_EDE.csv", "-o", "-"}, 0, "<hall>", ""},
    {"StandardInputFromAFile", {"-o", "-", "-"}, 0, "<hall>", "", {}, false, "hall_EDE.csv"},
    {"StandardInputIsTheOutput",
     {"-o", "hall_EDE.csv", "-"},
     1,
     "",
     "korvaline-ede2json: standard input: Output file \"hall_EDE.csv\" is the input file\n",
     {},
     false,
     "hall_EDE.csv"},
    // A folder given as standard input fails its read (EISDIR), as a named folder fails its open:
    // the error is told, not taken for an empty input.
    {"StandardInputIsAFolder",
     {"-o", "-", "-"},
     1,
     "",
     "korvaline-ede2json: standard input: Unable to read standard input: " + OsErrorText(EISDIR) + "\n",
     {},
     false,
     "folder_EDE.csv"},
    {"ConvertedIntoOutDir", {"--out-dir", "out", "hall_EDE.csv"}, 0, "out/hall_EDE.json\n", "", {"out/hall_EDE.json"}},
    {"MissingInput",
     {"-o", "x.json", "missing_EDE.csv"},
     1,
     "",
     "korvaline-ede2json: missing_EDE.csv: Unable to open file \"missing_EDE.csv\": " + OsErrorText(ENOENT) + "\n"},
    {"InputIsAFolder",
     {"-o", "x.json", "folder_EDE.csv"},
     1,
     "",
     "korvaline-ede2json: folder_EDE.csv: Unable to open file \"folder_EDE.csv\": " + OsErrorText(EISDIR) + "\n"},
    {"DeviceLineWithoutInstance",
     {"--no-instance", "-o", "x.json", "hall_EDE.csv"},
     1,
     "",
     "korvaline-ede2json: hall_EDE.csv: Out of bounds.\n"},
    {"OutputCannotBeCreated",
     {"--out-dir", "missing", "hall_EDE.csv"},
     1,
     "",
     "korvaline-ede2json: hall_EDE.csv: Unable to create file \"missing/hall_EDE.json\": " + OsErrorText(ENOENT) +
         "\n"},
    {"OtherInputsStillConverted",
     {"--out-dir", "out", "missing_EDE.csv", "hall_EDE.csv"},
     1,
     "out/hall_EDE.json\n",
     "korvaline-ede2json: missing_EDE.csv: Unable to open file \"missing_EDE.csv\": " + OsErrorText(ENOENT) + "\n",
     {"out/hall_EDE.json"}},
    {"NothingUsed", {"--out-dir", "out", "store_EDE.csv"}, 3, "", kStoreNothingUsed},
    {"BlankLinesOnly",
     {"--out-dir", "out", "blank_EDE.csv"},
     3,
     "",
     "korvaline-ede2json: blank_EDE.csv: no line begins with OBJECT; nothing written\n"},
    {"NothingUsedBesideAConvertedInput",
     {"--out-dir", "out", "store_EDE.csv", "hall_EDE.csv"},
     3,
     "out/hall_EDE.json\n",
     kStoreNothingUsed,
     {"out/hall_EDE.json"}},
    {"FailureOutranksNothingUsed",
     {"--out-dir", "out", "store_EDE.csv", "missing_EDE.csv"},
     1,
     "",
     kStoreNothingUsed + std::string("korvaline-ede2json: missing_EDE.csv: Unable to open file \"missing_EDE.csv\": ") +
         OsErrorText(ENOENT) + "\n"},
    {"BadUsage", {"--port"}, 2, "", std::string("korvaline-ede2json: option \"--port\" needs a value\n") + kHint},
    {"BadUsageConvertsNothing",
     {"hall_EDE.csv", "--kinds", "lux"},
     2,
     "",
     std::string("korvaline-ede2json: unknown kind \"lux\" in --kinds (one of: "
                 "tc,duration,rgbw,hue,saturation,active-scene,condition,online,level; or all, none)\n") +
         kHint},
    {"CollidingOutputs",
     {"--out-dir", "out", "hall_EDE.csv", "out/../hall_EDE.csv"},
     2,
     "",
     std::string("korvaline-ede2json: \"hall_EDE.csv\" and \"out/../hall_EDE.csv\" would both be written to "
                 "\"out/hall_EDE.json\"; nothing was written\n") +
         kHint},
    {"Version", {"--version"}, 0, "korvaline-ede2json " KORVALINE_VERSION "\n", ""},
};
INSTANTIATE_TEST_SUITE_P(Program, ExitStatusTest, testing::ValuesIn(kStatusCases), RowName());

TEST(ProgramTest, DefaultOutputIsBesideTheInputStampedWithTheLocalTime)
{
    const TempFolder folder;
    const std::string input = WriteFile(folder, "site/hall_EDE.csv", kHallEde);

    const RunResult result = RunProgram({"site/hall_EDE.csv"}, folder.Path());

    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Err, "");
    // An ASSERT, because the next step cuts the path out of this text and has no use for output of
    // another shape. The twelve digits are the time stamp; their value is not compared, since it
    // depends on when the test runs.
    ASSERT_THAT(result.Out, testing::MatchesRegex("site/conversion[0-9]{12}\\.JSON\n"));
    // Drops the line end that follows the printed path, which would otherwise become part of the
    // file name.
    EXPECT_EQ(ReadBytes(folder.Path() / result.Out.substr(0, result.Out.size() - 1)),
              WindowDocument(WindowDefaults(), input));
}

// 50 exports of one site: at once beside each other they collide; into a folder of their own each
// gets the window's document.
TEST(ProgramTest, BatchOverAFolderOfFiftyExports)
{
    const TempFolder folder;
    std::vector<std::string> inputs;
    for (int n = 1; n <= 50; ++n) {
        const std::string number = std::to_string(n);
        std::string ede = "PROJECT_NAME;Floor " + number + "\r\n";
        ede += "OBJECT_DEVICE:" + number + ";" + number + ";Gateway " + number + ";8;" + number + ";Floor " + number +
               "\r\n";
        // Gives each export one to seven objects, so that the documents differ in length: n = 6
        // gives 7, n = 7 gives 1 and n = 50 gives 2.
        for (int v = 1; v <= n % 7 + 1; ++v) {
            // With v at most 7, the hundreds belong to the floor, so no number occurs twice in the
            // batch: floor 3, group 2 is 302.
            const std::string instance = std::to_string(100 * n + v);
            ede += "OBJECT_ANALOG_VALUE:" + instance + ";" + number + ";Group " + std::to_string(v) + " Level;2;" +
                   instance + ";\r\n";
        }
        inputs.push_back("exports/floor" + number + "_EDE.csv");
        WriteFile(folder, inputs.back(), ede);
    }
    // Made beside "exports" and not inside it, as the entries of both folders are counted below.
    fs::create_directory(folder.Path() / "json");

    // Without an output option, all the documents would go beside their inputs, and there they
    // would get the same name. The program has to notice this before it writes anything.
    const RunResult refused = RunProgram(inputs, folder.Path());

    EXPECT_EQ(refused.Status, 2);
    EXPECT_EQ(refused.Out, "");
    EXPECT_THAT(refused.Err, testing::HasSubstr("\"exports/floor1_EDE.csv\", \"exports/floor2_EDE.csv\", "));
    EXPECT_THAT(refused.Err, testing::HasSubstr(" and \"exports/floor50_EDE.csv\" would all be written to"));
    // Still the fifty inputs and nothing more, so the refusal left no document behind, not even
    // the first one.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path() / "exports"), fs::directory_iterator()), 50);

    std::vector<std::string> arguments{"--code", "", "--out-dir", "json"};
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    const RunResult converted = RunProgram(arguments, folder.Path());

    EXPECT_EQ(converted.Status, 0);
    EXPECT_EQ(converted.Err, "");
    std::string listed;
    ConversionSettings settings = WindowDefaults();
    // Must match the "--code" argument of the run, or the expected documents would be made with
    // another device code than the program used.
    settings.DeviceCode = "";
    for (int n = 1; n <= 50; ++n) {
        const std::string output = "json/floor" + std::to_string(n) + "_EDE.json";
        // Gathers the paths in the order of the inputs, so floor 2 comes before floor 10. The
        // comparison after the loop thus checks the order of the printed list as well.
        listed += output + "\n";
        EXPECT_EQ(ReadBytes(folder.Path() / output), WindowDocument(settings, (folder.Path() / inputs[n - 1]).string()))
            << output;
    }
    EXPECT_EQ(converted.Out, listed);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path() / "json"), fs::directory_iterator()), 50);
}

// "| head -1" over a long batch: the paths soon fill standard output's buffer and their reader has
// gone by then; every input is converted all the same, and the failure is told at the end.
TEST(ProgramTest, AReaderThatGoesAwayStopsNoBatch)
{
    const TempFolder folder;
    std::vector<std::string> arguments{"--out-dir", "json"};
    // Each printed path takes 47 to 49 bytes with its line end, 7242 bytes in all for the 150
    // inputs. A buffer of 4096 bytes, for example, would be written out, and fail, in the middle
    // of the batch.
    for (int n = 1; n <= 150; ++n) {
        arguments.push_back("exports/gateway-of-the-east-wing-floor-" + std::to_string(n) + "_EDE.csv");
        WriteFile(folder, arguments.back(), kHallEde);
    }
    fs::create_directory(folder.Path() / "json");
    ChildSetup setup;
    setup.WorkingFolder = folder.Path();
    // The write to such a pipe must come back as an error. If its signal ended the program
    // instead, the batch would stop halfway and neither the message nor the count below would fit.
    setup.StandardOutputReaderGone = true;

    const RunResult result = RunProgram(arguments, setup);

    EXPECT_EQ(result.Status, 1);
    // The exact text allows one message for the whole run, not one for each path that could not be
    // written.
    EXPECT_EQ(result.Err, "korvaline-ede2json: Unable to write the paths of the documents to standard output: " +
                              OsErrorText(EPIPE) + "\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path() / "json"), fs::directory_iterator()), 150);
}

} // namespace
