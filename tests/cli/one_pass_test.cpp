// Each input is read once, in one pass that gives its document, its --explain lines and the reason
// when no line is used: a pipe given by name works as a file does, standard input is held in memory
// only, and the reason costs no more memory than the conversion.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <future>
#include <istream>
#include <new>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli_test_support.h"
#include "ede2json.h"

using namespace testsupport;
using namespace clitest;
namespace fs = std::filesystem;

namespace {

// "<(cat hall_EDE.csv)" or a named pipe: its bytes come once, and a second open would wait for a
// writer that never comes (the test then lets it go with an empty pipe after a while).
TEST(OnePassTest, APipeGivenByNameIsReadOnce)
{
    const TempFolder folder;
    const std::string pipe = (folder.Path() / "hall_EDE.csv").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::thread writer([&] {
        const int end = ::open(pipe.c_str(), O_WRONLY);
        if (end >= 0) {
            static_cast<void>(::write(end, kHallEde.data(), kHallEde.size()));
            ::close(end);
        }
    });

    std::future<RunResult> run = std::async(std::launch::async, [&] {
        return RunInProcess({"--explain", "-o", "-", pipe});
    });
    writer.join();
    if (run.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
        ADD_FAILURE() << "the program waits for the pipe's bytes a second time";
        while (run.wait_for(std::chrono::milliseconds(10)) == std::future_status::timeout) {
            const int again = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (again >= 0) {
                ::close(again);
            }
        }
    }
    const RunResult result = run.get();

    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out, WindowDocument(WindowDefaults(), WriteFile(folder, "copy/hall_EDE.csv", kHallEde)));
    EXPECT_EQ(result.Err, pipe + ":3: \"Entrance gateway\": device\n" + pipe + ":4: \"Device 1 Level\": variable\n");
}

