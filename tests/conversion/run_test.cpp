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
std::set<std::string> FolderNames(const fs::path& folder)
{
    // Kept as a set because directory_iterator gives entries in no specified order; the callers
    // compare the folder's content as a whole, so an extra name fails a test as surely as a
    // missing one.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Subfolders are listed by name like files, but directory_iterator does not descend into
        // them, so what they hold has to be checked separately.
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Compares against the literal text above instead of one built by DocumentText, so key order, tabs
// and the "[ ]" of an empty list are pinned by this test on its own.
TEST(RunConversionTest, WritesTheWholeDocumentByteForByte)
{
    const TempFolder folder;
    const std::string input = folder.Write("hall_EDE.csv", kDeviceAndLevelEde);
    RecordingView view;

    RunConversion(WindowDefaults(input), view, FixedClock);

    const std::string written = ReadBytes(folder.OutputPath());
    EXPECT_EQ(written, kDeviceAndLevelDocument);
    // The document has 24 lines and its closing brace ends the file without a line break, hence 23
    // breaks.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 23);
    // Comparing the whole vector fixes the order and the number of the calls: path first, then the
    // MAC text once a device line is met, then the finished document.
    EXPECT_EQ(view.Calls,
              (std::vector<ViewCall>{OutputPathCall(folder.OutputPath()), DeviceMacCall("AC:14:14:95:BA:C0"),
                                     DocumentCall(kDeviceAndLevelDocument)}));
    EXPECT_EQ(FolderNames(folder.Path()), (std::set<std::string>{"hall_EDE.csv", std::string(kFixedOutputName)}));
}

// The same text with any kind of line break, or in any encoding with a mark, gives the same document.
struct EncodingCase
{
    std::string Name;
    // The input file's exact content, with its line breaks and any byte order mark.
    std::string Bytes;
    // False for a file whose lines are not recognised: the run then ends without an error and
    // without a document.
    bool Converts;
};

// Builds a copy of the text in which each '\n' becomes lineBreak. The text must use plain '\n'
// breaks; a '\r' already in it would be copied through and stand beside the new break.
std::string WithBreaks(std::string text, std::string_view lineBreak, bool finalBreak = true)
{
    std::string out;
    for (const char c : text) {
        if (c == '\n') {
            out += lineBreak;
        } else {
            out += c;
        }
    }
    if (!finalBreak) {
        // Cuts by length without looking at the characters, so the text must end in '\n'. For
        // example "a\nb\n" with "\r\n" becomes "a\r\nb\r\n", 6 characters, and is cut to 4:
        // "a\r\nb".
        out.resize(out.size() - lineBreak.size());
    }
    return out;
}

// Returns the stored file as bytes, since the marks and the UTF-16 byte order are the very thing
// the rows differ in.
std::string DataFile(std::string_view name)
{
    return ReadBytes(fs::path(KORVALINE_TEST_DATA_DIR) / std::string(name));
}

class EncodingTest : public testing::TestWithParam<EncodingCase>
{
};

// The rows marked as converting are held to one and the same document, so neither the line breaks
// nor the encoding of the input may leave a trace in the output.
TEST_P(EncodingTest, GivesTheSameDocument)
{
    const TempFolder folder;
    RecordingView view;
    RunConversion(WindowDefaults(folder.Write("hall_EDE.csv", GetParam().Bytes)), view, FixedClock);
    if (GetParam().Converts) {
        EXPECT_EQ(ReadBytes(folder.OutputPath()), kDeviceAndLevelDocument);
        // Path, MAC text and document; their contents are compared in
        // WritesTheWholeDocumentByteForByte, here the number is enough.
        EXPECT_EQ(view.Calls.size(), 3u);
    } else {
        // Without a mark the UTF-16 bytes are not taken for UTF-16, so no line counts as an object
        // line and the run stops after showing the output path, as it does for a file with nothing
        // usable.
        EXPECT_FALSE(fs::exists(folder.OutputPath()));
        EXPECT_EQ(view.Calls, std::vector<ViewCall>{OutputPathCall(folder.OutputPath())});
    }
}

// Filled during static initialisation, before main runs, and that includes reading the data files.
// kDeviceAndLevelEde has to stay above it in this file: objects of one source file are initialised
// from top to bottom, and the rows copy from it.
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
// RowName() supplies the last part of the test names. GoogleTest wants these unique within the
// table and made of letters, digits and underscores, so a new row needs a name of that form.
INSTANTIATE_TEST_SUITE_P(Files, EncodingTest, testing::ValuesIn(kEncodings), RowName());

// The document is on disk, whole, before the view is given it; a view that cannot show it ends the
// run with its own error and the file stays saved.
struct SaveFirstCase
{
    std::string Name;
    // Makes the view throw std::bad_alloc from AppendDocument, after it has recorded the call.
    bool ViewFails;
};

class SaveFirstTest : public testing::TestWithParam<SaveFirstCase>
{
};

// The order cannot be seen once the run is over, so the view itself looks at the disk at the
// moment it is handed the document.
TEST_P(SaveFirstTest, SavesTheDocumentBeforeShowingIt)
{
    struct SaveOrderView : RecordingView
    {
        // The output path to look at; it must be set before the run, as AppendDocument reads it.
        std::string Watched;
        bool Fails = false;
        // Stays empty if AppendDocument is never called and is also empty if the file did not
        // exist at the call; either way the comparison with the expected document fails.
        std::optional<std::string> SavedAtAppend;
        void AppendDocument(const std::string& text) override
        {
            SavedAtAppend = fs::exists(Watched) ? std::optional(ReadBytes(Watched)) : std::nullopt;
            // Recorded before the throw, so the expected calls are the same for both rows.
            RecordingView::AppendDocument(text);
            if (Fails) {
                throw std::bad_alloc();
            }
        }
    };
    const TempFolder folder;
    SaveOrderView view;
    view.Watched = folder.OutputPath();
    view.Fails = GetParam().ViewFails;
    const ConversionSettings settings = WindowDefaults(folder.Write("hall_EDE.csv", kDeviceAndLevelEde));
    if (GetParam().ViewFails) {
        // The view's exception has to come out of RunConversion with its type intact; an error
        // swallowed by the run would fail here too.
        EXPECT_THROW(RunConversion(settings, view, FixedClock), std::bad_alloc);
    } else {
        RunConversion(settings, view, FixedClock);
    }
    EXPECT_EQ(view.SavedAtAppend, std::optional(kDeviceAndLevelDocument));
    // Read again after the run: the failure of the view must not have removed or changed the saved
    // file.
    EXPECT_EQ(ReadBytes(folder.OutputPath()), kDeviceAndLevelDocument);
    EXPECT_EQ(view.Calls,
              (std::vector<ViewCall>{OutputPathCall(folder.OutputPath()), DeviceMacCall(std::string(kDefaultMac)),
                                     DocumentCall(kDeviceAndLevelDocument)}));
}

INSTANTIATE_TEST_SUITE_P(Views, SaveFirstTest,
                         testing::Values(SaveFirstCase{"Shown", false}, SaveFirstCase{"ViewFailsToShow", true}),
                         RowName());

// Covers a missing file, a folder, a folder whose name ends like an input file's, and an empty
// path. None of them is an error here, and the view is not even shown an output path, unlike a run
// on a file that exists but holds nothing usable.
TEST(RunConversionTest, DoesNothingWithoutAnInputFile)
{
    const TempFolder folder;
    fs::create_directory(folder.Path() / "sites");
    fs::create_directory(folder.Path() / "sites.csv");
    // The last entry is written ""s because the element type of the braced list is deduced: all
    // four must be std::string, and a plain "" would not compile beside the others.
    for (const std::string& input : {(folder.Path() / "missing_EDE.csv").string(), (folder.Path() / "sites").string(),
                                     (folder.Path() / "sites.csv").string(), ""s}) {
        SCOPED_TRACE(input);
        RecordingView view;
        RunConversion(WindowDefaults(input), view, FixedClock);
        EXPECT_TRUE(view.Calls.empty());
    }
    // For the two folder inputs the output would belong beside them, which is in this folder, so
    // listing its top level is enough to show that nothing was written.
    EXPECT_EQ(FolderNames(folder.Path()), (std::set<std::string>{"sites", "sites.csv"}));
}

TEST(RunConversionTest, FollowsALinkToAFile)
{
#if defined(_WIN32)
    GTEST_SKIP() << "symbolic links need administrator rights or developer mode on Windows";
#endif
    const TempFolder folder;
    const std::string target = folder.Write("hall_EDE.csv", kDeviceAndLevelEde);
    fs::create_directory(folder.Path() / "links");
    const fs::path link = folder.Path() / "links" / "hall-link_EDE.csv";
    // The link stores the target path as text, and a relative one would be looked up from the
    // links folder, not from the working directory.
    fs::create_symlink(target, link);
    RecordingView view;
    RunConversion(WindowDefaults(link.string()), view, FixedClock);
    // The output goes beside the path as given, that is beside the link.
    EXPECT_EQ(ReadBytes(folder.Path() / "links" / std::string(kFixedOutputName)), kDeviceAndLevelDocument);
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

// The file exists and can be read, so this is no failure: the output path is worked out and shown
// before the lines are looked at, and no file, not even an empty one, is created.
TEST_P(NoUsedLineTest, ShowsOnlyThePath)
{
    const TempFolder folder;
    RecordingView view;
    RunConversion(WindowDefaults(folder.Write("site_EDE.csv", GetParam().Ede)), view, FixedClock);
    EXPECT_EQ(view.Calls, std::vector<ViewCall>{OutputPathCall(folder.OutputPath())});
    EXPECT_EQ(FolderNames(folder.Path()), std::set<std::string>{"site_EDE.csv"});
}

// The rows fail at different steps. "OBJECT_DEVICE;1;Gateway;8" splits into four fields where five
// are needed; the comma rows hold no ';' and so are one single field; "OBJEC_" and "OBJ;" miss the
// prefix OBJECT. In the last row the lines are well formed but not selected: Hue is not ticked in
// the defaults, and a binary value is not taken although its name ends in Level.
const UnusedCase kUnused[] = {
    {"EmptyFile", ""},
    {"NoObjectLine", "PROJECT_NAME;x\n# keyname;device obj.-instance;object-name;object-type;object-instance\n"},
    {"ObjectLinesShorterThanFiveFields", "OBJECT_DEVICE;1;Gateway;8\nOBJECT_ANALOG_VALUE:1;1;Device 1 Level;2\n"},
    {"CommaSeparated", "OBJECT_DEVICE:35,35,Test_device,8,35,,,\nOBJECT_ANALOG_VALUE:2,35,Device 1 Level,2,2,,50\n"},
    {"ObjectPrefixMissing", "OBJEC_DEVICE;1;Gateway;8;1;x\nOBJ;1;Device 1 Level;2;2;x\n"},
    {"NoObjectSelected", "OBJECT_ANALOG_VALUE:1;1;Device 1 Hue;2;1;x\nOBJECT_BINARY_VALUE:1;1;Device 1 Level;5;1;x\n"},
};
INSTANTIATE_TEST_SUITE_P(Files, NoUsedLineTest, testing::ValuesIn(kUnused), RowName());

// The Hue line is not selected, so the first line used is "Group 2 Level" and it opens the
// variables list before the device's keys exist. The Scene line after the device line joins that
// same list instead of starting a second one.
TEST(RunConversionTest, PutsVariablesFirstWhenAnObjectLineComesFirst)
{
    const TempFolder folder;
    RecordingView view;
    RunConversion(WindowDefaults(folder.Write("site_EDE.csv", "OBJECT_ANALOG_VALUE:1;5;Device 1 Hue;2;1;x\n"
                                                              "OBJECT_ANALOG_VALUE:2;5;Group 2 Level;2;2;x\n"
                                                              "OBJECT_DEVICE;5;Gateway;8;5;x\n"
                                                              "OBJECT_ANALOG_VALUE:3;5;Scene 3 Level;2;3;x\n")),
                  view, FixedClock);
    EXPECT_EQ(ReadBytes(folder.OutputPath()),
              DocumentText(ExpectedDevice{"5"}, {{"Group 2 Level", "2"}, {"Scene 3 Level", "3"}}, true));
}

// The missing instance does no harm because it is needed for a device line and this file has none;
// the InstanceNone row of FailureTest shows the same setting with a device line, where the run
// fails. The MAC text is likewise not shown.
TEST(RunConversionTest, ConvertsObjectLinesWithoutDeviceLineOrInstance)
{
    const TempFolder folder;
    ConversionSettings settings =
        WindowDefaults(folder.Write("site_EDE.csv", "OBJECT_ANALOG_VALUE:1;5;Broadcast Level;2;1;x\n"));
    settings.Instance.reset();
    RecordingView view;
    RunConversion(settings, view, FixedClock);
    const std::string document = DocumentText(std::nullopt, {{"Broadcast Level", "1"}});
    EXPECT_EQ(ReadBytes(folder.OutputPath()), document);
    EXPECT_EQ(view.Calls, (std::vector<ViewCall>{OutputPathCall(folder.OutputPath()), DocumentCall(document)}));
}

// FixedClock gives both runs the same time and therefore the same output name. The second document
// is the shorter one, so leftovers of the first would show up in the comparison.
TEST(RunConversionTest, SameMinuteReplacesTheEarlierFile)
{
    const TempFolder folder;
    RecordingView view;
    RunConversion(WindowDefaults(folder.Write("a_EDE.csv", kDeviceAndLevelEde)), view, FixedClock);
    RunConversion(WindowDefaults(folder.Write("b_EDE.csv", "OBJECT_DEVICE;9;Gateway;8;9;x\n")), view, FixedClock);
    EXPECT_EQ(ReadBytes(folder.OutputPath()), DocumentText(ExpectedDevice{"9"}, {}));
    // One view collects the calls of both runs. The first run makes three of them, at 0 to 2, so
    // index 3 is the path call of the second.
    EXPECT_EQ(view.Calls[0], view.Calls[3]); // both runs show the same path
    EXPECT_EQ(FolderNames(folder.Path()),
              (std::set<std::string>{"a_EDE.csv", "b_EDE.csv", std::string(kFixedOutputName)}));
}

// ---- Failures ----

#if !defined(_WIN32)
// Uses up every file descriptor the process may open, so that any open fails, even for root.
class TDescriptorsUsedUp
{
public:
    // Lowers the limit first and then opens /dev/null until an open fails. While the object lives,
    // nothing in the process can open a file, the test's own helpers included, so files must be
    // prepared before it is made and looked at after it is gone.
    TDescriptorsUsedUp()
    {
        ::getrlimit(RLIMIT_NOFILE, &FLimit);
        // The hard limit is copied unchanged: an ordinary process may lower it but not raise it
        // again, while the soft limit can go back up to it.
        rlimit low = FLimit;
        // Caps the number of opens the loop needs; a limit already below 256 is kept. With
        // descriptors 0 to 2 in use and a limit of 256, the loop opens 253 more.
        low.rlim_cur = std::min<rlim_t>(FLimit.rlim_cur, 256);
        ::setrlimit(RLIMIT_NOFILE, &low);
        for (;;) {
            const int descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (descriptor < 0) {
                // Taken at once, because a later library call may overwrite errno.
                FLastError = errno;
                break;
            }
            FDescriptors.push_back(descriptor);
        }
    }
    ~TDescriptorsUsedUp() { Release(); }
    // A copy would hold the same descriptor numbers and close them a second time, perhaps after
    // they were given to another file.
    TDescriptorsUsedUp(const TDescriptorsUsedUp&) = delete;
    TDescriptorsUsedUp& operator=(const TDescriptorsUsedUp&) = delete;

    // EMFILE means that this process reached its own limit. The loop also ends on other errors,
    // such as a missing /dev/null or a full system-wide table, and then the error text the test
    // expects would not come about.
    bool Exhausted() const { return FLastError == EMFILE; }
    void Release()
    {
        for (const int descriptor : FDescriptors) {
            ::close(descriptor);
        }
        // Keeps a repeated call harmless: without this it would close numbers that may belong to
        // other files by then.
        FDescriptors.clear();
        ::setrlimit(RLIMIT_NOFILE, &FLimit);
    }

private:
    // The limits found at the start, soft and hard, which Release puts back.
    rlimit FLimit{};
    std::vector<int> FDescriptors;
    int FLastError = 0;
};
#else
// Windows has no per-process limit on open files that a test could lower.
class TDescriptorsUsedUp
{
public:
    // Exists so that the test body compiles on Windows; the row that would use it is skipped there
    // before the object is made.
    bool Exhausted() const { return false; }
};
#endif

// What stands in the way of a run. The test body sets up each of them in a switch, except
// NoDescriptorLeft, which has to wait until the test's own file work is done.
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
    // For example "PM" is a run that got as far as the device line and failed before the document
    // was shown; an empty text is a run that called nothing.
    std::string Calls;   // the view's calls in order: P output path, M MAC text, D document
};

class FailureTest : public testing::TestWithParam<FailureCase>
{
};

// Goes on searching behind the inserted value, so a path that itself contains the placeholder is
// not replaced again and the loop ends. The placeholder must not be empty, as an empty one is
// found at every position.
std::string Replaced(std::string text, std::string_view placeholder, const std::string& value)
{
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
    return text;
}

// One body for the whole table: prepare the folder, run with the obstacle in place, turn the
// exception into text, then compare that text, the view's calls and the folder's names. The rights
// are put back after the checks that depend on them.
TEST_P(FailureTest, EndsTheRunAfterTheCallsMadeSoFar)
{
    const FailureCase& row = GetParam();
    // These three obstacles are made of file rights, which do not bind root; the others work for
    // any user.
    const bool needsNonRoot = row.Blocker == Obstacle::InputUnreadable ||
                              row.Blocker == Obstacle::OutputFolderReadOnly ||
                              row.Blocker == Obstacle::OutputFileReadOnly;
    if (needsNonRoot && IsRoot()) {
        GTEST_SKIP() << "running as root, which reads and writes whatever the rights say (the library's "
                        "FileTest.ReadOnlyTargetIsRefused saves as \"nobody\")";
    }
#if defined(_WIN32)
    if (needsNonRoot && row.Blocker != Obstacle::OutputFileReadOnly) {
        GTEST_SKIP() << "taking rights away sets only the read-only attribute on Windows, which stops neither "
                        "reading a file nor creating one in a folder";
    }
    if (row.Blocker == Obstacle::NoDescriptorLeft) {
        GTEST_SKIP() << "Windows has no limit on open files that a test could lower";
    }
#endif

    const TempFolder folder;
    const std::string input = folder.Write("hall_EDE.csv", kDeviceAndLevelEde);
    ConversionSettings settings = WindowDefaults(input);
    // The names expected after the run. The cases below adjust it along with what they do to the
    // folder, and a new obstacle that adds or removes an entry must do the same.
    std::set<std::string> namesAfter = {"hall_EDE.csv"};
    switch (row.Blocker) {
    case Obstacle::InputRemoved:
        fs::remove(input);
        namesAfter.clear();
        break;
    case Obstacle::InputUnreadable:
        fs::permissions(input, fs::perms::none);
        break;
    case Obstacle::InstanceNone:
        // The device line asks for the selected list entry, and with none selected the run ends in
        // an EListError.
        settings.Instance.reset();
        break;
    case Obstacle::OutputFolderReadOnly:
        // Reading and searching stay allowed, so the input can still be opened and the folder
        // listed; creating an entry is what fails.
        fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);
        break;
    case Obstacle::OutputNameTakenByFolder:
        fs::create_directory(folder.OutputPath());
        namesAfter.insert(std::string(kFixedOutputName));
        break;
    case Obstacle::OutputFileReadOnly:
        // Written before the rights are taken away, with a content that shows later whether the
        // run touched it.
        WriteBytes(folder.OutputPath(), "earlier document");
        // On POSIX, renaming a new file over this one would succeed, since that needs rights on
        // the folder and not on the file. The row therefore holds the run to a refusal that the
        // system would not give by itself.
        fs::permissions(folder.OutputPath(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        namesAfter.insert(std::string(kFixedOutputName));
        break;
    case Obstacle::NoDescriptorLeft:
        break;
    }

    RecordingView view;
    std::string outcome = "no error";
    {
        // Lives in a block of its own so that its destructor gives the descriptors back before the
        // checks below, which open the folder and files again.
        std::optional<TDescriptorsUsedUp> usedUp;
        if (row.Blocker == Obstacle::NoDescriptorLeft) {
#if defined(__SANITIZE_ADDRESS__)
            // The sanitizers' runtime opens pipes of its own to check the view's calls.
            GTEST_SKIP() << "the sanitizer runtime needs free file descriptors of its own";
#endif
            usedUp.emplace();
            if (!usedUp->Exhausted()) {
                // Frees the descriptors before the skip is reported, so that the reporting is not
                // hampered by the limit.
                usedUp.reset();
                GTEST_SKIP() << "could not use up the file descriptors by opening /dev/null";
            }
        }
        // The handlers are tried from top to bottom, so the general one stands last; placed first,
        // it would take the specific errors and the type name in the outcome would be lost.
        try {
            RunConversion(settings, view, FixedClock);
        } catch (const EFileError& error) {
            outcome = "EFileError: "s + error.what();
        } catch (const EListError& error) {
            outcome = "EListError: "s + error.what();
        } catch (const std::exception& error) {
            outcome = "other error: "s + error.what();
        }
    }

    // "no error" is compared like any message, so a run that should succeed quietly and one that
    // should fail go through the same check.
    EXPECT_EQ(outcome, Replaced(Replaced(row.Outcome, "$IN", input), "$OUT", folder.OutputPath()));
    std::vector<ViewCall> calls;
    // Turns the row's letters into full calls, which need the folder's path and so cannot stand in
    // the table itself.
    for (const char call : row.Calls) {
        if (call == 'P') {
            calls.push_back(OutputPathCall(folder.OutputPath()));
        }
        if (call == 'M') {
            calls.push_back(DeviceMacCall(std::string(kDefaultMac)));
        }
        if (call == 'D') {
            calls.push_back(DocumentCall(kDeviceAndLevelDocument));
        }
    }
    EXPECT_EQ(view.Calls, calls);
    // Adds the owner's rights without dropping others. In a folder without write rights nothing
    // could be deleted, so this has to come before the scratch folder is cleared away.
    fs::permissions(folder.Path(), fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(FolderNames(folder.Path()), namesAfter); // no output file, no temporary file
    if (row.Blocker == Obstacle::OutputNameTakenByFolder) {
        // The folder in the way must survive as it was, with nothing put inside it either.
        EXPECT_TRUE(fs::is_empty(folder.OutputPath()));
    }
    if (row.Blocker == Obstacle::OutputFileReadOnly) {
        EXPECT_EQ(ReadBytes(folder.OutputPath()), "earlier document");
        // A plain delete on Windows refuses a file with the read-only attribute, so the right is
        // given back once the content has been checked.
        fs::permissions(folder.OutputPath(), fs::perms::owner_write, fs::perm_options::add);
    }
}

// Replacing a folder by a file: POSIX names the folder, Windows only refuses access.
#ifdef _WIN32
constexpr const char* kFolderInTheWayText = "Permission denied";
#else
constexpr const char* kFolderInTheWayText = "Is a directory";
#endif

// The calls show how far each run gets. A missing input is no run at all, while one that exists
// but cannot be opened has its output path shown first. The rows about the output have "PM"
// because the lines are converted before the output file is created, and the document is not shown
// when saving fails.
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

// Runs on a copy because the output goes beside the input, which would otherwise be the source
// folder. The InputPath in base is replaced, the other settings are kept. The folder must hold no
// earlier output: FixedClock gives the same name again, and an old file would be returned as this
// run's result.
std::string ConvertCopy(const fs::path& source, const ConversionSettings& base, RecordingView& view,
                        const TempFolder& folder)
{
    ConversionSettings settings = base;
    settings.InputPath = folder.Write(source.filename().string(), ReadBytes(source));
    RunConversion(settings, view, FixedClock);
    // An empty text stands for "no document written"; the table of shared fixtures uses the same
    // sign.
    return fs::exists(folder.OutputPath()) ? ReadBytes(folder.OutputPath()) : std::string();
}

TEST(ExampleFileTest, WindowDefaultsSelectTheLevelObjects)
{
    const TempFolder folder;
    RecordingView view;
    const std::string written =
        ConvertCopy(fs::path(KORVALINE_EXAMPLES_DIR) / "lighting-gateway_EDE.csv", WindowDefaults(), view, folder);
    // In "Caf\xC3\xA9 Level" the two bytes are "é" in UTF-8, and the name must come out unchanged.
    // The space after them also ends the hex escape, which would otherwise swallow following hex
    // digits.
    const std::string expected = DocumentText(kExampleDevice, {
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
    EXPECT_EQ(written, expected);
    EXPECT_EQ(view.Calls, (std::vector<ViewCall>{OutputPathCall(folder.OutputPath()),
                                                 DeviceMacCall(std::string(kDefaultMac)), DocumentCall(expected)}));
}

TEST(ExampleFileTest, EveryKindTickedSelectsEveryLightingValue)
{
    ConversionSettings settings = WindowDefaults();
    // Taken by reference, as the switches are to be changed in the settings and not in a copy.
    for (auto& switches : settings.KindSwitches) {
        switches.fill(true);
    }
    settings.DeviceCode.clear(); // "code" then comes from the device line's description
    const TempFolder folder;
    RecordingView view;
    const std::string written =
        ConvertCopy(fs::path(KORVALINE_EXAMPLES_DIR) / "lighting-gateway_EDE.csv", settings, view, folder);
    // Differs from the run with the defaults in the code alone; the instance stays 4120.
    ExpectedDevice device = kExampleDevice;
    device.Code = "Reading room and foyer";
    // "Device 1 Level" and "Device 1 Tc" both carry instance 10 and both appear, so equal instance
    // numbers do not merge or replace variables.
    EXPECT_EQ(
        written,
        DocumentText(device,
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
    // The order matters, because the documents are compared as text: "Device 25 Level" with
    // instance 92 stands after the scenes and not beside the other devices.
    const std::vector<ExpectedVariable> gatewayVariables = {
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
    // Keyed by file name; an empty text means that the run writes no document for that file.
    return {
        {"big-eu-layout-2-2-reference-example_EDE.csv", ""},
        {"chiller-plant-comma-crlf_EDE.csv", ""},
        {"gateway-site-semicolon-crlf_EDE.csv", DocumentText(ExpectedDevice{"389001"}, gatewayVariables)},
        {"hvac-automation-station-hash-prefixed-header_EDE.csv", ""},
        {"large-latin1-crlf-22col_EDE.csv", ""},
        {"object-prefixed-keynames-comma_EDE.csv", ""},
        {"vav-controller-comma-crlf_EDE.csv", ""},
        {"vav-controller-comma-padded-lf_EDE.csv", ""},
    };
}

// Checks in both directions: an export without an expectation fails, and so does an expectation
// whose file is not there. Adding or removing a shared file therefore means changing the table
// above as well.
TEST(SharedFixturesTest, WindowDefaultsOverEveryExport)
{
    const fs::path shared = KORVALINE_SHARED_EDE_DIR;
    if (!fs::is_directory(shared)) {
        GTEST_SKIP() << "no shared EDE fixtures at " << shared.string();
    }

    // A working copy from which matched entries are erased, so what is left at the end was not
    // found in the folder.
    std::map<std::string, std::string> expected = SharedFixtureDocuments();
    for (const auto& entry : fs::directory_iterator(shared)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".csv") {
            continue;
        }
        SCOPED_TRACE(name);
        const auto found = expected.find(name);
        if (found == expected.end()) {
            // Reports the failure and goes on, so one unknown file does not hide the results of
            // the others.
            ADD_FAILURE() << "no expectation for " << name;
            continue;
        }
        // Fresh for each export, since the fixed clock gives the runs the same output name and an
        // earlier document would be mistaken for the next one's.
        const TempFolder folder;
        RecordingView view;
        const std::string written = ConvertCopy(entry.path(), WindowDefaults(), view, folder);
        // The path is expected for every export, the MAC text and the document just for those that
        // yield one.
        std::vector<ViewCall> calls = {OutputPathCall(folder.OutputPath())};
        if (!found->second.empty()) {
            calls.insert(calls.end(), {DeviceMacCall(std::string(kDefaultMac)), DocumentCall(found->second)});
        }
        EXPECT_EQ(written, found->second);
        EXPECT_EQ(view.Calls, calls);
        // Comes last because erasing ends the life of the entry that found points to, and the
        // checks above still read it.
        expected.erase(found);
    }
    for (const auto& [Name, Document] : expected) {
        ADD_FAILURE() << "expected file missing: " << Name;
    }
}

} // namespace
