// The program in-process: the same documents as the window's run, --explain, output naming and the
// refusal of colliding outputs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli_test_support.h"

using namespace testsupport;
using namespace clitest;
namespace fs = std::filesystem;

namespace {

// Lists folders as well as files, by paths relative to the folder, at every depth: a lone
// json/.keep gives "json" and "json/.keep". The set removes the unspecified order of the iterator,
// so two listings can be compared directly.
std::set<std::string> FolderNames(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        names.insert(fs::relative(entry.path(), folder).string());
    }
    return names;
}

// One choice of settings expressed twice: as program arguments and as the equal change to the
// window's settings. The two must be edited together, since the tests compare the documents that
// come from each side.
struct SettingsRow
{
    std::string Name;
    std::vector<std::string> Arguments;
    std::function<void(ConversionSettings&)> Change; // the window's controls, from their defaults
};

// The table feeds SameBytesTest and also the loop in VariableVerdictsMatchTheDocument, so a new
// row must hold for both, including the latter's count of verdict lines on the example export.
const SettingsRow kSettingsRows[] = {
    {"WindowDefaults", {}, [](ConversionSettings&) {}},
    {"EveryKindOfEveryCategory",
     {"--kinds", "all"},
     [](ConversionSettings& s) {
         for (auto& kinds : s.KindSwitches) {
             kinds.fill(true);
         }
     }},
    {"GroupsAndScenesWithTcAndHue",
     {"--categories", "groups,scenes", "--kinds", "tc,hue", "--kinds-scenes=level"},
     [](ConversionSettings& s) {
         // The last two of the four switches are groups and scenes, in the order in which
         // KindSwitches is indexed too.
         s.CategorySwitch = {false, false, true, true};
         for (auto& kinds : s.KindSwitches) {
             kinds = {true, false, false, true, false, false, false, false, false};
         }
         // --kinds sets the kinds of every category and --kinds-scenes then overrides those of the
         // scenes, index 3. Hence this line must follow the loop, or the loop would undo it.
         s.KindSwitches[3] = {false, false, false, false, false, false, false, false, true};
     }},
    {"OddDeviceTextsAndEmptyCode",
     {"--ip", "-1.300..0x1f", "--port", "bac", "--instance", "Bacnet_ip", "--code", ""},
     [](ConversionSettings& s) {
         // The address is split at its dots and kept as text: "-1.300..0x1f" gives four parts, the
         // third one empty. Nothing is corrected on the way, so both sides must meet the odd
         // values in the conversion itself.
         s.IpOctetTexts = {"-1", "300", "", "0x1f"};
         s.PortText = "bac";
         s.Instance = "Bacnet_ip";
         s.DeviceCode = "";
     }},
    {"NoInstance", {"--no-instance"}, [](ConversionSettings& s) { s.Instance.reset(); }},
    {"NoCategory", {"--categories", "none"}, [](ConversionSettings& s) { s.CategorySwitch.fill(false); }},
};

// Runs the window's run and the program on copies of one file and compares what they leave: the
// same document file, or no file and the same failure.
void ExpectSameAsWindow(const SettingsRow& row, const fs::path& input)
{
    // The callers loop over many files inside one test, so a failure message needs the file's
    // name.
    SCOPED_TRACE(input.string());
    ConversionSettings settings = WindowDefaults();
    row.Change(settings);
    // Three outcomes are told apart below: a document, no document because no line was used, and
    // an exception, whose text is kept in failure.
    std::optional<std::string> expected;
    std::string failure;
    try {
        expected = WindowDocument(settings, input.string());
    } catch (const std::exception& error) {
        failure = error.what();
    }

    const TempFolder folder;
    // The program writes beside its input, so it gets a copy in a scratch folder of its own. The
    // copy has the name that WindowDocument gives to its copy, which keeps the two runs alike.
    const std::string copy = WriteFile(folder, "input_EDE.csv", ReadBytes(input));
    std::vector<std::string> arguments = row.Arguments;
    arguments.push_back(copy);
    const RunResult result = RunInProcess(arguments);

    const fs::path output = folder.Path() / kFixedOutputName;
    // This must be tested first: after an exception expected is empty as well, and the run would
    // be taken for one that used no line.
    if (!failure.empty()) {
        EXPECT_EQ(result.Status, 1);
        EXPECT_EQ(result.Err, "korvaline-ede2json: " + copy + ": " + failure + "\n");
        EXPECT_FALSE(fs::exists(output));
    } else if (!expected) {
        // Status 3 sets a run that used no line apart from a failed one, which ends with 1.
        EXPECT_EQ(result.Status, 3);
        EXPECT_FALSE(fs::exists(output));
    } else {
        EXPECT_EQ(result.Status, 0) << result.Err;
        EXPECT_EQ(result.Out, output.string() + "\n");
        // Stops here when the file is missing, before it is read. The assertion leaves just this
        // function, so the caller's loop still goes on to its next input.
        ASSERT_TRUE(fs::exists(output));
        EXPECT_EQ(ReadBytes(output), *expected);
    }
}