// While the program reads standard input no file is made for it, in the temporary folder or
// anywhere else, so that none is left behind when the program is ended by a signal.
TEST(OnePassTest, StandardInputIsHeldInMemoryOnly)
{
    const TempFolder folder;
    fs::create_directory(folder.Path() / "tmp");
    fs::create_directory(folder.Path() / "work");
    const std::string hall = *WindowDocument(WindowDefaults(), WriteFile(folder, "hall_EDE.csv", kHallEde));
    std::vector<std::string> whileReading;
    ChildSetup setup;
    setup.WorkingFolder = folder.Path() / "work";
    setup.Environment["TMPDIR"] = (folder.Path() / "tmp").string();
    setup.FeedStandardInput = [&](int end) {
        const std::string_view first = kHallEde.substr(0, kHallEde.size() / 2);
        const std::string_view rest = kHallEde.substr(first.size());
        ASSERT_EQ(::write(end, first.data(), first.size()), static_cast<ssize_t>(first.size()));
        // The program has its first bytes once the pipe is empty; a copy would be made by then.
        int waiting = 1;
        for (int tries = 0; tries < 5000 && ::ioctl(end, FIONREAD, &waiting) == 0 && waiting > 0; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(waiting, 0) << "the program did not read its standard input";
        for (const char* place : {"tmp", "work"}) {
            for (const auto& entry : fs::directory_iterator(folder.Path() / place)) {
                whileReading.push_back(entry.path().string());
            }
        }
        ASSERT_EQ(::write(end, rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
    };

    const RunResult result = RunProgram({"-o", "-", "-"}, setup);

    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Out, hall);
    EXPECT_THAT(whileReading, testing::IsEmpty());
}

struct ReasonMemoryCase
{
    std::string Name;
    bool FromStandardInput;
    // What the run may use beyond the address space the process had before it, in parts of the
    // input's size: a file's own bytes and a fifth for everything else; standard input is held by
    // the test's stream too, and read in pieces that are then put together: three times its bytes.
    double AllowedPerInputByte;
};

class ReasonMemoryTest : public testing::TestWithParam<ReasonMemoryCase>
{
};

// 32 MiB of line breaks, over 16 million lines that give no document: the reason comes from the
// run's own pass, so a copy of each line, or a second reading of the file, would overrun the limit.
TEST_P(ReasonMemoryTest, StaysWithinTheInputsSize)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit would allow";
#else
    constexpr std::size_t kInputSize = std::size_t{32} << 20;
    const TempFolder folder;
    const std::string blank(kInputSize, '\n');
    const std::string input = WriteFile(folder, "blank_EDE.csv", GetParam().FromStandardInput ? "" : blank);
    const std::string shown = GetParam().FromStandardInput ? "standard input" : input;
    const std::vector<std::string> arguments{"-o", "-", GetParam().FromStandardInput ? "-" : input};
    const std::string standardInput = GetParam().FromStandardInput ? blank : "";
    const std::string expected = "korvaline-ede2json: " + shown + ": no line begins with OBJECT; nothing written\n";
    constexpr int kAsExpected = 10;
    constexpr int kOtherwise = 11;
    constexpr int kOutOfMemory = 12;

    const std::optional<int> outcome =
        RunUnderAddressLimit(static_cast<std::size_t>(GetParam().AllowedPerInputByte * kInputSize), [&]() -> int {
            try {
                const RunResult result = RunInProcess(arguments, standardInput);
                return result.Status == 3 && result.Out.empty() && result.Err == expected ? kAsExpected : kOtherwise;
            } catch (const std::bad_alloc&) {
                return kOutOfMemory;
            }
        });

    if (!outcome) {
        GTEST_SKIP() << "the address space could not be read or limited";
    }
    EXPECT_EQ(*outcome, kAsExpected) << "(" << kOtherwise << ": another status or message, " << kOutOfMemory
                                     << ": out of memory, -1: a signal)";
#endif
}

const ReasonMemoryCase kReasonMemoryCases[] = {
    {"NamedFile", false, 1.2},
    {"StandardInput", true, 3.2},
};
INSTANTIATE_TEST_SUITE_P(Inputs, ReasonMemoryTest, testing::ValuesIn(kReasonMemoryCases), RowName());

// Zero bytes without end, as /dev/zero gives them: a standard input that no memory holds.
class TEndlessZeros : public std::streambuf
{
public:
    TEndlessZeros() { setg(FZeros, FZeros, FZeros + sizeof FZeros); }

protected:
    int_type underflow() override
    {
        setg(FZeros, FZeros, FZeros + sizeof FZeros);
        return traits_type::to_int_type(FZeros[0]);
    }

private:
    char FZeros[1 << 16] = {};
};

struct OutOfMemoryCase
{
    std::string Name;
    std::vector<std::string> Arguments;
    std::string Err;
};

class OutOfMemoryTest : public testing::TestWithParam<OutOfMemoryCase>
{
};

// An input larger than the memory left: one line names what ran out and the input, and the
// status is a failed conversion's.
TEST_P(OutOfMemoryTest, NamesTheInputThatDidNotFit)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit would allow";
#else
    constexpr int kAsExpected = 10;
    constexpr int kOtherwise = 11;
    constexpr int kOutOfMemory = 12;
    const std::optional<int> outcome = RunUnderAddressLimit(std::size_t{64} << 20, [&]() -> int {
        try {
            TEndlessZeros zeros;
            std::istream in(&zeros);
            std::ostringstream out;
            std::ostringstream err;
            const int status = RunEde2Json(GetParam().Arguments, ProgramStreams{in, out, err}, FixedClock);
            return status == 1 && out.str().empty() && err.str() == GetParam().Err ? kAsExpected : kOtherwise;
        } catch (const std::bad_alloc&) {
            return kOutOfMemory;
        }
    });
    if (!outcome) {
        GTEST_SKIP() << "the address space could not be read or limited";
    }
    EXPECT_EQ(*outcome, kAsExpected) << "(" << kOtherwise << ": another status or message, " << kOutOfMemory
                                     << ": out of memory, -1: a signal); expected " << GetParam().Err;
#endif
}

const OutOfMemoryCase kOutOfMemoryCases[] = {
    {"NamedDevice",
     {"-o", "-", "/dev/zero"},
     "korvaline-ede2json: /dev/zero: Not enough memory to read \"/dev/zero\"\n"},
    {"StandardInput",
     {"-o", "-", "-"},
     "korvaline-ede2json: standard input: Not enough memory to read standard input\n"},
};
INSTANTIATE_TEST_SUITE_P(Inputs, OutOfMemoryTest, testing::ValuesIn(kOutOfMemoryCases), RowName());

} // namespace
