// Whole conversion runs through RunConversion: real files in, the document file out, and the calls
// the view sees on the way, failures included.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <new>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "conversion.h"
#include "conversion_support.h"
#include "ede.h"
#include "jsondoc.h"

using namespace std::string_literals;
using namespace testsupport;
namespace fs = std::filesystem;

namespace {

using testsupport::PrintTo;

// A device line and one "Level" object line, with header lines around them as an export has.
const std::string kDeviceAndLevelEde = "PROJECT_NAME;Entrance hall\n"
                                       "VERSION_OF_LAYOUT;2.2\n"
                                       "#keyname;device obj.-instance;object-name;object-type;object-instance\n"
                                       "OBJECT_DEVICE:12345;12345;Entrance gateway;8;12345;Entrance hall\n"
                                       "OBJECT_ANALOG_VALUE:101;12345;Device 1 Level;2;101;Luminaire 1\n";

// What the window's defaults make of it, written out line by line.
const std::string kDeviceAndLevelDocument = "{\n"
                                            "\t\"bacnetDeviceInstance\": \"12345\",\n"
                                            "\t\"bacnetDeviceMAC\": \"AC:14:14:95:BA:C0\",\n"
                                            "\t\"bacnetMaxMultipleReadObjects\": 1,\n"
                                            "\t\"code\": \"KORVALINE\",\n"
                                            "\t\"instance\": \"Bacnet_ip_wan\",\n"
                                            "\t\"schemaVersion\": 1,\n"
                                            "\t\"type\": \"bacnetip\",\n"
                                            "\t\"virtualVariables\": [ ],\n"
                                            "\t\"variables\": [\n"
                                            "\t\t{\n"
                                            "\t\t\t\"bacnetApplicationTag\": \"Real\",\n"
                                            "\t\t\t\"bacnetObjectInstance\": \"101\",\n"
                                            "\t\t\t\"bacnetObjectType\": \"analog-value\",\n"
                                            "\t\t\t\"bacnetPropertyId\": \"present-value\",\n"
                                            "\t\t\t\"canRead\": true,\n"
                                            "\t\t\t\"canWrite\": true,\n"
                                            "\t\t\t\"code\": \"Device_1_Level\",\n"
                                            "\t\t\t\"dataType\": \"uint16\",\n"
                                            "\t\t\t\"name\": \"Device 1 Level\",\n"
                                            "\t\t\t\"type\": \"generic\"\n"
                                            "\t\t}\n"
                                            "\t]\n"
                                            "}";

// The names in a folder, to show that a run wrote nothing else (no stray temporary file).
std::set<std::string> FolderNames(const fs::path& Folder)
{
    std::set<std::string> Names;
    for (const auto& Entry : fs::directory_iterator(Folder)) {
        Names.insert(Entry.path().filename().string());
    }
    return Names;
}

TEST(RunConversionTest, WritesTheWholeDocumentByteForByte)
{
    const TempFolder Folder;
    const std::string Input = Folder.Write("hall_EDE.csv", kDeviceAndLevelEde);
    RecordingView View;

    RunConversion(WindowDefaults(Input), View, FixedClock);

    const std::string Written = ReadBytes(Folder.OutputPath());
    EXPECT_EQ(Written, kDeviceAndLevelDocument);
    EXPECT_EQ(std::count(Written.begin(), Written.end(), '\n'), 23);
    EXPECT_EQ(View.Calls,
              (std::vector<ViewCall>{OutputPathCall(Folder.OutputPath()), DeviceMacCall("AC:14:14:95:BA:C0"),
                                     DocumentCall(kDeviceAndLevelDocument)}));
    EXPECT_EQ(FolderNames(Folder.Path()), (std::set<std::string>{"hall_EDE.csv", std::string(kFixedOutputName)}));
}

// The same text with any kind of line break, or in any encoding with a mark, gives the same document.
struct EncodingCase
{
    std::string Name;
    std::string Bytes;
    bool Converts;
};

std::string WithBreaks(std::string Text, std::string_view Break, bool FinalBreak = true)
{
    std::string Out;
    for (const char C : Text) {
        if (C == '\n') {
            Out += Break;
        } else {
            Out += C;
        }
    }
    if (!FinalBreak) {
        Out.resize(Out.size() - Break.size());
    }
    return Out;
}

std::string DataFile(std::string_view Name)
{
    return ReadBytes(fs::path(KORVALINE_TEST_DATA_DIR) / std::string(Name));
}

class EncodingTest : public testing::TestWithParam<EncodingCase>
{
};

TEST_P(EncodingTest, GivesTheSameDocument)
{
    const TempFolder Folder;
    RecordingView View;
    RunConversion(WindowDefaults(Folder.Write("hall_EDE.csv", GetParam().Bytes)), View, FixedClock);
    if (GetParam().Converts) {
        EXPECT_EQ(ReadBytes(Folder.OutputPath()), kDeviceAndLevelDocument);
        EXPECT_EQ(View.Calls.size(), 3u);
    } else {
        EXPECT_FALSE(fs::exists(Folder.OutputPath()));
        EXPECT_EQ(View.Calls, std::vector<ViewCall>{OutputPathCall(Folder.OutputPath())});
    }
}

const EncodingCase kEncodings[] = {
    {"Lf", kDeviceAndLevelEde, true},
    {"CrLf", WithBreaks(kDeviceAndLevelEde, "\r\n"), true},
    {"Cr", WithBreaks(kDeviceAndLevelEde, "\r"), true},
    {"LfCr", WithBreaks(kDeviceAndLevelEde, "\n\r"), true},
    {"CrLfWithoutFinalBreak", WithBreaks(kDeviceAndLevelEde, "\r\n", false), true},
    {"Utf8MarkBeforeTheDeviceLine", DataFile("device-first-utf8-bom_EDE.csv"), true},
    {"Utf16LittleEndianWithMark", DataFile("device-first-utf16le-bom_EDE.csv"), true},
    {"Utf16BigEndianWithMark", DataFile("device-first-utf16be-bom_EDE.csv"), true},
    {"Utf16WithoutMark", DataFile("device-first-utf16le-no-bom_EDE.csv"), false},
};
INSTANTIATE_TEST_SUITE_P(Files, EncodingTest, testing::ValuesIn(kEncodings), RowName());

// The document is on disk, whole, before the view is given it; a view that cannot show it ends the
// run with its own error and the file stays saved.
struct SaveFirstCase
{
    std::string Name;
    bool ViewFails;
};

class SaveFirstTest : public testing::TestWithParam<SaveFirstCase>
{
};

TEST_P(SaveFirstTest, SavesTheDocumentBeforeShowingIt)
{
    struct SaveOrderView : RecordingView
    {
        std::string Watched;
        bool Fails = false;
        std::optional<std::string> SavedAtAppend;
        void AppendDocument(const std::string& Text) override
        {
            SavedAtAppend = fs::exists(Watched) ? std::optional(ReadBytes(Watched)) : std::nullopt;
            RecordingView::AppendDocument(Text);
            if (Fails) {
                throw std::bad_alloc();
            }
        }
    };
    const TempFolder Folder;
    SaveOrderView View;
    View.Watched = Folder.OutputPath();
    View.Fails = GetParam().ViewFails;
    const ConversionSettings Settings = WindowDefaults(Folder.Write("hall_EDE.csv", kDeviceAndLevelEde));
    if (GetParam().ViewFails) {
        EXPECT_THROW(RunConversion(Settings, View, FixedClock), std::bad_alloc);
    } else {
        RunConversion(Settings, View, FixedClock);
    }
    EXPECT_EQ(View.SavedAtAppend, std::optional(kDeviceAndLevelDocument));
    EXPECT_EQ(ReadBytes(Folder.OutputPath()), kDeviceAndLevelDocument);
    EXPECT_EQ(View.Calls,
              (std::vector<ViewCall>{OutputPathCall(Folder.OutputPath()), DeviceMacCall(std::string(kDefaultMac)),
                                     DocumentCall(kDeviceAndLevelDocument)}));
}

INSTANTIATE_TEST_SUITE_P(Views, SaveFirstTest,
                         testing::Values(SaveFirstCase{"Shown", false}, SaveFirstCase{"ViewFailsToShow", true}),
                         RowName());

TEST(RunConversionTest, DoesNothingWithoutAnInputFile)
{
    const TempFolder Folder;
    fs::create_directory(Folder.Path() / "sites");
    fs::create_directory(Folder.Path() / "sites.csv");
    for (const std::string& Input : {(Folder.Path() / "missing_EDE.csv").string(), (Folder.Path() / "sites").string(),
                                     (Folder.Path() / "sites.csv").string(), ""s}) {
        SCOPED_TRACE(Input);
        RecordingView View;
        RunConversion(WindowDefaults(Input), View, FixedClock);
        EXPECT_TRUE(View.Calls.empty());
    }
    EXPECT_EQ(FolderNames(Folder.Path()), (std::set<std::string>{"sites", "sites.csv"}));
}

TEST(RunConversionTest, FollowsALinkToAFile)
{
#if defined(_WIN32)
    GTEST_SKIP() << "symbolic links need administrator rights or developer mode on Windows";
#endif
    const TempFolder Folder;
    const std::string Target = Folder.Write("hall_EDE.csv", kDeviceAndLevelEde);
    fs::create_directory(Folder.Path() / "links");
    const fs::path Link = Folder.Path() / "links" / "hall-link_EDE.csv";
    fs::create_symlink(Target, Link);
    RecordingView View;
    RunConversion(WindowDefaults(Link.string()), View, FixedClock);
    // The output goes beside the path as given, that is beside the link.
    EXPECT_EQ(ReadBytes(Folder.Path() / "links" / std::string(kFixedOutputName)), kDeviceAndLevelDocument);
}

// Files that hold no usable line: the output path is shown, nothing is written.
struct UnusedCase
{
    std::string Name;
    std::string Ede;
};

class NoUsedLineTest : public testing::TestWithParam<UnusedCase>
{
};

TEST_P(NoUsedLineTest, ShowsOnlyThePath)
{
    const TempFolder Folder;
    RecordingView View;
    RunConversion(WindowDefaults(Folder.Write("site_EDE.csv", GetParam().Ede)), View, FixedClock);
    EXPECT_EQ(View.Calls, std::vector<ViewCall>{OutputPathCall(Folder.OutputPath())});
    EXPECT_EQ(FolderNames(Folder.Path()), std::set<std::string>{"site_EDE.csv"});
}

const UnusedCase kUnused[] = {
    {"EmptyFile", ""},
    {"NoObjectLine", "PROJECT_NAME;x\n# keyname;device obj.-instance;object-name;object-type;object-instance\n"},
    {"ObjectLinesShorterThanFiveFields", "OBJECT_DEVICE;1;Gateway;8\nOBJECT_ANALOG_VALUE:1;1;Device 1 Level;2\n"},
    {"CommaSeparated", "OBJECT_DEVICE:35,35,Test_device,8,35,,,\nOBJECT_ANALOG_VALUE:2,35,Device 1 Level,2,2,,50\n"},
    {"ObjectPrefixMissing", "OBJEC_DEVICE;1;Gateway;8;1;x\nOBJ;1;Device 1 Level;2;2;x\n"},
    {"NoObjectSelected", "OBJECT_ANALOG_VALUE:1;1;Device 1 Hue;2;1;x\nOBJECT_BINARY_VALUE:1;1;Device 1 Level;5;1;x\n"},
};
INSTANTIATE_TEST_SUITE_P(Files, NoUsedLineTest, testing::ValuesIn(kUnused), RowName());

TEST(RunConversionTest, PutsVariablesFirstWhenAnObjectLineComesFirst)
{
    const TempFolder Folder;
    RecordingView View;
    RunConversion(WindowDefaults(Folder.Write("site_EDE.csv", "OBJECT_ANALOG_VALUE:1;5;Device 1 Hue;2;1;x\n"
                                                              "OBJECT_ANALOG_VALUE:2;5;Group 2 Level;2;2;x\n"
                                                              "OBJECT_DEVICE;5;Gateway;8;5;x\n"
                                                              "OBJECT_ANALOG_VALUE:3;5;Scene 3 Level;2;3;x\n")),
                  View, FixedClock);
    EXPECT_EQ(ReadBytes(Folder.OutputPath()),
              DocumentText(ExpectedDevice{"5"}, {{"Group 2 Level", "2"}, {"Scene 3 Level", "3"}}, true));
}

TEST(RunConversionTest, ConvertsObjectLinesWithoutDeviceLineOrInstance)
{
    const TempFolder Folder;
    ConversionSettings Settings =
        WindowDefaults(Folder.Write("site_EDE.csv", "OBJECT_ANALOG_VALUE:1;5;Broadcast Level;2;1;x\n"));
    Settings.Instance.reset();
    RecordingView View;
    RunConversion(Settings, View, FixedClock);
    const std::string Document = DocumentText(std::nullopt, {{"Broadcast Level", "1"}});
    EXPECT_EQ(ReadBytes(Folder.OutputPath()), Document);
    EXPECT_EQ(View.Calls, (std::vector<ViewCall>{OutputPathCall(Folder.OutputPath()), DocumentCall(Document)}));
}

TEST(RunConversionTest, SameMinuteReplacesTheEarlierFile)
{
    const TempFolder Folder;
    RecordingView View;
    RunConversion(WindowDefaults(Folder.Write("a_EDE.csv", kDeviceAndLevelEde)), View, FixedClock);
    RunConversion(WindowDefaults(Folder.Write("b_EDE.csv", "OBJECT_DEVICE;9;Gateway;8;9;x\n")), View, FixedClock);
    EXPECT_EQ(ReadBytes(Folder.OutputPath()), DocumentText(ExpectedDevice{"9"}, {}));
    EXPECT_EQ(View.Calls[0], View.Calls[3]); // both runs show the same path
    EXPECT_EQ(FolderNames(Folder.Path()),
              (std::set<std::string>{"a_EDE.csv", "b_EDE.csv", std::string(kFixedOutputName)}));
}

// ---- Failures ----

#if !defined(_WIN32)
// Uses up every file descriptor the process may open, so that any open fails, even for root.
class DescriptorsUsedUp
{
public:
    DescriptorsUsedUp()
    {
        ::getrlimit(RLIMIT_NOFILE, &FLimit);
        rlimit Low = FLimit;
        Low.rlim_cur = std::min<rlim_t>(FLimit.rlim_cur, 256);
        ::setrlimit(RLIMIT_NOFILE, &Low);
        for (;;) {
            const int Descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (Descriptor < 0) {
                FLastError = errno;
                break;
            }
            FDescriptors.push_back(Descriptor);
        }
    }
    ~DescriptorsUsedUp() { Release(); }
    DescriptorsUsedUp(const DescriptorsUsedUp&) = delete;
    DescriptorsUsedUp& operator=(const DescriptorsUsedUp&) = delete;

