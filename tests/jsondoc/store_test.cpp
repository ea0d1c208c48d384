// The store's blocks kept for the next trees: a tree built from kept blocks is whole, and what lies
// beyond the cache's limit goes back to the system.

#include "store.h"

#include <cstddef>
#include <string>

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

struct CacheCase
{
    std::string Name;
    std::size_t Limit;
};

class StoreCacheTest : public testing::TestWithParam<CacheCase>
{
protected:
    ~StoreCacheTest() override { SetStoreCacheLimit(kStoreCacheLimit); }
};

TEST_P(StoreCacheTest, TreesAfterReleasedTreesAreWholeWithinTheLimit)
{
    const std::size_t limit = GetParam().Limit;
    SetStoreCacheLimit(limit);
    std::string expected;
    {
        TJsonNode first;
        first.Parse(BigDocument());
        expected = first.GetValue();
    }
    EXPECT_LE(StoreCacheBytes(), limit);
    if (limit >= kStoreBlockSize) {
        EXPECT_GT(StoreCacheBytes(), 0u) << "the released tree's largest blocks are kept";
    }

    // Two trees at once, both cut from what the first one left: neither overwrites the other.
    TJsonNode second;
    TJsonNode third;
    second.Parse(BigDocument());
    third.Parse(BigDocument());
    EXPECT_EQ(second.GetValue(), expected);
    EXPECT_EQ(third.GetValue(), expected);
    second.Clear();
    EXPECT_LE(StoreCacheBytes(), limit);
    EXPECT_EQ(third.GetValue(), expected);
}

const CacheCase kLimits[] = {
    {"NothingKept", 0},
    {"OneBlockKept", kStoreBlockSize},
    {"DefaultLimit", kStoreCacheLimit},
};
INSTANTIATE_TEST_SUITE_P(Limits, StoreCacheTest, testing::ValuesIn(kLimits), RowName());

TEST(StoreCacheTest, LoweredLimitGivesBackAtOnce)
{
    {
        TJsonNode root;
        root.Parse(BigDocument());
    }
    ASSERT_GT(StoreCacheBytes(), 0u);
    SetStoreCacheLimit(0);
    EXPECT_EQ(StoreCacheBytes(), 0u);
    SetStoreCacheLimit(kStoreCacheLimit);
}

} // namespace