// Takes the files directly in the folder, without its subfolders, and compares the extension with
// its case: "a.CSV" is not picked up. Sorting gives the same order of inputs on every machine, as
// the iterator promises none.
std::vector<fs::path> EdeFilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".csv") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Carries nothing but the row; each test below runs once for every row and loops over its inputs
// itself.
class SameBytesTest : public testing::TestWithParam<SettingsRow>
{
};

TEST_P(SameBytesTest, ExampleAndOwnFixtures)
{
    const TempFolder folder;
    std::vector<fs::path> inputs = EdeFilesIn(KORVALINE_TEST_DATA_DIR);
    inputs.push_back(fs::path(KORVALINE_EXAMPLES_DIR) / "lighting-gateway_EDE.csv");
    inputs.push_back(WriteFile(folder, "hall_EDE.csv", kHallEde));
    // With the defaults neither object line of this export is used: "Sensor 1 Level" has no
    // category prefix and the hue kind of "Device 8 Hue" is off. That brings the comparison to its
    // branch without a document.
    inputs.push_back(WriteFile(folder, "store_EDE.csv", kNothingUsedEde));
    for (const fs::path& input : inputs) {
        ExpectSameAsWindow(GetParam(), input);
    }
}

TEST_P(SameBytesTest, SharedFixtures)
{
    // The shared fixtures may be absent on a machine. Skipping shows that in the test report,
    // whereas iterating over a missing folder would throw.
    if (!fs::is_directory(KORVALINE_SHARED_EDE_DIR)) {
        GTEST_SKIP() << "no shared EDE fixtures at " << KORVALINE_SHARED_EDE_DIR;
    }
    for (const fs::path& input : EdeFilesIn(KORVALINE_SHARED_EDE_DIR)) {
        ExpectSameAsWindow(GetParam(), input);
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, SameBytesTest, testing::ValuesIn(kSettingsRows), RowName());

TEST(StandardOutputTest, CarriesTheDocumentsBytesAndNothingElse)
{
    const TempFolder folder;
    const std::string input = (fs::path(KORVALINE_EXAMPLES_DIR) / "lighting-gateway_EDE.csv").string();

    // With "-o -" the document itself goes to standard output, so the line with the output's path,
    // printed for a document file, must not appear there.
    const RunResult result = RunInProcess({"-o", "-", "--kinds", "all", input});

    EXPECT_EQ(result.Status, 0);
    ConversionSettings settings = WindowDefaults();
    for (auto& kinds : settings.KindSwitches) {
        kinds.fill(true);
    }
    // A string never equals an empty optional, so this also fails when the window's run makes no
    // document.
    EXPECT_EQ(result.Out, WindowDocument(settings, input));
    EXPECT_EQ(result.Err, "");
}

// One object line of an export with the verdict expected for it. Options are the further arguments
// of the run, and ObjectName is the name as the explanation quotes it, empty when the line has no
// third field.
struct ExplainCase
{
    std::string Name;
    std::string Line;
    std::vector<std::string> Options;
    std::string ObjectName;
    std::string Verdict;
};

class ExplainTest : public testing::TestWithParam<ExplainCase>
{
};

TEST_P(ExplainTest, GivesTheVerdictOfTheLine)
{
    const TempFolder folder;
    const std::string input = WriteFile(
        folder, "site_EDE.csv", "PROJECT_NAME;Site\n#keyname;device;name;type;instance\n" + GetParam().Line + "\n");
    std::vector<std::string> arguments = GetParam().Options;
    arguments.insert(arguments.end(), {"--explain", "-o", "-", input});

    const RunResult result = RunInProcess(arguments);

    // Only the beginning is compared, because more text may follow the verdict, such as a message
    // about the run as a whole. The exit status is left unchecked, since many of these lines leave
    // the run with nothing to convert.
    EXPECT_THAT(result.Err,
                testing::StartsWith(input + ":3: \"" + GetParam().ObjectName + "\": " + GetParam().Verdict + "\n"));
}

// Several rows fix the order or strictness of the checks. A device line of four fields is "fewer
// than five fields", so the count is tested before the device type. The type " 2" with a blank is
// not 2. The excluded name matches in lower case too. "Device_1_Level" passes as a device but has
// no kind keyword, so the underscore form of "Level" does not count. KindOff and KindSwitchedOn
// use the same line and differ in the option alone.
const ExplainCase kExplainCases[] = {
    {"DeviceLine", "OBJECT_DEVICE:1;1;Gateway;8;1", {}, "Gateway", "device"},
    {"DeviceLineWithoutInstance", "OBJECT_DEVICE:1;1;Gateway;8;1", {"--no-instance"}, "Gateway", "device"},
    {"Variable", "OBJECT_ANALOG_VALUE:1;1;Device 1 Level;2;1", {}, "Device 1 Level", "variable"},
    {"VariableOfType48", "OBJECT_POSITIVE_INTEGER_VALUE:1;1;scene 2 levels;48;1", {}, "scene 2 levels", "variable"},
    {"FourFields", "OBJECT_ANALOG_VALUE:1;1;Device 1 Level;2", {}, "Device 1 Level", "fewer than five fields"},
    {"TwoFields", "OBJECT_X;1", {}, "", "fewer than five fields"},
    {"DeviceLineOfFourFields", "OBJECT_DEVICE:1;1;Gateway;8", {}, "Gateway", "fewer than five fields"},
    {"ObjectType", "OBJECT_BINARY_VALUE:1;1;Device 1 Level;5;1", {}, "Device 1 Level", "object type not 2 or 48"},
    {"ObjectTypeWithBlank",
     "OBJECT_ANALOG_VALUE:1;1;Device 1 Level; 2;1",
     {},
     "Device 1 Level",
     "object type not 2 or 48"},
    {"ExcludedName",
     "OBJECT_ANALOG_VALUE:1;1;Device korvaline Level;2;1",
     {},
     "Device korvaline Level",
     "name contains KORVALINE"},
    {"NoCategoryPrefix", "OBJECT_ANALOG_VALUE:1;1;Sensor 1 Level;2;1", {}, "Sensor 1 Level", "no category prefix"},
    {"CategoryOff",
     "OBJECT_ANALOG_VALUE:1;1;Device 1 Level;2;1",
     {"--categories", "groups"},
     "Device 1 Level",
     "category switched off"},
    {"NoKindKeyword", "OBJECT_ANALOG_VALUE:1;1;Device_1_Level;2;1", {}, "Device_1_Level", "no kind keyword"},
    {"KindOff", "OBJECT_ANALOG_VALUE:1;1;Device 1 Hue;2;1", {}, "Device 1 Hue", "kind switched off"},
    {"KindOnlyInAnotherCategory",
     "OBJECT_ANALOG_VALUE:1;1;Device 1 Level;2;1",
     {"--kinds-devices", "none"},
     "Device 1 Level",
     "kind switched off"},
    {"KindSwitchedOn",
     "OBJECT_ANALOG_VALUE:1;1;Device 1 Hue;2;1",
     {"--kinds-devices", "hue"},
     "Device 1 Hue",
     "variable"},
};
INSTANTIATE_TEST_SUITE_P(Verdicts, ExplainTest, testing::ValuesIn(kExplainCases), RowName());

TEST(ExplainFileTest, NumbersTheFilesLinesAndSkipsLinesNotBeginningWithObject)
{
    const TempFolder folder;
    const std::string input = WriteFile(folder, "site_EDE.csv",
                                        "\xEF\xBB\xBFOBJECT_DEVICE:1;1;Gateway;8;1\r\n"
                                        "\r\n"
                                        "object_analog_value:1;1;Device 1 Level;2;1\r"
                                        "\"OBJECT_ANALOG_VALUE:2\";1;Device 2 Level;2;2\n"
                                        "OBJECT_ANALOG_VALUE:3;1;\"Device 3; Level\";2;3");

    const RunResult result = RunInProcess({"--explain", "--out-dir", folder.Path().string(), input});

    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Err, input + ":1: \"Gateway\": device\n" + input + ":5: \"Device 3; Level\": variable\n");
    EXPECT_EQ(result.Out, (folder.Path() / "site_EDE.json").string() + "\n");
}

