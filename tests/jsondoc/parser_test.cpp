/*
 * Checks the reading side: the tokenizer, the decoder for string literals, and Parse on a root and
 * on a member. Parse results are compared as printed text, so these tests also rely on the
 * printing. Root and member have separate tables because they accept different input and keep
 * different things after a failure: a root ends up empty, while a member can keep what was read
 * before the error. Nesting tests parse several times into one node, since they also check that
 * nothing is carried over from one parse to the next.
 */
#include "jsondoc.h"

#include <cctype>
#include <string>

#include "jsondoc_test_support.h"

using namespace std::string_literals;

namespace {

std::string NestedArrays(int depth)
{
    // A depth of 3 gives [[[]]], whose innermost array is empty.
    return std::string(depth, '[') + std::string(depth, ']');
}

std::string NestedObjects(int depth)
{
    std::string text;
    for (int i = 1; i < depth; ++i) {
        text += R"({"a":)";
    }
    // The innermost {} is one level itself, so the loop opens depth - 1 objects: a depth of 3
    // gives {"a":{"a":{}}}. The depth must be at least 1, because depth - 1 is used as a length.
    return text + "{}" + std::string(depth - 1, '}');
}

// ---- a root: only an object or an array is accepted

struct RootCase
{
    std::string Name, Input, Expected;
};

class RootParseTest : public testing::TestWithParam<RootCase>
{
};

TEST_P(RootParseTest, PrintsDocument)
{
    TJsonNode root;
    // Shows that Parse replaces the old content: "old" is in none of the expected texts.
    root.Add(nkNumber, "old", "1");
    root.Parse(GetParam().Input);
    EXPECT_EQ(root.GetValue(), GetParam().Expected);
}

const RootCase kRootAccepted[] = {
    {"EmptyArray", "[]", "[ ]"},
    {"EmptyObject", "{}", "{ }"},
    {"WhiteSpaceAfter", "[] ", "[ ]"},
    {"ControlBytesAreWhiteSpace", "\x01\t[\x1f 1\n,\r2\x0b]\x20", "[\n\t1,\n\t2\n]"},
    {"CommaBeforeClosingBracket", "[1,]", "[\n\t1\n]"},
    {"CommaBeforeClosingBrace", R"({"a":1,})", "{\n\t\"a\": 1\n}"},
    {"NumbersAsWritten", "[01, -0, 1.5e+3, 2E-2]", "[\n\t01,\n\t-0,\n\t1.5e+3,\n\t2E-2\n]"},
    {"StringLiteralAsWritten", R"(["a\u0041"])", "[\n\t\"a\\u0041\"\n]"},
    {"AnyEscapedByteKept", R"(["\x", "\v", "a\"b", "\\", "\/"])",
     "[\n"
     "\t\"\\x\",\n"
     "\t\"\\v\",\n"
     "\t\"a\\\"b\",\n"
     "\t\"\\\\\",\n"
     "\t\"\\/\"\n"
     "]"},
    {"RawTabAndControlByteInString", "[\"a\tb\x01\"]", "[\n\t\"a\tb\x01\"\n]"},
    {"RawHighBytesInString", "[\"\xC3\xA9\xFF\"]", "[\n\t\"\xC3\xA9\xFF\"\n]"},
    {"ZeroByteEndsText", "[1]\0[x"s, "[\n\t1\n]"},
    {"KeywordsAndNesting", R"({"t":true,"f":false,"n":null,"o":{"l":[[],{}]}})",
     "{\n"
     "\t\"t\": true,\n"
     "\t\"f\": false,\n"
     "\t\"n\": null,\n"
     "\t\"o\": {\n"
     "\t\t\"l\": [\n"
     "\t\t\t[ ],\n"
     "\t\t\t{ }\n"
     "\t\t]\n"
     "\t}\n"
     "}"},
    {"DuplicateNameLastValueWins", R"({"a":1,"a":2})", "{\n\t\"a\": 2\n}"},
    {"DuplicateNameKeepsFirstPosition", R"({"a":1,"b":2,"a":3})", "{\n\t\"a\": 3,\n\t\"b\": 2\n}"},
    {"DuplicateNameReplacesContainer", R"({"a":{"x":1},"a":[2]})", "{\n\t\"a\": [\n\t\t2\n\t]\n}"},
    {"EmptyMemberName", R"({"":1})", "{\n\t\"\": 1\n}"},
    {"MemberNameDecoded", R"({"a\u0041":1})", "{\n\t\"aA\": 1\n}"},
    {"MemberNameWithZeroCode", R"({"a\u0000b":1})", "{\n\t\"a\\u0000b\": 1\n}"},
    {"MemberNameWithVerticalTab", R"({"\v":1})", "{\n\t\"\\u000B\": 1\n}"},
    // One member for every name written alike, however it was spelled: a byte of a single-byte
    // code page and its UTF-8 character, an escaped surrogate pair and its 4-byte character.
    {"NamesWrittenAlikeAreOneMember", "{\"caf\xE9\":1,\"b\":2,\"caf\xC3\xA9\":3}",
     "{\n\t\"caf\xC3\xA9\": 3,\n\t\"b\": 2\n}"},
    {"FuzzedNamesWrittenAlike",
     "{\"t\x87\x8f\x9a\x99\x9e\xee\x93\x82\":\"\",\"t\x87\x8f\x9a\x99\xc5\xbe\xee\x93\x82\":[]}",
     "{\n\t\"t\xE2\x80\xA1\xC2\x8F\xC5\xA1\xE2\x84\xA2\xC5\xBE\xEE\x93\x82\": [ ]\n}"},
    {"SurrogatePairInNameIsOneCharacter", R"({"\ud83d\ude00":1})", "{\n\t\"\xF0\x9F\x98\x80\": 1\n}"},
    {"SurrogatePairAndItsCharacterAreOneMember", "{\"\\ud83d\\ude00\":1,\"\xF0\x9F\x98\x80\":2}",
     "{\n\t\"\xF0\x9F\x98\x80\": 2\n}"},
    {"LoneSurrogateInNameWrittenByItsBytes", R"({"\ud83d":1})", "{\n\t\"\xC3\xAD\xC2\xA0\xC2\xBD\": 1\n}"},
    {"SurrogatePairInValueKeptAsWritten", R"(["\ud83d\ude00"])", "[\n\t\"\\ud83d\\ude00\"\n]"},
};
INSTANTIATE_TEST_SUITE_P(Accepted, RootParseTest, testing::ValuesIn(kRootAccepted), RowName());