    bool Exhausted() const { return FLastError == EMFILE; }
    void Release()
    {
        for (const int Descriptor : FDescriptors) {
            ::close(Descriptor);
        }
        FDescriptors.clear();
        ::setrlimit(RLIMIT_NOFILE, &FLimit);
    }

private:
    rlimit FLimit{};
    std::vector<int> FDescriptors;
    int FLastError = 0;
};
#else
// Windows has no per-process limit on open files that a test could lower.
class DescriptorsUsedUp
{
public:
    bool Exhausted() const { return false; }
};
#endif

enum class Obstacle {
    InputRemoved,            // the input path names no file
    InputUnreadable,         // the input file has no read rights
    NoDescriptorLeft,        // the process may open no further file
    InstanceNone,            // no list entry selected while the file holds a device line
    OutputFolderReadOnly,    // no file can be created beside the input
    OutputNameTakenByFolder, // a folder has the output file's name
    OutputFileReadOnly,      // an earlier output file that the user may not write
};

struct FailureCase
{
    std::string Name;
    Obstacle Blocker;
    std::string Outcome; // error type and message; $IN and $OUT stand for the input and output paths
    std::string Calls;   // the view's calls in order: P output path, M MAC text, D document
};

class FailureTest : public testing::TestWithParam<FailureCase>
{
};

std::string Replaced(std::string Text, std::string_view Placeholder, const std::string& Value)
{
    for (std::size_t At = Text.find(Placeholder); At != std::string::npos;
         At = Text.find(Placeholder, At + Value.size())) {
        Text.replace(At, Placeholder.size(), Value);
    }
    return Text;
}

TEST_P(FailureTest, EndsTheRunAfterTheCallsMadeSoFar)
{
    const FailureCase& Case = GetParam();
    const bool NeedsNonRoot = Case.Blocker == Obstacle::InputUnreadable ||
                              Case.Blocker == Obstacle::OutputFolderReadOnly ||
                              Case.Blocker == Obstacle::OutputFileReadOnly;
    if (NeedsNonRoot && IsRoot()) {
        GTEST_SKIP() << "running as root, which reads and writes whatever the rights say (the library's "
                        "FileTest.ReadOnlyTargetIsRefused saves as \"nobody\")";
    }
#if defined(_WIN32)
    if (NeedsNonRoot && Case.Blocker != Obstacle::OutputFileReadOnly) {
        GTEST_SKIP() << "taking rights away sets only the read-only attribute on Windows, which stops neither "
                        "reading a file nor creating one in a folder";
    }
    if (Case.Blocker == Obstacle::NoDescriptorLeft) {
        GTEST_SKIP() << "Windows has no limit on open files that a test could lower";
    }
#endif

    const TempFolder Folder;
    const std::string Input = Folder.Write("hall_EDE.csv", kDeviceAndLevelEde);
    ConversionSettings Settings = WindowDefaults(Input);
    std::set<std::string> NamesAfter = {"hall_EDE.csv"};
    switch (Case.Blocker) {
    case Obstacle::InputRemoved:
        fs::remove(Input);
        NamesAfter.clear();
        break;
    case Obstacle::InputUnreadable:
        fs::permissions(Input, fs::perms::none);
        break;
    case Obstacle::InstanceNone:
        Settings.Instance.reset();
        break;
    case Obstacle::OutputFolderReadOnly:
        fs::permissions(Folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);
        break;
    case Obstacle::OutputNameTakenByFolder:
        fs::create_directory(Folder.OutputPath());
        NamesAfter.insert(std::string(kFixedOutputName));
        break;
    case Obstacle::OutputFileReadOnly:
        WriteBytes(Folder.OutputPath(), "earlier document");
        fs::permissions(Folder.OutputPath(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        NamesAfter.insert(std::string(kFixedOutputName));
        break;
    case Obstacle::NoDescriptorLeft:
        break;
    }

    RecordingView View;
    std::string Outcome = "no error";
    {
        std::optional<DescriptorsUsedUp> UsedUp;
        if (Case.Blocker == Obstacle::NoDescriptorLeft) {
#if defined(__SANITIZE_ADDRESS__)
            // The sanitizers' runtime opens pipes of its own to check the view's calls.
            GTEST_SKIP() << "the sanitizer runtime needs free file descriptors of its own";
#endif
            UsedUp.emplace();
            if (!UsedUp->Exhausted()) {
                UsedUp.reset();
                GTEST_SKIP() << "could not use up the file descriptors by opening /dev/null";
            }
        }
        try {
            RunConversion(Settings, View, FixedClock);
        } catch (const EFileError& Error) {
            Outcome = "EFileError: "s + Error.what();
        } catch (const EListError& Error) {
            Outcome = "EListError: "s + Error.what();
        } catch (const std::exception& Error) {
            Outcome = "other error: "s + Error.what();
        }
    }

    EXPECT_EQ(Outcome, Replaced(Replaced(Case.Outcome, "$IN", Input), "$OUT", Folder.OutputPath()));
    std::vector<ViewCall> Calls;
    for (const char Call : Case.Calls) {
        if (Call == 'P') {
            Calls.push_back(OutputPathCall(Folder.OutputPath()));
        }
        if (Call == 'M') {
            Calls.push_back(DeviceMacCall(std::string(kDefaultMac)));
        }
        if (Call == 'D') {
            Calls.push_back(DocumentCall(kDeviceAndLevelDocument));
        }
    }
    EXPECT_EQ(View.Calls, Calls);
    fs::permissions(Folder.Path(), fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(FolderNames(Folder.Path()), NamesAfter); // no output file, no temporary file
    if (Case.Blocker == Obstacle::OutputNameTakenByFolder) {
        EXPECT_TRUE(fs::is_empty(Folder.OutputPath()));
    }
    if (Case.Blocker == Obstacle::OutputFileReadOnly) {
        EXPECT_EQ(ReadBytes(Folder.OutputPath()), "earlier document");
        fs::permissions(Folder.OutputPath(), fs::perms::owner_write, fs::perm_options::add);
    }
}

// Replacing a folder by a file: POSIX names the folder, Windows only refuses access.
#ifdef _WIN32
constexpr const char* kFolderInTheWayText = "Permission denied";
#else
constexpr const char* kFolderInTheWayText = "Is a directory";
#endif

const FailureCase kFailures[] = {
    {"MissingFile", Obstacle::InputRemoved, "no error", ""},
    {"UnreadableFile", Obstacle::InputUnreadable, "EFileError: Unable to open file \"$IN\": Permission denied", "P"},
    {"NoDescriptorLeft", Obstacle::NoDescriptorLeft, "EFileError: Unable to open file \"$IN\": Too many open files",
     "P"},
    {"InstanceNone", Obstacle::InstanceNone, "EListError: Out of bounds.", "PM"},
    {"UnwritableOutputFolder", Obstacle::OutputFolderReadOnly,
     "EFileError: Unable to create file \"$OUT\": Permission denied", "PM"},
    {"OutputNameTakenByFolder", Obstacle::OutputNameTakenByFolder,
     "EFileError: Unable to create file \"$OUT\": "s + kFolderInTheWayText, "PM"},
    {"ReadOnlyOutputFileKept", Obstacle::OutputFileReadOnly,
     "EFileError: Unable to create file \"$OUT\": Permission denied", "PM"},
};
INSTANTIATE_TEST_SUITE_P(Table, FailureTest, testing::ValuesIn(kFailures), RowName());

// ---- The example file of the repository ----

const ExpectedDevice kExampleDevice{"4120"};

std::string ConvertCopy(const fs::path& Source, const ConversionSettings& Template, RecordingView& View,
                        const TempFolder& Folder)
{
    ConversionSettings Settings = Template;
    Settings.InputPath = Folder.Write(Source.filename().string(), ReadBytes(Source));
    RunConversion(Settings, View, FixedClock);
    return fs::exists(Folder.OutputPath()) ? ReadBytes(Folder.OutputPath()) : std::string();
}

TEST(ExampleFileTest, WindowDefaultsSelectTheLevelObjects)
{
    const TempFolder Folder;
    RecordingView View;
    const std::string Written =
        ConvertCopy(fs::path(KORVALINE_EXAMPLES_DIR) / "lighting-gateway_EDE.csv", WindowDefaults(), View, Folder);
    const std::string Expected = DocumentText(kExampleDevice, {
                                                                  {"Broadcast Level", "3"},
                                                                  {"Device 1 Level", "10"},
                                                                  {"Device 2 Level", "11"},
                                                                  {"Device 3 Level", "12"},
                                                                  {"Group 1 Level", "20"},
                                                                  {"Group 2 Level", "21"},
                                                                  {"Group 3 Caf\xC3\xA9 Level", "22"},
                                                                  {"Scene 1 Level", "40"},
                                                                  {"Scene 2 Level", "41"},
                                                              });
    EXPECT_EQ(Written, Expected);
    EXPECT_EQ(View.Calls, (std::vector<ViewCall>{OutputPathCall(Folder.OutputPath()),
                                                 DeviceMacCall(std::string(kDefaultMac)), DocumentCall(Expected)}));
}

TEST(ExampleFileTest, EveryKindTickedSelectsEveryLightingValue)
{
    ConversionSettings Settings = WindowDefaults();
    for (auto& Switches : Settings.KindSwitches) {
        Switches.fill(true);
    }
    Settings.DeviceCode.clear(); // "code" then comes from the device line's description
    const TempFolder Folder;
    RecordingView View;
    const std::string Written =
        ConvertCopy(fs::path(KORVALINE_EXAMPLES_DIR) / "lighting-gateway_EDE.csv", Settings, View, Folder);
    ExpectedDevice Device = kExampleDevice;
    Device.Code = "Reading room and foyer";
    EXPECT_EQ(
        Written,
        DocumentText(Device,
                     {
                         {"Broadcast Level", "3"},   {"Broadcast Tc", "1"},         {"Broadcast Duration", "2"},
                         {"Device 1 Level", "10"},   {"Device 1 Tc", "10"},         {"Device 1 Condition", "11"},
                         {"Device 2 Level", "11"},   {"Device 3 Level", "12"},      {"Device 3 Red", "13"},
                         {"Device 3 Green", "14"},   {"Device 3 Blue", "15"},       {"Device 3 White", "16"},
                         {"Device 4 Hue", "17"},     {"Device 4 Saturation", "18"}, {"Group 1 Level", "20"},
                         {"Group 1 Duration", "20"}, {"Group 2 Level", "21"},       {"Group 3 Caf\xC3\xA9 Level", "22"},
                         {"Scene 1 Level", "40"},    {"Scene 2 Level", "41"},       {"Scene 2 Active Scene", "42"},
                     }));
}

// ---- Real exports ----

// What the window's defaults make of each file of the shared EDE folder. Most real exports use
// free-text keynames or "," separators, so no line begins with "OBJECT" and holds five fields.
std::map<std::string, std::string> SharedFixtureDocuments()
{
    const std::vector<ExpectedVariable> GatewayVariables = {
        {"Broadcast Level", "3"},  {"Device 1 Level", "10"},  {"Device 2 Level", "12"},  {"Device 3 Level", "14"},
        {"Device 4 Level", "16"},  {"Device 5 Level", "18"},  {"Device 6 Level", "20"},  {"Device 7 Level", "22"},
        {"Device 8 Level", "24"},  {"Device 9 Level", "26"},  {"Device 10 Level", "28"}, {"Device 11 Level", "30"},
        {"Device 12 Level", "32"}, {"Device 13 Level", "34"}, {"Device 14 Level", "36"}, {"Device 15 Level", "38"},
        {"Device 16 Level", "40"}, {"Device 17 Level", "42"}, {"Device 18 Level", "44"}, {"Device 19 Level", "46"},
        {"Device 20 Level", "48"}, {"Device 21 Level", "50"}, {"Device 22 Level", "52"}, {"Device 23 Level", "54"},
        {"Device 24 Level", "56"}, {"Group 1 Level", "58"},   {"Group 2 Level", "61"},   {"Group 3 Level", "64"},
        {"Group 4 Level", "67"},   {"Group 5 Level", "70"},   {"Group 6 Level", "73"},   {"Scene 1 Level", "76"},
        {"Scene 2 Level", "78"},   {"Scene 3 Level", "80"},   {"Scene 4 Level", "82"},   {"Scene 5 Level", "84"},
        {"Scene 6 Level", "86"},   {"Scene 7 Level", "88"},   {"Scene 8 Level", "90"},   {"Device 25 Level", "92"},
    };
    return {
        {"big-eu-layout-2-2-reference-example_EDE.csv", ""},
        {"chiller-plant-comma-crlf_EDE.csv", ""},
        {"gateway-site-semicolon-crlf_EDE.csv", DocumentText(ExpectedDevice{"389001"}, GatewayVariables)},
        {"hvac-automation-station-hash-prefixed-header_EDE.csv", ""},
        {"large-latin1-crlf-22col_EDE.csv", ""},
        {"object-prefixed-keynames-comma_EDE.csv", ""},
        {"vav-controller-comma-crlf_EDE.csv", ""},
        {"vav-controller-comma-padded-lf_EDE.csv", ""},
    };
}

TEST(SharedFixturesTest, WindowDefaultsOverEveryExport)
{
    const fs::path Shared = KORVALINE_SHARED_EDE_DIR;
    if (!fs::is_directory(Shared)) {
        GTEST_SKIP() << "no shared EDE fixtures at " << Shared.string();
    }

    std::map<std::string, std::string> Expected = SharedFixtureDocuments();
    for (const auto& Entry : fs::directory_iterator(Shared)) {
        const std::string Name = Entry.path().filename().string();
        if (Entry.path().extension() != ".csv") {
            continue;
        }
        SCOPED_TRACE(Name);
        const auto Found = Expected.find(Name);
        if (Found == Expected.end()) {
            ADD_FAILURE() << "no expectation for " << Name;
            continue;
        }
        const TempFolder Folder;
        RecordingView View;
        const std::string Written = ConvertCopy(Entry.path(), WindowDefaults(), View, Folder);
        std::vector<ViewCall> Calls = {OutputPathCall(Folder.OutputPath())};
        if (!Found->second.empty()) {
            Calls.insert(Calls.end(), {DeviceMacCall(std::string(kDefaultMac)), DocumentCall(Found->second)});
        }
        EXPECT_EQ(Written, Found->second);
        EXPECT_EQ(View.Calls, Calls);
        Expected.erase(Found);
    }
    for (const auto& [Name, Document] : Expected) {
        ADD_FAILURE() << "expected file missing: " << Name;
    }
}

} // namespace
