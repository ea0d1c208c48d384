/*
 * Checks that text printed by a TJsonNode tree parses back and prints the same again. One test
 * builds a document by hand from awkward bytes, numbers and empty containers; the other grows 300
 * random ones. TRandomDocument draws its choices from one seeded engine, and each finished tree
 * goes to ExpectRoundTrip, which prints, parses into a new node and prints again.
 */
#include "jsondoc.h"

#include <cmath>
#include <random>
#include <string>

#include "jsondoc_test_support.h"

using namespace std::string_literals;

namespace {

// Parsing the text form of a document made by the library and printing it again gives the same
// text, on a root and on a member.
void ExpectRoundTrip(const TJsonNode& original, const std::string& context)
{
    // Text is compared with text, not tree with tree: bytes the first print rewrites, such as a
    // lone 0xE9 coming out as C3 A9, only have to stay the same in the second.
    const std::string text = original.GetValue();
    TJsonNode copy;
    ASSERT_NO_THROW(copy.Parse(text)) << context;
    EXPECT_EQ(copy.GetValue(), text) << context;
}

TEST(RoundTripTest, EveryKindAndAwkwardBytes)
{
    std::string allBytes;
    for (int b = 0; b < 256; ++b) {
        allBytes += static_cast<char>(b);
    }

    TJsonNode root;
    root.Force("text")->SetAsString(allBytes);
    root.Add(nkNull, allBytes, "");
    root.Add(nkNumber, "", "1");
    root.Force("numbers")->Add()->SetAsNumber(1);
    root.Force("numbers")->Add()->SetAsNumber(-1.5);
    root.Force("numbers")->Add()->SetAsNumber(1e20);
    root.Force("numbers")->Add()->SetAsNumber(1e-7);
    root.Force("numbers")->Add()->SetAsNumber(1.0 / 3);
    root.Force("flags/on")->SetAsBoolean(true);
    root.Force("flags/off")->SetAsBoolean(false);
    root.Force("empty/object");
    root.Force("empty/array")->GetAsArray();
    // The s suffix keeps all three bytes; a plain literal would end at the zero.
    root.Force("a//b")->Add()->Add(nkArray, "", "")->Add()->SetAsString("\v\0\x7f"s);
    ExpectRoundTrip(root, "fixed document");

    TJsonNode arrayRoot;
    arrayRoot.Add()->Add(nkString, "s", R"("x")");
    arrayRoot.Add(nkArray, "", "");
    ExpectRoundTrip(arrayRoot, "array root");
}

// Builds random documents through the library's own operations.
class TRandomDocument
{
public:
    // The engine gives the same numbers everywhere, but the standard leaves the distributions to
    // each library, so a seed may build another document elsewhere.
    explicit TRandomDocument(unsigned seed) : FRandom(seed) {}

    // Gives the node up to five more children, recursing with depth - 1. At depth 0 no case calls
    // Fill again.
    void Fill(TJsonNode& node, int depth)
    {
        const int children = Pick(6);
        for (int i = 0; i < children; ++i) {
            const std::string name = node.Kind() == nkObject ? Text() : std::string();
            switch (Pick(7)) {
            case 0:
                if (depth > 0) {
                    Fill(*node.Add(name, Pick(2) ? nkObject : nkArray), depth - 1);
                }
                break;
            case 1:
                node.Add(name, nkNull);
                break;
            case 2:
                node.Add(name, nkString)->SetAsString(Text());
                break;
            case 3:
                node.Add(name, nkNumber)->SetAsNumber(Number());
                break;
            case 4:
                node.Add(name, nkBool)->SetAsBoolean(Pick(2) == 1);
                break;
            case 5:
                if (node.Kind() == nkArray && depth > 0) {
                    Fill(*node.Add(), depth - 1);
                }
                break;
            default: {
                // A relative path only: Add on an ancestor could release the nodes being filled.
                std::string path = Text();
                if (!path.empty() && path[0] == '/') {
                    path = "x" + path;
                }
                // Force may hand back a member that an earlier round made, so its kind decides: a
                // plain value is overwritten, a container gets more children.
                TJsonNode* found = node.Force(path);
                if (found->Kind() != nkObject && found->Kind() != nkArray) {
                    found->SetAsString(Text());
                } else if (depth > 0) {
                    Fill(*found, depth - 1);
                }
            }
            }
        }
    }

private:
    // Both ends are inclusive, so Pick(6) gives 0 to 5; count must be at least 1.
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(FRandom); }

    // Short texts rich in the bytes that need escaping, "/" and bytes above 127.
    std::string Text()
    {
        static const std::string common = "ab/\"\\ \t\n\v";
        std::string text;
        const int length = Pick(6);
        for (int i = 0; i < length; ++i) {
            text += Pick(2) ? common[Pick(static_cast<int>(common.size()))] : static_cast<char>(Pick(256));
        }
        return text;
    }

    double Number()
    {
        switch (Pick(3)) {
        case 0:
            return Pick(2001) - 1000;
        case 1:
            return std::uniform_real_distribution<double>(-1e6, 1e6)(FRandom);
        default:
            return std::uniform_real_distribution<double>(-1, 1)(FRandom) * std::pow(10.0, Pick(61) - 30);
        }
    }

    std::mt19937 FRandom;
};

TEST(RoundTripTest, RandomDocuments)
{
    for (unsigned seed = 1; seed <= 300; ++seed) {
        TRandomDocument generator(seed);
        TJsonNode root;
        // Seeds 4, 8 and so on, 75 of the 300, start from an array; a fresh root is an object.
        if (seed % 4 == 0) {
            root.GetAsArray();
        }
        generator.Fill(root, 4);
        ExpectRoundTrip(root, "seed " + std::to_string(seed));
        // A failed ASSERT leaves only ExpectRoundTrip, not this test, so the loop looks for
        // failures itself and stops at the first bad seed.
        if (HasFailure()) {
            break;
        }
    }
}

} // namespace