struct RootFailureCase
{
    // Expected is what the root prints after the failure.
    std::string Name, Input, Message, Expected;
};

class RootParseFailureTest : public testing::TestWithParam<RootFailureCase>
{
};

TEST_P(RootParseFailureTest, RaisesAndLeavesRootEmpty)
{
    TJsonNode root;
    // A failed parse doesn't bring the old content back, so this member has to be missing from the
    // printed text.
    root.Add(nkNumber, "old", "1");
    EXPECT_THAT([&] { root.Parse(GetParam().Input); }, ThrowsWith<EJsonException>(GetParam().Message));
    EXPECT_EQ(root.GetValue(), GetParam().Expected);
}

// These two have to stand above the tables. The rows copy them during static initialization, which
// runs from top to bottom within a file.
const std::string kRoot{SRootNodeKind};
const std::string kParsing{SParsingError};

// Refused by the first token: the members are gone, the kind stays.
const RootFailureCase kRootRefused[] = {
    // clang-format off
    {"Empty", "", kRoot, "{ }"},
    {"WhiteSpaceOnly", "   ", kRoot, "{ }"},
    {"String", R"("a")", kRoot, "{ }"},
    {"Number", "1", kRoot, "{ }"},
    {"Null", "null", kRoot, "{ }"},
    {"NoToken", "x", kRoot, "{ }"},
    {"CloseBracket", "]", kRoot, "{ }"},
    {"ZeroByteFirst", "\0[]"s, kRoot, "{ }"},
    // clang-format on
};
// Failures after "[": an empty array whatever was read.
const RootFailureCase kArrayFailures[] = {
    {"TextAfterArray", "[]x", kParsing, "[ ]"},
    {"SecondArray", "[] []", kParsing, "[ ]"},
    {"LeadingComma", "[,1]", kParsing, "[ ]"},
    {"DoubleComma", "[1,,2]", kParsing, "[ ]"},
    {"MissingComma", "[1 2]", kParsing, "[ ]"},
    {"ColonInArray", "[1:2]", kParsing, "[ ]"},
    {"BraceClosesArray", "[}", kParsing, "[ ]"},
    {"ExtraCloseBracket", "[1]]", kParsing, "[ ]"},
    {"EndInsideReleasesElements", R"([1,[2,3],{"a":1})", kParsing, "[ ]"},
    {"PlusSign", "[+1]", kParsing, "[ ]"},
    {"BareFraction", "[.5]", kParsing, "[ ]"},
    {"MissingFractionDigit", "[1.]", kParsing, "[ ]"},
    {"MissingExponentDigit", "[1e]", kParsing, "[ ]"},
    {"MissingSignedExponentDigit", "[1e+]", kParsing, "[ ]"},
    {"BareMinus", "[-]", kParsing, "[ ]"},
    {"HexNumber", "[0x10]", kParsing, "[ ]"},
    {"RawLineFeedInString", "[\"a\nb\"]", kParsing, "[ ]"},
    {"RawCarriageReturnInString", "[\"a\rb\"]", kParsing, "[ ]"},
    {"BackslashBeforeRawTab", "[\"a\\\tb\"]", kParsing, "[ ]"},
    {"ShortUnicodeEscape", R"(["\u12"])", kParsing, "[ ]"},
    {"BadUnicodeDigit", R"(["\u12G4"])", kParsing, "[ ]"},
    {"UnterminatedString", R"(["abc)", kParsing, "[ ]"},
    {"ZeroByteInString", "[\"a\0b\"]"s, kParsing, "[ ]"},
    {"NullFollowedByLetter", "[nullx]", kParsing, "[ ]"},
    {"TrueWithExtraLetter", "[truee]", kParsing, "[ ]"},
    {"CapitalisedTrue", "[True]", kParsing, "[ ]"},
    {"TruncatedNull", "[nul]", kParsing, "[ ]"},
};
// Failures after "{": an empty object.
const RootFailureCase kObjectFailures[] = {
    {"OnlyComma", "{,}", kParsing, "{ }"},
    {"MissingCommaBetweenMembers", R"({"a":1 "b":2})", kParsing, "{ }"},
    {"NumberAsName", "{1:2}", kParsing, "{ }"},
    {"SingleQuotedName", "{'a':1}", kParsing, "{ }"},
    {"MissingColon", R"({"a" 1})", kParsing, "{ }"},
    {"MissingValue", R"({"a":})", kParsing, "{ }"},
    {"EndAfterName", R"({"a")", kParsing, "{ }"},
    {"EndAfterColon", R"({"a":)", kParsing, "{ }"},
    {"BracketClosesObject", R"({"a":1])", kParsing, "{ }"},
    {"TextAfterObject", R"({"a":1}})", kParsing, "{ }"},
    {"EndInsideNestedObject", R"({"a":1,"b":{"c":2)", kParsing, "{ }"},
};
// The three tables share one test and differ in how far the parser gets. That decides the message
// and whether the root ends as an object or an array.
INSTANTIATE_TEST_SUITE_P(Refused, RootParseFailureTest, testing::ValuesIn(kRootRefused), RowName());
INSTANTIATE_TEST_SUITE_P(InArray, RootParseFailureTest, testing::ValuesIn(kArrayFailures), RowName());
INSTANTIATE_TEST_SUITE_P(InObject, RootParseFailureTest, testing::ValuesIn(kObjectFailures), RowName());

