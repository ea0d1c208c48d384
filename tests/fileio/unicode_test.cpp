// The one UTF-8 and UTF-16 coder of every layer: texts from one form to the other and back, with
// U+FFFD for a byte that starts no valid sequence and for a lone surrogate.

#include "unicode.h"

#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "fileio.h"
#include "test_support.h"

namespace {

using testsupport::RowName;

struct Utf16Case
{
    std::string Name;
    std::string Utf8;     // the UTF-8 text
    std::u16string Utf16; // its UTF-16 form
    bool Valid;           // whether Utf8 is valid UTF-8 (and so the two forms give each other back)
};

const Utf16Case kUtf16Cases[] = {
    {"Empty", "", u"", true},
    {"Ascii", "Hall 3;A\n", u"Hall 3;A\n", true},
    {"TwoByte", "Sal\xC3\xB3n", u"Sal\u00F3n", true},
    {"ThreeByte", "\xE2\x82\xAC\xE6\x97\xA5", u"\u20AC\u65E5", true},
    {"FourByteIsAPair", "\xF0\x9F\x98\x80", u"\U0001F600", true},
    {"LargestCode", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", true},
    {"AroundTheSurrogates", "\xED\x9F\xBF\xEE\x80\x80", u"\uD7FF\uE000", true},
    {"ZeroByte", std::string("a\0b", 3), std::u16string(u"a\0b", 3), true},
    // Every byte that starts no valid sequence is one U+FFFD; the bytes after it are read anew.
    {"Windows1252Byte", "Caf\xE9!", u"Caf\uFFFD!", false},
    {"LoneContinuation", "a\x80z", u"a\uFFFDz", false},
    {"Overlong", "\xC0\xAF", u"\uFFFD\uFFFD", false},
    {"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false},
    {"AboveLargestCode", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
    {"CutAtTheEnd", "a\xE2\x82", u"a\uFFFD\uFFFD", false},
    {"CutBeforeAscii", "\xF0\x9F\x98z", u"\uFFFD\uFFFD\uFFFDz", false},
};

class Utf16Test : public testing::TestWithParam<Utf16Case>
{
};

TEST_P(Utf16Test, Utf8ToUtf16AndBack)
{
    const Utf16Case& row = GetParam();
    EXPECT_EQ(Utf16FromUtf8<std::u16string>(row.Utf8), row.Utf16);
    EXPECT_EQ(IsValidUtf8(row.Utf8), row.Valid);
    EXPECT_TRUE(IsValidUtf16(std::u16string_view(row.Utf16)));
    if (row.Valid) {
        EXPECT_EQ(Utf8FromUtf16(std::u16string_view(row.Utf16)), row.Utf8);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, Utf16Test, testing::ValuesIn(kUtf16Cases), RowName());

struct LoneSurrogateCase
{
    std::string Name;
    std::u16string Utf16;
    std::string Utf8;
};

const LoneSurrogateCase kLoneSurrogateCases[] = {
    {"HighAtTheEnd", u"a\xD83D", "a\xEF\xBF\xBD"},
    {"HighBeforeAscii", u"\xD83Dz", "\xEF\xBF\xBDz"},
    {"LowAlone", u"\xDE00z", "\xEF\xBF\xBDz"},
    {"LowBeforeHigh", u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"TwoHighsThenLow", u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
};

class LoneSurrogateTest : public testing::TestWithParam<LoneSurrogateCase>
{
};

TEST_P(LoneSurrogateTest, BecomesTheReplacementCharacter)
{
    const LoneSurrogateCase& row = GetParam();
    EXPECT_EQ(Utf8FromUtf16(std::u16string_view(row.Utf16)), row.Utf8);
    EXPECT_FALSE(IsValidUtf16(std::u16string_view(row.Utf16)));
}

INSTANTIATE_TEST_SUITE_P(Texts, LoneSurrogateTest, testing::ValuesIn(kLoneSurrogateCases), RowName());

// A text cut at a flush keeps back only the start of a character it has not finished.
TEST(CompleteUtf8SizeTest, HoldsBackOnlyAnUnfinishedCharacter)
{
    EXPECT_EQ(CompleteUtf8Size(""), 0u);
    EXPECT_EQ(CompleteUtf8Size("ab"), 2u);
    EXPECT_EQ(CompleteUtf8Size("a\xC3\xB3"), 3u);
    EXPECT_EQ(CompleteUtf8Size("a\xC3"), 1u);
    EXPECT_EQ(CompleteUtf8Size("a\xE2\x82"), 1u);
    EXPECT_EQ(CompleteUtf8Size("a\xF0\x9F\x98"), 1u);
    EXPECT_EQ(CompleteUtf8Size("a\xF0\x9F\x98\x80"), 5u);
    // Bytes that start no sequence go as they are.
    EXPECT_EQ(CompleteUtf8Size("a\x80"), 2u);
    EXPECT_EQ(CompleteUtf8Size("\x80\x80\x80\x80"), 4u);
}

// The characters one by one, as the memo and the EDE reader take them.
TEST(Utf8CharacterAtTest, GivesEachCharacterWithItsSize)
{
    const std::string text = "a\xC3\xB3\xE2\x82\xAC\xF0\x9F\x98\x80\xE9";
    std::u32string codes;
    std::string sizes;
    for (const char* p = text.data(); p != text.data() + text.size();) {
        const Utf8Character character = Utf8CharacterAt(p, text.data() + text.size());
        codes += character.Code;
        sizes += static_cast<char>('0' + character.Size);
        p += character.Size;
    }
    EXPECT_EQ(codes, U"a\u00F3\u20AC\U0001F600\uFFFD");
    EXPECT_EQ(sizes, "12341");
}

// On Windows a path goes to the system in UTF-16: a path that is no UTF-8 names no file and is
// refused, never read with U+FFFD in it, which could name another file.
TEST(PathCodingTest, APathThatIsNoUtf8IsRefusedOnWindows)
{
#ifndef _WIN32
    GTEST_SKIP() << "POSIX paths are bytes: every byte string names a path";
#else
    EXPECT_EQ(PathFromUtf8("C:\\Sal\xC3\xB3n\\\xF0\x9F\x98\x80.csv").native(), L"C:\\Sal\u00F3n\\\U0001F600.csv");
    EXPECT_EQ(Utf8FromPath(std::filesystem::path(L"C:\\Sal\u00F3n\\\U0001F600.csv")),
              "C:\\Sal\xC3\xB3n\\\xF0\x9F\x98\x80.csv");
    try {
        PathFromUtf8("C:\\Caf\xE9.csv");
        ADD_FAILURE() << "no error";
    } catch (const std::filesystem::filesystem_error& error) {
        EXPECT_EQ(error.code(), std::make_error_code(std::errc::illegal_byte_sequence));
    }
    try {
        Utf8FromPath(std::filesystem::path(std::wstring(L"C:\\a\xD83D.csv")));
        ADD_FAILURE() << "no error";
    } catch (const std::filesystem::filesystem_error& error) {
        EXPECT_EQ(error.code(), std::make_error_code(std::errc::illegal_byte_sequence));
    }
#endif
}

} // namespace
