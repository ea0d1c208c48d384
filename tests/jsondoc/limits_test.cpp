// Limits that fail loudly: texts too long for a node, and trees deeper than any call stack.

#include "jsondoc.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "jsondoc_test_support.h"

namespace fs = std::filesystem;

namespace {

// A text of exactly 4 GiB over a buffer of 16 bytes: a node must refuse it by its size alone, and
// the sanitizer run shows any byte read past the buffer.
const char kSmall[16] = "0123456789abcde";
const std::string_view kHuge(kSmall, std::size_t{1} << 32);

struct TooLongCase
{
    std::string Name;
    std::function<void(TJsonNode& root)> Act;
};

class TextTooLongTest : public testing::TestWithParam<TooLongCase>
{
};

TEST_P(TextTooLongTest, RaisesAndChangesNothing)
{
    TJsonNode root;
    root.Force("k")->SetAsString("v");
    root.Force("list")->Add()->Force("x")->SetAsNumber(1);
    const std::string before = root.GetValue();

    EXPECT_THAT([&] { GetParam().Act(root); }, ThrowsWith<EJsonException>(STextTooLong));
    EXPECT_EQ(root.GetValue(), before);
}

const TooLongCase kTooLong[] = {
    {"SetAsString", [](TJsonNode& root) { root.Child("k")->SetAsString(kHuge); }},
    {"AddValue", [](TJsonNode& root) { root.Add(nkString, "k", kHuge); }},
    {"AddName", [](TJsonNode& root) { root.Add(nkNull, kHuge, "null"); }},
    {"AddNameWithDefault", [](TJsonNode& root) { root.Add(kHuge, nkObject); }},
    {"AddElementValue", [](TJsonNode& root) { root.Child("list")->Add(nkNumber, {}, kHuge); }},
    {"ForcePath", [](TJsonNode& root) { root.Force(kHuge); }},
};
INSTANTIATE_TEST_SUITE_P(Table, TextTooLongTest, testing::ValuesIn(kTooLong), RowName());

constexpr int kDeep = 100000;

// A root holding a chain of kDeep objects, each the member "a" of the one before.
void BuildChain(TJsonNode& root)
{
    std::string path = "a";
    path.reserve(2 * kDeep);
    for (int level = 1; level < kDeep; ++level) {
        path += "/a";
    }
    root.Force(path)->SetAsNumber(1);
}

TEST(DeepTreeTest, ReleasedWithoutRecursion)
{
    TJsonNode root;
    BuildChain(root);
    root.Force("a")->Clear();
    EXPECT_EQ(root.GetValue(), "{\n\t\"a\": { }\n}");

    // Reusing a member for a new value releases its former subtree the same way.
    BuildChain(root);
    root.Add(nkNumber, "a", "2");
    EXPECT_EQ(root.GetValue(), "{\n\t\"a\": 2\n}");

    BuildChain(root); // and the root's destruction releases it
}

// An object of 100,000 members, some of them repeated: each repeated name is reused in the
// place of its first appearance and holds its last value, as in a small object.
TEST(LargeObjectTest, RepeatedNamesKeepTheirPlace)
{
    constexpr int kMembers = 100000;
    std::string text = "{";
    std::string expected = "{\n";
    for (int i = 0; i < kMembers; ++i) {
        const std::string name = "\"m" + std::to_string(i) + "\"";
        text += name + ":" + std::to_string(i) + ",";
        const std::string value = i == 5 ? "[\n\t\t7\n\t]" : i == 70000 ? "\"late\"" : std::to_string(i);
        expected += "\t" + name + ": " + value + (i + 1 < kMembers ? ",\n" : "\n}");
    }
    text += R"("m70000":{"x":1},"m5":[7],"m70000":"late"})";

    TJsonNode root;
    root.Parse(text);
    EXPECT_EQ(root.Count(), std::size_t{kMembers});
    EXPECT_EQ(root.GetValue(), expected);
}

// Names around the size from which a node keeps a name's size beside its bytes (64 KiB): each
// is found, reused, printed and released like a short one, whether built or parsed.
class LongNameTest : public testing::TestWithParam<std::size_t>
{
};

TEST_P(LongNameTest, FoundReusedPrintedAndReleased)
{
    // The last two bytes come from an escape: the name takes the decoding path.
    const std::string name = std::string(GetParam() - 2, 'n') + "\xC3\x83";
    const std::string literal = "\"" + std::string(GetParam() - 2, 'n') + "\\u00c3\"";
    const std::string expected = "{\n\t" + JsonStringEncode(name) + ": 3,\n\t\"b\": 2\n}";

    TJsonNode parsed;
    parsed.Parse("{" + literal + ":1,\"b\":2," + literal + ":[{\"x\":1}]," + literal + ":3}");
    EXPECT_EQ(parsed.Count(), 2u);
    ASSERT_NE(parsed.Child(name), nullptr);
    EXPECT_EQ(parsed.Child(name)->Name(), name);
    EXPECT_EQ(parsed.GetValue(), expected);

    TJsonNode built;
    built.Force(name)->SetAsString("first");
    built.Force("b")->SetAsNumber(2);
    built.Add(nkNumber, name, "3");
    EXPECT_EQ(built.GetValue(), expected);
    EXPECT_EQ(built.Child(name)->Name(), name);
    EXPECT_EQ(built.Child(name.substr(1)), nullptr);

    // Released member by member, then whole.
    built.Child(name)->Force(name)->SetAsBoolean(true);
    built.GetAsArray();
    EXPECT_EQ(built.GetValue(), "[ ]");
}

INSTANTIATE_TEST_SUITE_P(Sizes, LongNameTest, testing::Values(65534, 65535, 65536, 200000));

#ifndef _WIN32

// The whole chain is walked, from its root to its deepest level and back, by a save whose text
// (about 10 GB of indents) the file system refuses after its first 64 KiB.
TEST(DeepTreeTest, SaveWalksTheWholeChain)
{
    TJsonNode root;
    BuildChain(root);
    const testsupport::TempFolder folder;
    const std::string target = (folder.Path() / "deep.JSON").string();
    {
        TFileSizeLimit limit(64 * 1024);
        EXPECT_THAT([&] { root.SaveToFile(target); },
                    ThrowsWith<EFileError>("Unable to write file \"" + target + "\": " + std::strerror(EFBIG)));
    }
    EXPECT_TRUE(fs::is_empty(folder.Path()));
}

#else

TEST(DeepTreeTest, SaveWalksTheWholeChain)
{
    GTEST_SKIP() << "needs a file size limit (RLIMIT_FSIZE) to refuse the 10 GB text";
}

#endif

} // namespace
