// Every string literal the library writes is valid UTF-8: valid sequences stay as they are, and a
// byte that is no part of one is written as its Windows-1252 character.

#include "jsondoc.h"

#include <string>

#include "jsondoc_test_support.h"

namespace {

struct Utf8Case
{
    std::string Name, Input, Expected; // expected: the literal's bytes between the quotes
};

// The 32 bytes 0x80 to 0x9F as Windows-1252 reads them, the five it leaves undefined as the C1
// controls of the same value.
const std::string kFrom80To9F = "€\xC2\x81‚ƒ„…†‡ˆ‰Š‹Œ\xC2\x8DŽ\xC2\x8F\xC2\x90‘’“”•–—˜™š›œ\xC2\x9DžŸ";

std::string BytesFrom(int first, int last)
{
    std::string bytes;
    for (int byte = first; byte <= last; ++byte) {
        bytes += static_cast<char>(byte);
    }
    return bytes;
}

const Utf8Case kCases[] = {
    {"Valid2Byte", "\xC3\xA9", "\xC3\xA9"},
    {"Valid3Byte", "\xE2\x82\xAC", "\xE2\x82\xAC"},
    {"Valid4Byte", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    {"ValidAroundSurrogates", "\xED\x9F\xBF\xEE\x80\x80", "\xED\x9F\xBF\xEE\x80\x80"},
    {"ValidLargestCode", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
    {"WindowsCodePageName", "Caf\xE9", "Caf\xC3\xA9"},
    {"Bytes80To9F", BytesFrom(0x80, 0x9F), kFrom80To9F},
    {"BytesA0ToFF", "\xA0\xBF\xC0\xFF", "\xC2\xA0\xC2\xBF\xC3\x80\xC3\xBF"},
    {"Overlong2Byte", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
    {"Overlong2ByteC1", "\xC1\xBF", "\xC3\x81\xC2\xBF"},
    {"Overlong3Byte", "\xE0\x80\xAF", "\xC3\xA0\xE2\x82\xAC\xC2\xAF"},
    {"Overlong4Byte", "\xF0\x8F\xBF\xBF", "\xC3\xB0\xC2\x8F\xC2\xBF\xC2\xBF"},
    {"SurrogateHigh", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
    {"SurrogateLow", "\xED\xBF\xBF", "\xC3\xAD\xC2\xBF\xC2\xBF"},
    {"AboveLargestCode", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},
    {"LeadF5", "\xF5\x80\x80\x80", "\xC3\xB5\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"},
    {"Cut2ByteAtEnd", "a\xC3", "a\xC3\x83"},
    {"Cut2ByteBeforeAscii", "\xC3z", "\xC3\x83z"},
    {"Cut3Byte", "\xE2\x82z", "\xC3\xA2\xE2\x80\x9Az"},
    {"Cut4ByteBeforeQuote", "\xF0\x9F\x98\"", "\xC3\xB0\xC5\xB8\xCB\x9C\\\""},
    {"LoneContinuation",
     "a\x80"
     "b",
     "a\xE2\x82\xAC"
     "b"},
    {"ValidBesideInvalid", "\xC3\xA9\xE9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9"},
    {"EscapesBesideInvalid", "\"\xE9\n\\", "\\\"\xC3\xA9\\n\\\\"},
    // Longer texts go through the sixteen-bytes-at-a-time scan.
    {"InvalidAfterLongAscii", std::string(21, 'x') + "\xE9" + std::string(17, 'y') + "\xF0\x9F\x98\x80",
     std::string(21, 'x') + "\xC3\xA9" + std::string(17, 'y') + "\xF0\x9F\x98\x80"},
    {"CutAtEndOfLongText", std::string(31, 'x') + "\xE2\x82", std::string(31, 'x') + "\xC3\xA2\xE2\x80\x9A"},
};

class Utf8LiteralTest : public testing::TestWithParam<Utf8Case>
{
};

TEST_P(Utf8LiteralTest, EncodesAsValidUtf8)
{
    const Utf8Case& row = GetParam();
    EXPECT_EQ(JsonStringEncode(row.Input), "\"" + row.Expected + "\"");
}

// A member name is written by the text form with the same rule, whether set by Force, Add or the
// parser; parsed string values keep their bytes.
TEST_P(Utf8LiteralTest, NamesInTheTextForm)
{
    const Utf8Case& row = GetParam();
    const std::string expected = "{\n\t\"" + row.Expected + "\": 1,\n\t\"v\": \"" + row.Expected + "\"\n}";
    TJsonNode forced;
    forced.Force(row.Input)->SetAsNumber(1);
    forced.Force("v")->SetAsString(row.Input);
    EXPECT_EQ(forced.GetValue(), expected);

    TJsonNode added;
    added.Add(nkNumber, row.Input, "1");
    added.Add(nkString, "v", JsonStringEncode(row.Input));
    EXPECT_EQ(added.GetValue(), expected);

    // The literal as written is valid JSON text of the same name: it reads back to the same form.
    TJsonNode parsed;
    parsed.Parse(expected);
    EXPECT_EQ(parsed.GetValue(), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, Utf8LiteralTest, testing::ValuesIn(kCases), RowName());

TEST(Utf8ParseTest, ValuesKeepTheirBytesNamesAreWrittenAsUtf8)
{
    TJsonNode root;
    root.Parse("{\"Caf\xE9\": \"Caf\xE9\", \"\\u00e9\\ud83d\\ude00\": 1}");
    EXPECT_EQ(root.Child("Caf\xE9")->GetValue(), "\"Caf\xE9\"");
    EXPECT_EQ(root.GetValue(), "{\n\t\"Caf\xC3\xA9\": \"Caf\xE9\",\n"
                               "\t\"\xC3\xA9\xF0\x9F\x98\x80\": 1\n}");
}

} // namespace
