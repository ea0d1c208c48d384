// A run's memory follows what the file uses, not how many lines it has: the lines are walked in the
// file's text and the document grows with what is written. Shown under a lowered limit of address
// space, in a child process of its own, on a file of blank lines: any table of its lines, even of a
// few bytes per line, or a reserve of the document sized by the input, would overrun the limit.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <new>
#include <optional>
#include <string>

#if !defined(_WIN32)
#include "child_process.h"
#endif

#include "conversion.h"
#include "conversion_support.h"
#include "ede.h"

using namespace testsupport;

namespace {

// The input: 32 MiB of line breaks, over 16 million lines (a 1 GiB file made small).
constexpr std::size_t kInputSize = std::size_t{32} << 20;
// The run may use this much beyond the address space the process had before it, in parts of the
// input's size: the file's own bytes and a fifth for everything else.
constexpr double kAllowedPerInputByte = 1.2;

struct MemoryCase
{
    std::string Name;
    std::string Break;  // repeated to fill the file
    std::string Middle; // put in the middle of the file
    bool Used;          // whether the run makes a document
};

class RunMemoryTest : public testing::TestWithParam<MemoryCase>
{
};

// How the child's run ended.
enum ChildOutcome { coNothingUsed = 10, coDocument, coOutOfMemory, coOtherError };

TEST_P(RunMemoryTest, StaysWithinTheInputsSize)
{
#if defined(_WIN32)
    GTEST_SKIP() << "needs fork and a limit of address space";
#elif defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit would allow";
#else
    const MemoryCase& row = GetParam();
    const TempFolder folder;
    std::string input;
    {
        std::string text;
        text.reserve(kInputSize);
        while (text.size() + row.Break.size() <= kInputSize / 2) {
            text += row.Break;
        }
        text += row.Middle;
        while (text.size() + row.Break.size() <= kInputSize) {
            text += row.Break;
        }
        input = folder.Write("blank_EDE.csv", text);
    }
    ConversionSettings settings = WindowDefaults(input);

    const std::optional<int> outcome =
        RunUnderAddressLimit(static_cast<std::size_t>(kAllowedPerInputByte * kInputSize), [&]() -> int {
            try {
                RecordingView view;
                return BuildDocumentText(settings, view) ? coDocument : coNothingUsed;
            } catch (const std::bad_alloc&) {
                return coOutOfMemory;
            } catch (...) {
                return coOtherError;
            }
        });
    if (!outcome) {
        GTEST_SKIP() << "the address space could not be read or limited";
    }
    EXPECT_EQ(*outcome, row.Used ? coDocument : coNothingUsed)
        << "(" << coOutOfMemory << ": out of memory, " << coOtherError << ": another error, -1: a signal)";
#endif
}

const MemoryCase kMemoryCases[] = {
    {"LfBlankLines", "\n", "", false},
    {"CrLfBlankLines", "\r\n", "", false},
    {"CrBlankLines", "\r", "", false},
    {"UnusedObjectLinesAmongBlankLines", "\n", "OBJECT_ANALOG_VALUE:1;1;Device 1 Hue;2;1;x\n", false},
    {"DeviceLineAmongBlankLines", "\r\n", "OBJECT_DEVICE:7;7;Gateway;8;7;Hall\r\n", true},
};
INSTANTIATE_TEST_SUITE_P(Files, RunMemoryTest, testing::ValuesIn(kMemoryCases), RowName());

// An input larger than the memory left: the failure names what ran out and the input, where the
// allocator's own word ("std::bad_alloc") tells the user neither.
struct OutOfMemoryCase
{
    std::string Name;
    // The input: a device without end, read as a file is; or, when empty, a sparse file of 4 GiB
    // that the test makes, run as the windows run it.
    std::string Device;
};

class OutOfMemoryTest : public testing::TestWithParam<OutOfMemoryCase>
{
};

TEST_P(OutOfMemoryTest, NamesTheInputThatDidNotFit)
{
#if defined(_WIN32)
    GTEST_SKIP() << "needs fork and a limit of address space";
#elif defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit would allow";
#else
    const TempFolder folder;
    std::string input = GetParam().Device;
    if (input.empty()) {
        input = folder.Write("huge_EDE.csv", "");
        std::error_code error;
        std::filesystem::resize_file(input, std::uintmax_t{4} << 30, error);
        if (error) {
            GTEST_SKIP() << "no sparse file of 4 GiB here: " << error.message();
        }
    }
    const std::string expected = "Not enough memory to read \"" + input + "\"";
    RecordingView view;

    const std::optional<int> outcome = RunUnderAddressLimit(std::size_t{64} << 20, [&]() -> int {
        try {
            if (GetParam().Device.empty()) {
                RunConversion(WindowDefaults(input), view);
            } else {
                ReadEdeText(input);
            }
            return coDocument;
        } catch (const ENotEnoughMemory& error) {
            return error.what() == expected && (GetParam().Device.empty() ? view.Calls.size() == 1 : true)
                       ? coOutOfMemory
                       : coOtherError;
        } catch (...) {
            return coOtherError;
        }
    });
    if (!outcome) {
        GTEST_SKIP() << "the address space could not be read or limited";
    }
    EXPECT_EQ(*outcome, coOutOfMemory) << "(" << coOtherError << ": another error or message, " << coDocument
                                       << ": no failure, -1: a signal); expected " << expected;
#endif
}

const OutOfMemoryCase kOutOfMemoryCases[] = {
    {"DeviceWithoutEnd", "/dev/zero"},
    {"FileLargerThanTheMemoryLeft", ""},
};
INSTANTIATE_TEST_SUITE_P(Inputs, OutOfMemoryTest, testing::ValuesIn(kOutOfMemoryCases), RowName());

} // namespace
