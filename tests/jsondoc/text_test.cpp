/*
 * Pins down the text form byte by byte: how JsonStringEncode turns raw bytes into a quoted
 * literal, and how a tree is laid out, whole, from one of its nodes or from a given indent. Tables
 * hold the rows for two parameterised tests; in the layout rows a function builds the tree on a
 * fresh root. The plain tests cover what does not fit a row, such as several nodes of one tree.
 */
#include "jsondoc.h"

#include <functional>
#include <string>

#include "jsondoc_test_support.h"

using namespace std::string_literals;

namespace {

struct EncodeCase
{
    std::string Name, Input, Expected;
};

class JsonStringEncodeTest : public testing::TestWithParam<EncodeCase>
{
};

TEST_P(JsonStringEncodeTest, ProducesLiteral)
{
    EXPECT_EQ(JsonStringEncode(GetParam().Input), GetParam().Expected);
}

const EncodeCase kControlBytes[] = {
    {"Backspace", "\b", R"("\b")"},
    {"Tab", "\t", R"("\t")"},
    {"LineFeed", "\n", R"("\n")"},
    {"VerticalTabAsUnicodeEscape", "\v", R"("\u000B")"}, // "\v" is no JSON escape
    {"FormFeed", "\f", R"("\f")"},
    {"CarriageReturn", "\r", R"("\r")"},
    {"StartOfHeading", "\x01", R"("\u0001")"},
    {"Bell", "\x07", R"("\u0007")"},
    {"ShiftOut", "\x0e", R"("\u000E")"},
    {"SubstituteUpperHex", "\x1a", R"("\u001A")"},
    {"UnitSeparatorUpperHex", "\x1f", R"("\u001F")"},
    {"Mixed", "a\tb\x1fZ\r\n", R"("a\tb\u001FZ\r\n")"},
};
// Only the quote and the backslash are escaped here. The last row is no raw string because \x7f
// has to become the byte itself.
const EncodeCase kEscapedPrintables[] = {
    {"Quote", "a\"b", R"("a\"b")"},
    {"Backslash", "a\\b", R"("a\\b")"},
    {"SlashUnchanged", "a/b", R"("a/b")"},
    {"SpaceAndDeleteUnchanged", " \x7f", "\" \x7f\""},
};
// C3 A9 is valid UTF-8 and stays; 0x80 and 0xFF belong to no sequence and are read as
// Windows-1252, giving E2 82 AC and C3 BF. The s suffix keeps zero bytes that would otherwise end
// the input.
const EncodeCase kEdges[] = {
    {"Empty", "", R"("")"},
    {"Plain", "abc", R"("abc")"},
    {"ValidUtf8KeptLoneHighBytesMapped", "\xC3\xA9\x80\xFF", "\"\xC3\xA9\xE2\x82\xAC\xC3\xBF\""},
    {"ZeroByteKeepsTheRest", "a\0b"s, R"("a\u0000b")"},
    {"ZeroByteOnly", "\0"s, R"("\u0000")"},
    {"ZeroBytesAtBothEnds", "\0x\0"s, R"("\u0000x\u0000")"},
};
INSTANTIATE_TEST_SUITE_P(ControlBytes, JsonStringEncodeTest, testing::ValuesIn(kControlBytes), RowName());
INSTANTIATE_TEST_SUITE_P(Printables, JsonStringEncodeTest, testing::ValuesIn(kEscapedPrintables), RowName());
INSTANTIATE_TEST_SUITE_P(Edges, JsonStringEncodeTest, testing::ValuesIn(kEdges), RowName());

// Every ASCII byte, zero included, survives encoding and decoding, and the literal is one string
// token.
TEST(JsonStringEncodeTest, EveryByteDecodesBack)
{
    std::string all;
    // Stops at 127 because a lone higher byte does not come back: 0x80 is written as the three
    // bytes E2 82 AC.
    for (int b = 0; b < 128; ++b) {
        all += static_cast<char>(b);
    }
    const std::string literal = JsonStringEncode(all);
    EXPECT_EQ(JsonStringDecode(literal), all);

    const char* cursor = literal.data();
    TJsonToken token;
    // NextToken moves the cursor past the token; ending exactly at the literal's end shows that no
    // quote inside closed it early.
    ASSERT_TRUE(NextToken(cursor, literal.data() + literal.size(), token));
    EXPECT_EQ(token.Kind, tkString);
    EXPECT_EQ(cursor, literal.data() + literal.size());
}

// A tree built from a fresh root and the whole text form it must print.
struct FormCase
{
    std::string Name;
    std::function<void(TJsonNode&)> Build;
    std::string Expected;
};

class TextFormTest : public testing::TestWithParam<FormCase>
{
};

TEST_P(TextFormTest, GetValueOfRoot)
{
    TJsonNode root;
    GetParam().Build(root);
    EXPECT_EQ(root.GetValue(), GetParam().Expected);
    const TJsonNode& asBase = root;
    EXPECT_EQ(asBase.ToString(), GetParam().Expected);
}

const FormCase kForms[] = {
    {"NewRoot", [](TJsonNode&) {}, "{ }"},
    {"EmptyArrayRoot", [](TJsonNode& r) { r.GetAsArray(); }, "[ ]"},
    {"OneMemberIsElevenBytes", [](TJsonNode& r) { r.Force("a")->SetAsNumber(1); },
     "{\n"
     "\t\"a\": 1\n"
     "}"},
    {"ArrayHoldingEmptyObject", [](TJsonNode& r) { r.Force("l")->Add(); },
     "{\n"
     "\t\"l\": [\n"
     "\t\t{ }\n"
     "\t]\n"
     "}"},
    {"ArrayRootOfArrays",
     [](TJsonNode& r) {
         // Turns the object root into an array first; on an object, Add with an empty name makes a
         // member with that name, as in EmptyName.
         r.GetAsArray();
         r.Add(nkArray, "", "")->Add(nkNumber, "", "1");
         r.Add(nkArray, "", "");
     },
     "[\n"
     "\t[\n"
     "\t\t1\n"
     "\t],\n"
     "\t[ ]\n"
     "]"},
    {"NamesAreEncoded", [](TJsonNode& r) { r.Add(nkNull, "q\"t\tv\v\\/\xC3\xA9\0z"s, ""); },
     "{\n"
     "\t\"q\\\"t\\tv\\u000B\\\\/\xC3\xA9\\u0000z\": null\n"
     "}"},
    {"EmptyName", [](TJsonNode& r) { r.Add(nkNumber, "", "1"); },
     "{\n"
     "\t\"\": 1\n"
     "}"},
    {"ValuesWrittenAsStored",
     [](TJsonNode& r) {
         r.Add(nkString, "s", R"("a\u0041\/")");
         r.Add(nkNumber, "n", "-01.50E+3");
     },
     "{\n"
     "\t\"s\": \"a\\u0041\\/\",\n"
     "\t\"n\": -01.50E+3\n"
     "}"},
    {"DeviceDocument",
     [](TJsonNode& r) {
         r.Force("deviceInstance")->SetAsString("4194302");
         r.Force("mac")->SetAsString("C0:A8:01:0A:BA:C0");
         r.Force("virtualVariables")->GetAsArray();
         TJsonNode* protocol = r.Force("protocol");
         protocol->Force("enabled")->SetAsBoolean(true);
         protocol->Force("timeout")->SetAsNumber(1);
         TJsonNode* vars = r.Force("variables");
         TJsonNode* v = vars->Add();
         v->Force("name")->SetAsString("Group 1 Level");
         TJsonNode* tags = v->Force("tags")->GetAsArray();
         // Add wants the literal with its quotes, whereas SetAsString takes raw text and does the
         // quoting and escaping, as for the scene name below.
         tags->Add(nkString, "", R"("a")");
         tags->Add(nkNull, "", "");
         vars->Add()->Force("name")->SetAsString("Scene \"2\"");
     },
     "{\n"
     "\t\"deviceInstance\": \"4194302\",\n"
     "\t\"mac\": \"C0:A8:01:0A:BA:C0\",\n"
     "\t\"virtualVariables\": [ ],\n"
     "\t\"protocol\": {\n"
     "\t\t\"enabled\": true,\n"
     "\t\t\"timeout\": 1\n"
     "\t},\n"
     "\t\"variables\": [\n"
     "\t\t{\n"
     "\t\t\t\"name\": \"Group 1 Level\",\n"
     "\t\t\t\"tags\": [\n"
     "\t\t\t\t\"a\",\n"
     "\t\t\t\tnull\n"
     "\t\t\t]\n"
     "\t\t},\n"
     "\t\t{\n"
     "\t\t\t\"name\": \"Scene \\\"2\\\"\"\n"
     "\t\t}\n"
     "\t]\n"
     "}"},
};
INSTANTIATE_TEST_SUITE_P(Documents, TextFormTest, testing::ValuesIn(kForms), RowName());

TEST(TextFormTest, OneMemberDocumentByteForByte)
{
    TJsonNode root;
    root.Force("a")->SetAsNumber(1);
    const std::string expected{'{', '\n', '\t', '"', 'a', '"', ':', ' ', '1', '\n', '}'};
    EXPECT_EQ(root.GetValue(), expected);
}

TEST(TextFormTest, GetValueOfMembersAndElements)
{
    TJsonNode root;
    TJsonNode* s = root.Add(nkString, "s", R"("x")");
    TJsonNode* o = root.Force("o");
    o->Force("k")->SetAsNumber(1);
    TJsonNode* l = root.Force("l");
    TJsonNode* e = l->Add();
    e->Force("k")->SetAsBoolean(true);

    // A string member gives its bare literal without its name, unlike the containers below.
    EXPECT_EQ(s->GetValue(), R"("x")");
    // The prefix is written whenever the parent is an object, so a member's text carries its name.
    EXPECT_EQ(o->GetValue(), "\"o\": {\n"
                             "\t\"k\": 1\n"
                             "}");
    // An element has no name. Indentation counts from the printed node, not the root, so the
    // closing brace stands at column 0 though the node sits two levels down.
    EXPECT_EQ(e->GetValue(), "{\n"
                             "\t\"k\": true\n"
                             "}");
    EXPECT_EQ(l->GetValue(), "\"l\": [\n"
                             "\t{\n"
                             "\t\t\"k\": true\n"
                             "\t}\n"
                             "]");
}

TEST(TextFormTest, FormatStartsAtGivenIndent)
{
    TJsonNode root;
    TJsonNode* a = root.Force("a");
    a->SetAsNumber(1);
    root.Force("b")->GetAsArray();

    // The given indent goes before every line, first and last included, and deeper levels add
    // their tabs after it.
    EXPECT_EQ(root.Format("\t\t"), "\t\t{\n"
                                   "\t\t\t\"a\": 1,\n"
                                   "\t\t\t\"b\": [ ]\n"
                                   "\t\t}");
    // Unlike GetValue() on the string member above, Format() writes a plain member's name too.
    EXPECT_EQ(a->Format("\t"), "\t\"a\": 1");
}

} // namespace