// The verdicts add up to the document: one "variable" for each element of "variables".
TEST(ExplainFileTest, VariableVerdictsMatchTheDocument)
{
    const std::string input = (fs::path(KORVALINE_EXAMPLES_DIR) / "lighting-gateway_EDE.csv").string();
    for (const SettingsRow& row : kSettingsRows) {
        std::vector<std::string> arguments = row.Arguments;
        arguments.insert(arguments.end(), {"--explain", "-o", "-", input});

        const RunResult result = RunInProcess(arguments);

        // Counts the places where a text occurs. The search resumes one character after each hit,
        // so overlapping hits would count separately, though the texts sought here cannot overlap
        // themselves.
        const auto count = [](const std::string& text, const std::string& what) {
            std::size_t found = 0;
            for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
                ++found;
            }
            return found;
        };
        // The closing quote of the object name and the line end are part of the search text, so a
        // name that contains "device" is not counted. This must hold for failed runs too, as the
        // device's verdict is given before the failure.
        EXPECT_EQ(count(result.Err, "\": device\n"), 1u) << row.Name;
        if (result.Status == 0) {
            EXPECT_EQ(count(result.Err, "\": variable\n"), count(result.Out, "\"bacnetApplicationTag\"")) << row.Name;
            // Counts the lines that begin with the input's path. The first line has no line end
            // before it, so the search misses it and it is added on its own. The total of 31 is
            // the same for all settings, because lines left out get a verdict as well.
            EXPECT_EQ(count(result.Err, "\n" + input + ":") + (result.Err.starts_with(input + ":") ? 1 : 0), 31u)
                << row.Name;
        } else {
            // The explanations come from the run's one pass: they end at the line whose use failed.
            EXPECT_THAT(result.Err,
                        testing::EndsWith("\": device\nkorvaline-ede2json: " + input + ": Out of bounds.\n"))
                << row.Name;
        }
    }
}

