// The tree's memory: trees cut from the store are whole side by side, and a released tree gives
// its memory back to the system.

#include "store.h"

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <string>

#if defined(__linux__)
#include <unistd.h>
#endif

#include "jsondoc_test_support.h"

namespace {

// A document whose tree needs more than one of the store's largest blocks: 120,000 small objects,
// half a million nodes.
const std::string& BigDocument()
{
    static const std::string text = [] {
        std::string array = "[";
        for (int i = 0; i < 120000; ++i) {
            array += (i > 0 ? ",{\"id\":" : "{\"id\":") + std::to_string(i) + ",\"name\":\"Group " + std::to_string(i) +
                     " Level with a longer name\",\"on\":true}";
        }
        return array + "]";
    }();
    return text;
}

TEST(StoreTest, TreesSideBySideAfterAReleasedTreeAreWhole)
{
    std::string expected;
    {
        TJsonNode first;
        first.Parse(BigDocument());
        expected = first.GetValue();
    }
    TJsonNode second;
    TJsonNode third;
    second.Parse(BigDocument());
    third.Parse(BigDocument());
    EXPECT_EQ(second.GetValue(), expected);
    EXPECT_EQ(third.GetValue(), expected);
    second.Clear();
    EXPECT_EQ(third.GetValue(), expected);
}

#if defined(__linux__) && !defined(JSONDOC_ADDRESS_SANITIZER)
// The process's resident memory in bytes, from /proc (read only where the test below runs).
std::size_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t total = 0;
    std::size_t resident = 0;
    statm >> total >> resident;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}
#endif

TEST(StoreTest, ReleasedBigTreesLeaveNothingResident)
{
#if !defined(__linux__)
    GTEST_SKIP() << "the resident size is read from /proc";
#elif defined(JSONDOC_ADDRESS_SANITIZER)
    GTEST_SKIP() << "the address sanitizer keeps freed heap memory in its quarantine";
#else
    // About 90 MB of tree: 150,000 strings of 400 bytes, and as many small objects.
    std::string text = "[";
    const std::string filler(400, 'x');
    for (int i = 0; i < 150000; ++i) {
        text += "\"" + filler + "\",{\"id\":" + std::to_string(i) + ",\"on\":true},";
    }
    text += "null]";
    const std::size_t before = ResidentBytes();
    std::size_t peak = 0;
    for (int round = 0; round < 2; ++round) {
        TJsonNode root;
        root.Parse(text);
        peak = std::max(peak, ResidentBytes());
    }
    const std::size_t after = ResidentBytes();
    constexpr std::size_t miB = std::size_t{1} << 20;
    ASSERT_GT(peak, before + 64 * miB) << "the trees are big enough to tell";
    EXPECT_LT(after, before + 8 * miB) << "resident before " << before / miB << " MiB, at the peak " << peak / miB
                                       << " MiB, after " << after / miB << " MiB";
#endif
}

} // namespace