// A plain TEST has no parameter, so GetParam can't be used here. It starts from an array because
// the table rows start from an object and can't show that the old kind is kept.
TEST(RootParseFailureTest, RefusedArrayRootStaysArray)
{
    TJsonNode root;
    root.GetAsArray()->Add(nkNumber, "", "1");
    EXPECT_THAT([&] { root.Parse("1"); }, ThrowsWith<EJsonException>(SRootNodeKind));
    EXPECT_EQ(root.Kind(), nkArray);
    EXPECT_EQ(root.GetValue(), "[ ]");
}

TEST(RootParseFailureTest, KindFollowsFirstToken)
{
    TJsonNode root;
    root.GetAsArray()->Add(nkNumber, "", "1");
    // The opening brace has already turned the array into an object when the x stops the parse.
    // The new kind stays, and the member "a" that was read is released.
    EXPECT_THAT([&] { root.Parse(R"({"a":1 x)"); }, ThrowsWith<EJsonException>(SParsingError));
    EXPECT_EQ(root.Kind(), nkObject);
    EXPECT_EQ(root.GetValue(), "{ }");
}

// ---- a node with a parent: any value is accepted

struct MemberCase
{
    std::string Name, Input;
    TJsonNodeKind Kind;
    std::string Expected; // GetValue of the member
};