// One way of naming the output, with the place where the document must end up.
struct NamingCase
{
    std::string Name;
    std::string Input;                // in the scratch folder
    std::vector<std::string> Options; // "@" stands for the scratch folder
    std::string Output;               // in the scratch folder
};

class OutputNamingTest : public testing::TestWithParam<NamingCase>
{
};

TEST_P(OutputNamingTest, WritesTheDocumentThere)
{
    const TempFolder folder;
    const std::string input = WriteFile(folder, GetParam().Input, kHallEde);
    // Creates the json folder that some of the options name. It exists in every case, so the
    // listing expected at the end can be the same for all of them.
    WriteFile(folder, "json/.keep", "");
    std::vector<std::string> arguments;
    for (const std::string& option : GetParam().Options) {
        arguments.push_back(InFolder(option, folder.Path()));
    }
    arguments.push_back(input);

    const RunResult result = RunInProcess(arguments);

    const fs::path output = folder.Path() / GetParam().Output;
    EXPECT_EQ(result.Status, 0) << result.Err;
    // Standard output must hold the path alone, in a normal form: "--out-dir=@/json/" still gives
    // a single slash before "hall_EDE.json".
    EXPECT_EQ(result.Out, output.string() + "\n");
    ASSERT_TRUE(fs::exists(output));
    EXPECT_EQ(ReadBytes(output), WindowDocument(WindowDefaults(), input));
    // The full listing shows that the run left no temporary file and no second document. For an
    // output such as "json/hall_EDE.json" the folder is already covered by the entry "json".
    EXPECT_EQ(FolderNames(folder.Path()),
              (std::set<std::string>{GetParam().Input, "json", "json/.keep", fs::path(GetParam().Output).string()}));
}

