// The byte scanners: the ones a build takes give, for every byte at every place of a block, the
// mask of their portable twins, and the parser and the text form read across block edges alike.

#include "kernels.h"

#include <cstring>
#include <string>

#include "jsondoc.h"
#include "jsondoc_test_support.h"

namespace {

using TKernel = unsigned (*)(const char*);

struct KernelCase
{
    std::string Name;
    TKernel Selected;
    TKernel Portable;
};

class KernelTest : public testing::TestWithParam<KernelCase>
{
};

TEST_P(KernelTest, EveryByteAtEveryPlaceGivesThePortableMask)
{
    const KernelCase& kernel = GetParam();
    for (unsigned byte = 0; byte < 256; ++byte) {
        for (std::size_t at = 0; at < kernels::kBlockSize; ++at) {
            char block[kernels::kBlockSize];
            std::memset(block, 'a', sizeof block);
            block[at] = static_cast<char>(byte);
            // A second byte of the same value further on: masks of more than one bit.
            block[(at * 7 + 3) % kernels::kBlockSize] = static_cast<char>(byte);
            ASSERT_EQ(kernel.Selected(block), kernel.Portable(block)) << "byte " << byte << " at " << at;
        }
    }
}

TEST(KernelTest, PortableMasksMarkTheirStops)
{
    const char block[] = "a\"b\\c\nd\re\x01\x80~ \x7F\x1F";
    EXPECT_EQ(kernels::portable::StringStops(block), 0b1000'0000'1010'1010u);
    EXPECT_EQ(kernels::portable::NameStops(block), 0b1100'0110'1010'1000u);
    EXPECT_EQ(kernels::portable::LiteralStops(block), 0b1100'0110'1010'1010u);
}

const KernelCase kKernels[] = {
    {"StringStops", kernels::StringStops, kernels::portable::StringStops},
    {"NameStops", kernels::NameStops, kernels::portable::NameStops},
    {"LiteralStops", kernels::LiteralStops, kernels::portable::LiteralStops},
};
INSTANTIATE_TEST_SUITE_P(Kernels, KernelTest, testing::ValuesIn(kKernels), RowName());

// Literals whose escapes, quotes and bytes from 128 up fall on every place of the blocks the
// scanners read, and texts that end there: the parser takes what it must, the text form writes it
// back as it was, and a name is decoded alike.
TEST(KernelTest, StopsAtEveryPlaceOfABlockReadAlike)
{
    for (std::size_t lead = 0; lead < 2 * kernels::kBlockSize + 1; ++lead) {
        for (const std::string stop : {"\\\"", "\\\\", "\\u00e9", "\xC3\xA9", "\\n"}) {
            const std::string content = std::string(lead, 'x') + stop + std::string(lead % 5, 'y');
            const std::string text = "{\"" + content + "\": \"" + content + "\"}";
            TJsonNode root;
            ASSERT_NO_THROW(root.Parse(text)) << text;
            ASSERT_EQ(root.Count(), 1u) << text;
            EXPECT_EQ(root.GetValue(),
                      "{\n\t" + JsonStringEncode(JsonStringDecode("\"" + content + "\"")) + ": \"" + content + "\"\n}")
                << text;
        }
        // A raw LF in a literal fails wherever it stands.
        TJsonNode root;
        const std::string broken = "[\"" + std::string(lead, 'x') + "\n\"]";
        EXPECT_THROW(root.Parse(broken), EJsonException) << lead;
    }
}

} // namespace