// The member "m" holds {"x": 1} between two siblings before each parse.
class MemberParseTest : public testing::TestWithParam<MemberCase>
{
protected:
    MemberParseTest()
    {
        FRoot.Force("before")->SetAsBoolean(true);
        FMember = FRoot.Force("m");
        // Gives the member a child, so each row also shows whether the old content was released.
        FMember->Force("x")->SetAsNumber(1);
        FRoot.Force("after")->SetAsBoolean(false);
    }

    void ExpectMember()
    {
        EXPECT_EQ(FMember->Kind(), GetParam().Kind);
        // For a container GetValue includes the member's name, as in "m": [ ]. For a value it is
        // the bare text, as in 1.
        EXPECT_EQ(FMember->GetValue(), GetParam().Expected);
        EXPECT_EQ(FRoot.Count(), 3u);
        // Parse must reuse the node, because callers may hold a pointer to it.
        EXPECT_EQ(FRoot.Child("m"), FMember);
    }

    // Owns the whole tree, so FMember is valid as long as this root lives. gtest makes a new
    // fixture for each row.
    TJsonNode FRoot;
    TJsonNode* FMember = nullptr;
};

// A name of its own lets the failure rows run another test body on the same tree with the same
// final check.
class MemberParseFailureTest : public MemberParseTest
{
};

TEST_P(MemberParseTest, HoldsValue)
{
    FMember->Parse(GetParam().Input);
    ExpectMember();
}

TEST_P(MemberParseFailureTest, RaisesAndKeepsWhatWasRead)
{
    // The message is SParsingError even when the first token is refused. A root answers that case
    // with SRootNodeKind.
    EXPECT_THAT([&] { FMember->Parse(GetParam().Input); }, ThrowsWith<EJsonException>(SParsingError));
    ExpectMember();
}

// Unlike a root, a member may become a plain value. A zero byte ends the text here too, so the x
// after it is not an error.
const MemberCase kMemberAccepted[] = {
    {"Number", "1", nkNumber, "1"},
    {"NumberAsWritten", "-0012.50E+03", nkNumber, "-0012.50E+03"},
    {"String", R"("a\u0041")", nkString, R"("a\u0041")"},
    {"True", "true", nkBool, "true"},
    {"False", "false", nkBool, "false"},
    {"Null", "null", nkNull, "null"},
    {"EmptyArrayReplacesMembers", "[]", nkArray, "\"m\": [ ]"},
    {"Object", R"({"b":[1,{}]})", nkObject, "\"m\": {\n\t\"b\": [\n\t\t1,\n\t\t{ }\n\t]\n}"},
    {"WhiteSpaceAround", " \t\r\n1 \n", nkNumber, "1"},
    {"ZeroByteEndsText", "2\0x"s, nkNumber, "2"},
};
INSTANTIATE_TEST_SUITE_P(Accepted, MemberParseTest, testing::ValuesIn(kMemberAccepted), RowName());

// In the last group the open containers keep what was complete. "[1,[2," leaves 1 and an inner
// array holding 2. With "b":1. the number fails before the member is added, so just "a" remains.
// The group before it differs: once the value is closed, text after it empties the container but
// keeps its kind.
const MemberCase kMemberFailures[] = {
    // The first token is no value: children released, kind kept.
    {"Empty", "", nkObject, "\"m\": { }"},
    {"WhiteSpaceOnly", "  ", nkObject, "\"m\": { }"},
    {"CloseBrace", "}", nkObject, "\"m\": { }"},
    {"Comma", ",", nkObject, "\"m\": { }"},
    {"NoToken", "x", nkObject, "\"m\": { }"},
    {"CapitalisedTrue", "True", nkObject, "\"m\": { }"},
    // A whole value followed by more text: the value stays, its children go.
    {"NumberThenNumber", "1 2", nkNumber, "1"},
    {"StringThenText", R"("a" x)", nkString, R"("a")"},
    {"NullThenLetter", "nullx", nkNull, "null"},
    {"ArrayThenNumber", "[1] 2", nkArray, "\"m\": [ ]"},
    {"ObjectThenObject", R"({"a":1} {})", nkObject, "\"m\": { }"},
    // A failure inside: what was read stays.
    {"EndInsideArray", "[1,2", nkArray, "\"m\": [\n\t1,\n\t2\n]"},
    {"EndInsideObject", R"({"a":1,"b":)", nkObject, "\"m\": {\n\t\"a\": 1\n}"},
    {"BadNumberInObject", R"({"a":1,"b":1.})", nkObject, "\"m\": {\n\t\"a\": 1\n}"},
    {"EndInsideNestedArray", "[1,[2,", nkArray, "\"m\": [\n\t1,\n\t[\n\t\t2\n\t]\n]"},
};
INSTANTIATE_TEST_SUITE_P(Failures, MemberParseFailureTest, testing::ValuesIn(kMemberFailures), RowName());