// The first row leaves the naming to the program, which uses the fixed clock's name beside the
// input. With --out-dir the name comes from the input instead, without its last extension:
// "hall.2024.CSV" becomes "hall.2024.json", and "hall" simply gains ".json".
const NamingCase kNamingCases[] = {
    {"BesideTheInput", "hall_EDE.csv", {}, kFixedOutputName},
    {"OneFile", "hall_EDE.csv", {"-o", "@/hall.json"}, "hall.json"},
    {"OneFileReplaced", "hall_EDE.csv", {"-o", "@/hall_EDE.csv.json"}, "hall_EDE.csv.json"},
    {"OutDirDropsTheExtension", "hall_EDE.csv", {"--out-dir", "@/json"}, "json/hall_EDE.json"},
    {"OutDirWithFinalSlash", "hall_EDE.csv", {"--out-dir=@/json/"}, "json/hall_EDE.json"},
    {"OutDirDropsOnlyTheLastExtension", "hall.2024.CSV", {"--out-dir", "@/json"}, "json/hall.2024.json"},
    {"OutDirOfAnInputWithoutExtension", "hall", {"--out-dir", "@/json"}, "json/hall.json"},
};
INSTANTIATE_TEST_SUITE_P(Outputs, OutputNamingTest, testing::ValuesIn(kNamingCases), RowName());

// A plain TEST does not use the fixture class of the same name. The cases above are registered
// under "Outputs/OutputNamingTest", so the two suites do not clash.
TEST(OutputNamingTest, AnExistingDocumentIsReplaced)
{
    const TempFolder folder;
    const std::string input = WriteFile(folder, "hall_EDE.csv", kHallEde);
    // The old document must bear the very name that the run will choose at the fixed clock; under
    // another name nothing would be replaced.
    const std::string output = WriteFile(folder, kFixedOutputName, "an older document");

    const RunResult result = RunInProcess({input});

    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(ReadBytes(output), WindowDocument(WindowDefaults(), input));
}

