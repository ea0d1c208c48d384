// The one run that every front door asks for (RunRequest): where its document goes, what its
// outcome tells, and the windows' rule for a path that names no file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "conversion.h"
#include "conversion_support.h"
#include "fileio.h"

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

using testsupport::PrintTo;

const std::string kHallEde = "OBJECT_DEVICE:12345;12345;Entrance gateway;8;12345;Entrance hall\n"
                             "OBJECT_ANALOG_VALUE:101;12345;Device 1 Level;2;101;Luminaire 1\n";
const std::string kNoObjectEde = "PROJECT_NAME;Store room\n";

// The hall document as the windows' run writes it.
std::string HallDocument(const TempFolder& Folder)
{
    fs::create_directory(Folder.Path() / "reference");
    const std::string Input = Folder.Write("reference/hall_EDE.csv", kHallEde);
    RecordingView View;
    RunConversion(WindowDefaults(Input), View, FixedClock);
    return ReadBytes(fs::path(Input).parent_path() / kFixedOutputName);
}

struct OutcomeCase
{
    std::string Name;
    std::optional<std::string> Ede; // none: the input names no file
    bool WindowsRule;               // RunRequest::OnlyAnExistingFile
    bool InputFound;
    bool DocumentWritten;
    std::string NothingUsed; // the reason, when no line was used
};

class RunOutcomeTest : public testing::TestWithParam<OutcomeCase>
{
};

// The outcome says what the run did, from the run itself: no caller infers it from the view's calls.
TEST_P(RunOutcomeTest, TellsWhatTheRunDid)
{
    const OutcomeCase& Row = GetParam();
    const TempFolder Folder;
    RunRequest Request;
    Request.Settings =
        WindowDefaults(Row.Ede ? Folder.Write("site_EDE.csv", *Row.Ede) : (Folder.Path() / "missing_EDE.csv").string());
    Request.OnlyAnExistingFile = Row.WindowsRule;
    Request.Clock = FixedClock;
    RecordingView View;

    const RunOutcome Outcome = RunConversion(Request, View);

    EXPECT_EQ(Outcome.InputFound, Row.InputFound);
    EXPECT_EQ(Outcome.OutputPath, Row.InputFound ? Folder.OutputPath() : "");
    EXPECT_EQ(Outcome.DocumentWritten, Row.DocumentWritten);
    EXPECT_EQ(fs::exists(Folder.OutputPath()), Row.DocumentWritten);
    EXPECT_EQ(Outcome.NothingUsed ? Outcome.NothingUsed->Reason : "", Row.NothingUsed);
    EXPECT_EQ(View.Calls.empty(), !Row.InputFound);
}

const OutcomeCase kOutcomeCases[] = {
    {"DocumentWritten", kHallEde, true, true, true, ""},
    {"NoLineUsed", kNoObjectEde, true, true, false, "no line begins with OBJECT"},
    {"NoFileInTheWindows", std::nullopt, true, false, false, ""},
};
INSTANTIATE_TEST_SUITE_P(Runs, RunOutcomeTest, testing::ValuesIn(kOutcomeCases), RowName());

// The command line's rule: a path that names no file fails as a file that cannot be opened.
TEST(RunRequestTest, AMissingInputFailsOutsideTheWindows)
{
    const TempFolder Folder;
    RunRequest Request;
    Request.Settings = WindowDefaults((Folder.Path() / "missing_EDE.csv").string());
    Request.Place = DocumentPlace::dpFile;
    Request.OutputPath = (Folder.Path() / "out.json").string();
    RecordingView View;
    EXPECT_THAT([&] { RunConversion(Request, View); },
                testing::ThrowsMessage<EFileError>(testing::StrEq(
                    "Unable to open file \"" + Request.Settings.InputPath + "\": " + OsErrorText(ENOENT))));
    EXPECT_EQ(View.Calls, std::vector<ViewCall>{OutputPathCall(Request.OutputPath)});
}

// A given file and standard output get the same document as the windows' run beside the input;
// standard input is read as a file is.
TEST(RunRequestTest, EveryPlaceGetsTheSameDocument)
{
    const TempFolder Folder;
    const std::string Document = HallDocument(Folder);
    const std::string Input = Folder.Write("hall_EDE.csv", kHallEde);
    {
        RunRequest Request;
        Request.Settings = WindowDefaults(Input);
        Request.Place = DocumentPlace::dpFile;
        Request.OutputPath = (Folder.Path() / "given.json").string();
        RecordingView View;
        const RunOutcome Outcome = RunConversion(Request, View);
        EXPECT_TRUE(Outcome.DocumentWritten);
        EXPECT_EQ(ReadBytes(Request.OutputPath), Document);
        EXPECT_EQ(View.Calls, (std::vector<ViewCall>{OutputPathCall(Request.OutputPath),
                                                     DeviceMacCall(std::string(kDefaultMac)), DocumentCall(Document)}));
    }
    {
        std::istringstream In(kHallEde);
        const StandardInputSource StandardInput{In};
        std::ostringstream Out;
        RunRequest Request;
        Request.Settings = WindowDefaults();
        Request.StandardInput = &StandardInput;
        Request.Place = DocumentPlace::dpStandardOutput;
        Request.Out = &Out;
        RecordingView View;
        const RunOutcome Outcome = RunConversion(Request, View);
        EXPECT_TRUE(Outcome.DocumentWritten);
        EXPECT_EQ(Outcome.OutputPath, "");
        EXPECT_EQ(Out.str(), Document);
        EXPECT_EQ(View.Calls, (std::vector<ViewCall>{DeviceMacCall(std::string(kDefaultMac)), DocumentCall(Document)}));
    }
}

// The output is compared with the open input by its identity: a given output that is the input
// under another name is refused before anything is read or written.
TEST(RunRequestTest, AnOutputThatIsTheOpenInputIsRefused)
{
    const TempFolder Folder;
    const std::string Input = Folder.Write("hall_EDE.csv", kHallEde);
    RunRequest Request;
    Request.Settings = WindowDefaults(Input);
    Request.Place = DocumentPlace::dpFile;
    Request.OutputPath = (Folder.Path() / "." / "hall_EDE.csv").string();
    RecordingView View;
    EXPECT_THAT([&] { RunConversion(Request, View); },
                testing::ThrowsMessage<EFileError>(
                    testing::StrEq("Output file \"" + Request.OutputPath + "\" is the input file")));
    EXPECT_EQ(ReadBytes(Input), kHallEde);
}

// In the windows a pipe is no file to convert: the run does nothing, and its one open of the input
// does not wait for a writer that never comes.
TEST(RunConversionTest, APipeInTheWindowsIsNoRunAndIsNotWaitedFor)
{
#if defined(_WIN32)
    GTEST_SKIP() << "needs a named pipe made with mkfifo";
#else
    const TempFolder Folder;
    const std::string Pipe = (Folder.Path() / "pipe_EDE.csv").string();
    ASSERT_EQ(::mkfifo(Pipe.c_str(), 0600), 0);
    RecordingView View;
    std::future<RunOutcome> Run =
        std::async(std::launch::async, [&] { return RunConversion(WindowDefaults(Pipe), View, FixedClock); });
    if (Run.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
        // Lets the open go on, with a writer that writes nothing.
        const int Writer = ::open(Pipe.c_str(), O_WRONLY);
        ::close(Writer);
        FAIL() << "the run waited on the pipe";
    }
    EXPECT_FALSE(Run.get().InputFound);
    EXPECT_EQ(View.Calls, std::vector<ViewCall>{});
#endif
}

} // namespace