TEST(MemberParseTest, ValueMemberKeepsValueWhenFirstTokenFails)
{
    TJsonNode root;
    TJsonNode* n = root.Add(nkNumber, "n", "5");
    // A number has no children to release, so a refused first token leaves it as it was. The three
    // texts run on the same node, each starting from the unchanged 5.
    for (const char* text : {"", "}", "x"}) {
        EXPECT_THAT([&] { n->Parse(text); }, ThrowsWith<EJsonException>(SParsingError)) << '"' << text << '"';
        EXPECT_EQ(n->Kind(), nkNumber);
        EXPECT_EQ(n->GetValue(), "5");
    }
}

// ---- nesting limit

TEST(NestingTest, ThousandLevelsAccepted)
{
    TJsonNode root;
    root.Parse(NestedArrays(1000));
    const TJsonNode* node = &root;
    for (int level = 1; level < 1000; ++level) {
        // ASSERT stops the test here if a level is missing, so that the next round doesn't follow
        // a null pointer. The root is level 1, and 999 steps reach the empty array at level 1000.
        ASSERT_EQ(node->Count(), 1u) << "level " << level;
        node = node->Child("0");
    }
    EXPECT_EQ(node->Kind(), nkArray);
    EXPECT_EQ(node->Count(), 0u);

    // Objects count towards the limit just as arrays do. This parse also has to release the
    // thousand levels left by the first.
    root.Parse(NestedObjects(1000));
    EXPECT_EQ(root.Kind(), nkObject);
}

TEST(NestingTest, ThousandAndOneLevelsRefused)
{
    TJsonNode root;
    // One level more than the limit. The levels already built are released, so the root prints as
    // empty.
    EXPECT_THAT([&] { root.Parse(NestedArrays(1001)); }, ThrowsWith<EJsonException>(SParsingError));
    EXPECT_EQ(root.GetValue(), "[ ]");
    EXPECT_THAT([&] { root.Parse(NestedObjects(1001)); }, ThrowsWith<EJsonException>(SParsingError));
    EXPECT_EQ(root.GetValue(), "{ }");
}

// The depth counter starts again from zero after every parse, failed or not.
TEST(NestingTest, CounterResetAfterEveryParse)
{
    TJsonNode root;
    root.Parse(NestedArrays(1000));
    // Would be refused if the first thousand levels were still counted.
    root.Parse(NestedArrays(1000));

    // Fails with 500 arrays open. If they stayed counted, the next thousand would pass the limit.
    EXPECT_THROW(root.Parse(std::string(500, '[') + "x"), EJsonException);
    EXPECT_NO_THROW(root.Parse(NestedArrays(1000)));

    // Fails at the limit itself, which is another way out of the parser, and the counter has to be
    // reset there too.
    EXPECT_THROW(root.Parse(NestedArrays(1001)), EJsonException);
    EXPECT_NO_THROW(root.Parse(NestedObjects(1000)));
}

TEST(NestingTest, CounterResetAfterMemberFailure)
{
    TJsonNode root;
    TJsonNode* m = root.Force("m");
    // The missing comma stops the parse 500 levels deep. A member keeps what was read, but those
    // levels must not count in the next parse.
    EXPECT_THROW(m->Parse(std::string(500, '[') + "1 2"), EJsonException);
    // Depth is counted from the node being parsed: "m" already lies below the root and still takes
    // the full thousand levels.
    EXPECT_NO_THROW(m->Parse(NestedArrays(1000)));
    EXPECT_THROW(m->Parse(NestedArrays(1001)), EJsonException);
    EXPECT_NO_THROW(m->Parse(NestedArrays(1000)));
}

// ---- member names

struct DecodeCase
{
    // Literal includes its quotes, as the decoder expects them.
    std::string Name, Literal, Expected;
};