// A pipe or a device is written into, not replaced by a regular file.
TEST(OutputNamingTest, APipeIsWrittenThrough)
{
    const TempFolder folder;
    const std::string input = WriteFile(folder, "hall_EDE.csv", kHallEde);
    const std::string pipe = (folder.Path() / "pipe").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The read end is open before the run, so the run's open does not wait for a reader; the
    // document is far smaller than the pipe's buffer.
    const int readEnd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(readEnd, 0);

    // The run opens, writes and closes the pipe before anything is read, all in this one thread. A
    // document larger than the pipe's buffer would therefore block here for good.
    const RunResult result = RunInProcess({"-o", pipe, input});

    std::string received;
    char buffer[4096];
    // A read gives 0 once no writer is left and the buffer is empty. Since the descriptor does not
    // block, the loop also ends, with -1, if a write end were still open, so the test cannot hang
    // here.
    for (ssize_t got; (got = ::read(readEnd, buffer, sizeof buffer)) > 0;) {
        received.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(readEnd);
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(received, WindowDocument(WindowDefaults(), input));
    // Writing to a temporary file and renaming it over the pipe would leave a regular file here,
    // even if the document were right.
    EXPECT_EQ(fs::status(pipe).type(), fs::file_type::fifo);
    EXPECT_EQ(FolderNames(folder.Path()), (std::set<std::string>{"hall_EDE.csv", "pipe"}));
}

// Inputs whose documents would land in one file, and the message expected, without the program's
// name in front and the closing "; nothing was written".
struct CollisionCase
{
    std::string Name;
    std::vector<std::string> Files;     // written in the scratch folder
    std::vector<std::string> Arguments; // "@" stands for the scratch folder
    std::string Message;                // "@" stands for the scratch folder
    // Rows that leave this out expect no hint, as they use --out-dir already.
    bool HintsAtOutDir = false;         // inputs beside each other: --out-dir is the way out
};

class CollisionTest : public testing::TestWithParam<CollisionCase>
{
};

TEST_P(CollisionTest, IsRefusedBeforeAnythingIsWritten)
{
    const TempFolder folder;
    for (const std::string& file : GetParam().Files) {
        WriteFile(folder, file, kHallEde);
    }
    // Taken after the inputs are written and before the run, so that the comparison at the end
    // shows any file the run adds or removes.
    const std::set<std::string> before = FolderNames(folder.Path());
    std::vector<std::string> arguments;
    for (const std::string& argument : GetParam().Arguments) {
        arguments.push_back(InFolder(argument, folder.Path()));
    }

    const RunResult result = RunInProcess(arguments);

    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Out, "");
    const std::string outDirHint =
        GetParam().HintsAtOutDir ? "korvaline-ede2json: --out-dir DIR gives each input a document of its own\n" : "";
    // The whole of standard error is compared, so any further line fails the test. The hint, when
    // there is one, stands between the message and the pointer to --help.
    EXPECT_EQ(result.Err, "korvaline-ede2json: " + InFolder(GetParam().Message, folder.Path()) +
                              "; nothing was written\n" + outDirHint +
                              "Try 'korvaline-ede2json --help' for more information.\n");
    EXPECT_EQ(FolderNames(folder.Path()), before);
}

// Paths are compared by the place they lead to but quoted as given: "@/x/../c.csv" collides with
// "@/a.csv" and keeps its spelling, while "@/x/d.csv" has a folder to itself and is not named. The
// inputs appear in the order of the arguments, as the plant.txt row shows. In the last row the
// input out/plant.json maps to its own path, yet the clash with plant.csv refuses the whole run
// with status 2 instead of failing that one input.
const CollisionCase kCollisionCases[] = {
    {"TwoInputsInOneFolder",
     {"a_EDE.csv", "b_EDE.csv"},
     {"@/a_EDE.csv", "@/b_EDE.csv"},
     "\"@/a_EDE.csv\" and \"@/b_EDE.csv\" would both be written to \"@/conversion202403052107.JSON\"",
     true},
    {"ThreeInputsInOneFolder",
     {"a.csv", "b.csv", "c.csv", "x/d.csv"},
     {"@/a.csv", "@/x/d.csv", "@/b.csv", "@/x/../c.csv"},
     "\"@/a.csv\", \"@/b.csv\" and \"@/x/../c.csv\" would all be written to \"@/conversion202403052107.JSON\"",
     true},
    {"OneInputTwice",
     {"a.csv"},
     {"--out-dir", "@", "@/a.csv", "@/./a.csv"},
     "\"@/a.csv\" and \"@/./a.csv\" would both be written to \"@/a.json\""},
    {"SameNameInTwoFolders",
     {"x/plant.csv", "y/plant.csv", "out/.keep"},
     {"--out-dir", "@/out", "@/x/plant.csv", "@/y/plant.csv"},
     "\"@/x/plant.csv\" and \"@/y/plant.csv\" would both be written to \"@/out/plant.json\""},
    {"SameNameWithAnotherExtension",
     {"plant.csv", "plant.txt", "out/.keep"},
     {"--out-dir", "@/out", "@/plant.txt", "@/plant.csv"},
     "\"@/plant.txt\" and \"@/plant.csv\" would both be written to \"@/out/plant.json\""},
    {"DocumentWouldReplaceAnotherInput",
     {"plant.csv", "out/plant.json"},
     {"--out-dir", "@/out", "@/plant.csv", "@/out/plant.json"},
     "\"@/plant.csv\" and \"@/out/plant.json\" would both be written to \"@/out/plant.json\""},
};
INSTANTIATE_TEST_SUITE_P(Outputs, CollisionTest, testing::ValuesIn(kCollisionCases), RowName());

