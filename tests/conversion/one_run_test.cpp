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
std::string HallDocument(const TempFolder& folder)
{
    fs::create_directory(folder.Path() / "reference");
    const std::string input = folder.Write("reference/hall_EDE.csv", kHallEde);
    RecordingView view;
    RunConversion(WindowDefaults(input), view, FixedClock);
    return ReadBytes(fs::path(input).parent_path() / kFixedOutputName);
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
    const OutcomeCase& row = GetParam();
    const TempFolder folder;
    RunRequest request;
    request.Settings =
        WindowDefaults(row.Ede ? folder.Write("site_EDE.csv", *row.Ede) : (folder.Path() / "missing_EDE.csv").string());
    request.OnlyAnExistingFile = row.WindowsRule;
    request.Clock = FixedClock;
    RecordingView view;

    const RunOutcome outcome = RunConversion(request, view);

    EXPECT_EQ(outcome.InputFound, row.InputFound);
    EXPECT_EQ(outcome.OutputPath, row.InputFound ? folder.OutputPath() : "");
    EXPECT_EQ(outcome.DocumentWritten, row.DocumentWritten);
    EXPECT_EQ(fs::exists(folder.OutputPath()), row.DocumentWritten);
    EXPECT_EQ(outcome.NothingUsed ? outcome.NothingUsed->Reason : "", row.NothingUsed);
    EXPECT_EQ(view.Calls.empty(), !row.InputFound);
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
    const TempFolder folder;
    RunRequest request;
    request.Settings = WindowDefaults((folder.Path() / "missing_EDE.csv").string());
    request.Place = DocumentPlace::dpFile;
    request.OutputPath = (folder.Path() / "out.json").string();
    RecordingView view;
    EXPECT_THAT([&] { RunConversion(request, view); },
                testing::ThrowsMessage<EFileError>(testing::StrEq(
                    "Unable to open file \"" + request.Settings.InputPath + "\": " + OsErrorText(ENOENT))));
    EXPECT_EQ(view.Calls, std::vector<ViewCall>{OutputPathCall(request.OutputPath)});
}

// A given file and standard output get the same document as the windows' run beside the input;
// standard input is read as a file is.
TEST(RunRequestTest, EveryPlaceGetsTheSameDocument)
{
    const TempFolder folder;
    const std::string document = HallDocument(folder);
    const std::string input = folder.Write("hall_EDE.csv", kHallEde);
    {
        RunRequest request;
        request.Settings = WindowDefaults(input);
        request.Place = DocumentPlace::dpFile;
        request.OutputPath = (folder.Path() / "given.json").string();
        RecordingView view;
        const RunOutcome outcome = RunConversion(request, view);
        EXPECT_TRUE(outcome.DocumentWritten);
        EXPECT_EQ(ReadBytes(request.OutputPath), document);
        EXPECT_EQ(view.Calls, (std::vector<ViewCall>{OutputPathCall(request.OutputPath),
                                                     DeviceMacCall(std::string(kDefaultMac)), DocumentCall(document)}));
    }
    {
        std::istringstream in(kHallEde);
        const StandardInputSource standardInput{in};
        std::ostringstream out;
        RunRequest request;
        request.Settings = WindowDefaults();
        request.StandardInput = &standardInput;
        request.Place = DocumentPlace::dpStandardOutput;
        request.Out = &out;
        RecordingView view;
        const RunOutcome outcome = RunConversion(request, view);
        EXPECT_TRUE(outcome.DocumentWritten);
        EXPECT_EQ(outcome.OutputPath, "");
        EXPECT_EQ(out.str(), document);
        EXPECT_EQ(view.Calls, (std::vector<ViewCall>{DeviceMacCall(std::string(kDefaultMac)), DocumentCall(document)}));
    }
}

// The output is compared with the open input by its identity: a given output that is the input
// under another name is refused before anything is read or written.
TEST(RunRequestTest, AnOutputThatIsTheOpenInputIsRefused)
{
    const TempFolder folder;
    const std::string input = folder.Write("hall_EDE.csv", kHallEde);
    RunRequest request;
    request.Settings = WindowDefaults(input);
    request.Place = DocumentPlace::dpFile;
    request.OutputPath = (folder.Path() / "." / "hall_EDE.csv").string();
    RecordingView view;
    EXPECT_THAT([&] { RunConversion(request, view); },
                testing::ThrowsMessage<EFileError>(
                    testing::StrEq("Output file \"" + request.OutputPath + "\" is the input file")));
    EXPECT_EQ(ReadBytes(input), kHallEde);
}

// In the windows a pipe is no file to convert: the run does nothing, and its one open of the input
// does not wait for a writer that never comes.
TEST(RunConversionTest, APipeInTheWindowsIsNoRunAndIsNotWaitedFor)
{
#if defined(_WIN32)
    GTEST_SKIP() << "needs a named pipe made with mkfifo";
#else
    const TempFolder folder;
    const std::string pipe = (folder.Path() / "pipe_EDE.csv").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    RecordingView view;
    std::future<RunOutcome> run =
        std::async(std::launch::async, [&] { return RunConversion(WindowDefaults(pipe), view, FixedClock); });
    if (run.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
        // Lets the open go on, with a writer that writes nothing.
        const int writer = ::open(pipe.c_str(), O_WRONLY);
        ::close(writer);
        FAIL() << "the run waited on the pipe";
    }
    EXPECT_FALSE(run.get().InputFound);
    EXPECT_EQ(view.Calls, std::vector<ViewCall>{});
#endif
}

} // namespace