class MemberNameTest : public testing::TestWithParam<DecodeCase>
{
};

TEST_P(MemberNameTest, DecodedAlikeByDecoderAndParser)
{
    // The same literal goes through the decoder alone and then through the parser as a name, and
    // both must give the same bytes.
    EXPECT_EQ(JsonStringDecode(GetParam().Literal), GetParam().Expected);

    TJsonNode root;
    root.Parse("{" + GetParam().Literal + ":1}");
    ASSERT_EQ(root.Count(), 1u);
    const TJsonNode* member = root.Child(GetParam().Expected);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->Name(), GetParam().Expected);
}

// Rows here must decode to valid UTF-8, because the tree changes other bytes and Name would then
// differ from Expected. For a pair, D83D and DE00 give 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600,
// which is F0 9F 98 80. FormBoundaries takes the codes on both sides of each change in length: 7F
// is the last with one byte, 7FF the last with two. A backslash before a byte with no special
// meaning gives that byte, so \x is x.
const DecodeCase kNames[] = {
    {"Plain", R"("abc")", "abc"},
    {"Empty", R"("")", ""},
    {"UnicodeAscii", R"("a\u0041")", "aA"},
    {"TwoByteForm", R"("\u00e9")", "\xC3\xA9"},
    {"UpperHexDigits", R"("\u00E9")", "\xC3\xA9"},
    {"ThreeByteForm", R"("\u20ac")", "\xE2\x82\xAC"},
    {"SurrogatePairGivesOneCharacter", R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
    {"SurrogatePairUpperHexBetweenText", R"("a\uD83D\uDE00b")",
     "a\xF0\x9F\x98\x80"
     "b"},
    {"SurrogatePairEnds", R"("\ud800\udc00\udbff\udfff")", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
    {"FormBoundaries", R"("\u007f\u0080\u07ff\u0800\uffff")", "\x7f\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
    {"ZeroCode", R"("a\u0000b")", "a\0b"s},
    {"ShortEscapes", R"("\b\f\n\r\t\v")", "\b\f\n\r\t\v"},
    {"OtherEscapesGiveTheByte", R"("\"\\\/\x\'")", "\"\\/x'"},
    {"RawBytesCopied", "\"a\tb\xC3\xA9\"", "a\tb\xC3\xA9"},
};
INSTANTIATE_TEST_SUITE_P(Names, MemberNameTest, testing::ValuesIn(kNames), RowName());

class JsonStringDecodeTest : public testing::TestWithParam<DecodeCase>
{
};

TEST_P(JsonStringDecodeTest, Decodes)
{
    EXPECT_EQ(JsonStringDecode(GetParam().Literal), GetParam().Expected);
}

// A broken literal gives an empty string, not the part read so far and not an exception, so the
// result looks the same as for an empty literal. Text after the closing quote is ignored, which is
// why the last row gives ab.
const DecodeCase kIncomplete[] = {
    {"NoOpeningQuote", "abc\"", ""},
    {"NoClosingQuote", "\"abc", ""},
    {"ZeroBeforeClosingQuote", "\"a\0b\""s, ""},
    {"ZeroAfterBackslash", "\"a\\\0\""s, ""},
    {"ShortUnicodeEscape", R"("a\u12")", ""},
    {"BadUnicodeDigit", R"("a\u12G4")", ""},
    {"StopsAtClosingQuote", R"("ab"cd")", "ab"},
};
INSTANTIATE_TEST_SUITE_P(Incomplete, JsonStringDecodeTest, testing::ValuesIn(kIncomplete), RowName());

// A surrogate escape that is not the high half directly followed by the escape of a low half stays
// a 3-byte form of its own (which the tree then holds as its Windows-1252 reading, as it writes it).
const DecodeCase kLoneSurrogates[] = {
    {"LoneHigh", R"("\ud83d")", "\xED\xA0\xBD"},
    {"LoneLow", R"("\ude00")", "\xED\xB8\x80"},
    {"LowBeforeHigh", R"("\ude00\ud83d")", "\xED\xB8\x80\xED\xA0\xBD"},
    {"HighBeforeOtherEscape", R"("\ud83d\u0041\ud83d\n")",
     "\xED\xA0\xBD"
     "A\xED\xA0\xBD\n"},
    {"HighBeforeRawLowBytes", "\"\\ud83d\xED\xB8\x80\"", "\xED\xA0\xBD\xED\xB8\x80"},
    {"TwoHighsThenLow", R"("\ud83d\ud83d\ude00")", "\xED\xA0\xBD\xF0\x9F\x98\x80"},
};
// These go through the decoder alone, because the tree would hold such a name in another form: ED
// A0 BD becomes C3 AD C2 A0 C2 BD. In the last row the first high half stays alone and the second
// one pairs with the low half.
INSTANTIATE_TEST_SUITE_P(LoneSurrogates, JsonStringDecodeTest, testing::ValuesIn(kLoneSurrogates), RowName());

TEST(HexToByteTest, EveryDigit)
{
    const std::string digits = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(HexToByte(digits[i]), i) << digits[i];
        // toupper leaves 0 to 9 unchanged, so this adds the capitals A to F. The cast is there
        // because toupper returns an int.
        EXPECT_EQ(HexToByte(static_cast<char>(std::toupper(digits[i]))), i) << digits[i];
    }
}

// ---- tokenizer

struct TokenCase
{
    std::string Name, Input;
    // What NextToken returns. It is false both at the end of the text and on an error, and Kind
    // tells the two apart.
    bool Read;
    TJsonTokenKind Kind;
    std::string Value; // checked for tokens read
    int Consumed;      // bytes the cursor moves; -1 where that is left open
};

class NextTokenTest : public testing::TestWithParam<TokenCase>
{
};

TEST_P(NextTokenTest, ReadsToken)
{
    const TokenCase& c = GetParam();
    // NextToken moves this pointer itself, and the distance from the start is checked below.
    const char* cursor = c.Input.data();
    TJsonToken token;
    EXPECT_EQ(NextToken(cursor, c.Input.data() + c.Input.size(), token), c.Read);
    // Checked without regard to the return value, since Kind is also set when no token was read.
    EXPECT_EQ(token.Kind, c.Kind);
    if (c.Read) {
        EXPECT_EQ(token.Value(), c.Value);
    }
    if (c.Consumed >= 0) {
        // White space before the token is included: " {x" moves the cursor by 2.
        EXPECT_EQ(cursor - c.Input.data(), c.Consumed);
    }
}

// A keyword is taken without a look at the next byte: "nullx" gives null and leaves the x for the
// next call, which fails on it. That is how Parse comes to refuse such text. When the first byte
// can't start a token, or a keyword is cut short, the cursor stays where it was. For a bad string
// or number its position is left open.
const TokenCase kTokens[] = {
    {"Empty", "", false, tkEnd, "", 0},
    {"WhiteSpaceOnly", " \x01\x1f", false, tkEnd, "", -1},
    {"ObjectOpen", " {x", true, tkObjectOpen, "{", 2},
    {"ObjectClose", "}", true, tkObjectClose, "}", 1},
    {"ArrayOpen", "[", true, tkArrayOpen, "[", 1},
    {"ArrayClose", "]]", true, tkArrayClose, "]", 1},
    {"Colon", ":", true, tkColon, ":", 1},
    {"Comma", "\n,", true, tkComma, ",", 2},
    {"NullBeforeLetter", "nullx", true, tkNull, "null", 4},
    {"False", "false,", true, tkFalse, "false", 5},
    {"True", "true]", true, tkTrue, "true", 4},
    {"StringWithEscapedQuote", "\"a\\\"b\" ,", true, tkString, "\"a\\\"b\"", 6},
    {"StringWithUnicodeEscape", R"("\u00e9")", true, tkString, R"("\u00e9")", 8},
    {"StringWithRawTab", "\"a\tb\"", true, tkString, "\"a\tb\"", 5},
    {"Number", "-12.5e+3,", true, tkNumber, "-12.5e+3", 8},
    {"LeadingZeros", "007]", true, tkNumber, "007", 3},
    {"StringWithRawLineFeed", "\"a\nb\"", false, tkError, "", -1},
    {"StringShortUnicode", R"("\u12")", false, tkError, "", -1},
    {"NumberMissingFraction", "1.", false, tkError, "", -1},
    {"PlusSign", "+1", false, tkError, "", 0},
    {"Letter", "x", false, tkError, "", 0},
    {"TruncatedKeyword", "nu", false, tkError, "", 0},
};
INSTANTIATE_TEST_SUITE_P(Tokens, NextTokenTest, testing::ValuesIn(kTokens), RowName());

} // namespace