// One line for each file, in the order of the inputs, the last one with the hint.
TEST(CollisionTest, EveryCollisionIsNamed)
{
    const TempFolder folder;
    std::vector<std::string> arguments{"--out-dir", folder.Path().string()};
    // The order is chosen to tell input order from alphabetical order: b comes before a in folder
    // x, so the line for b.json must come first, although y/a.csv precedes y/b.csv. x/c.csv has no
    // counterpart and must not be mentioned.
    for (const std::string name : {"x/b.csv", "x/a.csv", "x/c.csv", "y/a.csv", "y/b.csv"}) {
        arguments.push_back(WriteFile(folder, name, kHallEde));
    }
    const std::string in = folder.Path().string();

    const RunResult result = RunInProcess(arguments);

    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Err,
              "korvaline-ede2json: \"" + in + "/x/b.csv\" and \"" + in + "/y/b.csv\" would both be written to \"" + in +
                  "/b.json\"\n" + "korvaline-ede2json: \"" + in + "/x/a.csv\" and \"" + in +
                  "/y/a.csv\" would both be written to \"" + in +
                  "/a.json\"; nothing was written\nTry 'korvaline-ede2json --help' for more information.\n");
}

// Without --out-dir each document goes beside its input, so equal input names in different folders
// do not collide, and neither do the equal output names.
TEST(CollisionTest, InputsInDifferentFoldersAreAllConverted)
{
    const TempFolder folder;
    const std::string first = WriteFile(folder, "x/plant.csv", kHallEde);
    const std::string second = WriteFile(folder, "y/plant.csv", kHallEde);

    const RunResult result = RunInProcess({first, second});

    const fs::path firstOutput = folder.Path() / "x" / kFixedOutputName;
    const fs::path secondOutput = folder.Path() / "y" / kFixedOutputName;
    EXPECT_EQ(result.Status, 0);
    // The paths are printed in the order of the inputs.
    EXPECT_EQ(result.Out, firstOutput.string() + "\n" + secondOutput.string() + "\n");
    // Equal inputs must give equal bytes, so nothing of the folder may find its way into the
    // document.
    EXPECT_EQ(ReadBytes(firstOutput), ReadBytes(secondOutput));
}

// A document that would replace its own input is a failure of that input; the others go on.
TEST(CollisionTest, ADocumentNeverReplacesItsOwnInput)
{
    const TempFolder folder;
    // The input already has the extension .json and lies in the output folder, so --out-dir
    // derives the input's own path for its document.
    const std::string input = WriteFile(folder, "out/plant.json", kHallEde);
    const std::string other = WriteFile(folder, "hall_EDE.csv", kHallEde);

    // The first list reaches the input through "out/../out", which a plain comparison of the path
    // texts would miss. The second adds another input after the failing one, to see whether the
    // run goes on.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-o", folder.Path().string() + "/out/../out/plant.json", input},
          std::vector<std::string>{"--out-dir", (folder.Path() / "out").string(), input, other}}) {
        const RunResult result = RunInProcess(arguments);

        // The message quotes the path given with -o unchanged, and for --out-dir the path derived
        // from the folder and the input's name.
        const std::string output = arguments[0] == "-o" ? arguments[1] : (folder.Path() / "out/plant.json").string();
        // One failed input makes the status 1, even when another was converted in the same run.
        EXPECT_EQ(result.Status, 1);
        EXPECT_THAT(result.Err, testing::StartsWith("korvaline-ede2json: " + input + ": Output file \"" + output +
                                                    "\" is the input file\n"));
        // Checked after each run, because the second one reads the same file again.
        EXPECT_EQ(ReadBytes(input), kHallEde);
    }
    // Only the second list contains hall_EDE.csv, so this document proves that the run continued
    // after the failure.
    EXPECT_TRUE(fs::exists(folder.Path() / "out/hall_EDE.json"));
}

} // namespace
