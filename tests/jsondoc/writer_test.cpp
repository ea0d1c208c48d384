// The writer of the text form, told what comes: the layout of every kind of container and value,
// with an indent, and a text taken up again where it stood.

#include "jsonwriter.h"

#include <functional>
#include <string>

#include "jsondoc.h"
#include "jsondoc_test_support.h"

namespace {

using TWriter = TJsonTextWriter<TJsonStringSink>;

struct WriterCase
{
    std::string Name;
    std::string Indent;
    std::function<void(TWriter&)> Write;
    std::string Expected;
};

class JsonWriterTest : public testing::TestWithParam<WriterCase>
{
};

TEST_P(JsonWriterTest, LaysOutTheText)
{
    std::string text;
    TJsonStringSink sink(text);
    TWriter writer(sink, GetParam().Indent);
    GetParam().Write(writer);
    EXPECT_EQ(text, GetParam().Expected);
}

const WriterCase kWriterCases[] = {
    {"EmptyObject", "",
     [](TWriter& w) {
         w.BeginObject();
         w.EndObject();
     },
     "{ }"},
    {"EmptyArrayAsMember", "",
     [](TWriter& w) {
         w.BeginObject();
         w.PlainName("a");
         w.BeginArray();
         w.EndArray();
         w.EndObject();
     },
     "{\n\t\"a\": [ ]\n}"},
    {"NestedWithCommas", "",
     [](TWriter& w) {
         w.BeginObject();
         w.PlainName("list");
         w.BeginArray();
         w.Value("1");
         w.BeginObject();
         w.PlainName("x");
         w.Value("null");
         w.PlainName("y");
         w.String("two");
         w.EndObject();
         w.BeginArray();
         w.EndArray();
         w.EndArray();
         w.PlainName("on");
         w.Value("true");
         w.EndObject();
     },
     "{\n\t\"list\": [\n\t\t1,\n\t\t{\n\t\t\t\"x\": null,\n\t\t\t\"y\": \"two\"\n\t\t},\n\t\t[ ]\n\t],\n\t\"on\": "
     "true\n}"},
    // Names and raw texts become literals: escapes, valid UTF-8 kept, a byte that is no UTF-8 as
    // its Windows-1252 character.
    {"LiteralsOfRawTexts", "",
     [](TWriter& w) {
         w.BeginArray();
         w.String("a\"b\\c\n\x01");
         w.String("Caf\xC3\xA9 Caf\xE9 \x80");
         w.BeginObject();
         w.Name("t\tab");
         w.Value("0");
         w.EndObject();
         w.EndArray();
     },
     "[\n\t\"a\\\"b\\\\c\\n\\u0001\",\n\t\"Caf\xC3\xA9 Caf\xC3\xA9 \xE2\x82\xAC\",\n\t{\n\t\t\"t\\tab\": 0\n\t}\n]"},
    {"IndentBeforeEveryLine", "  ",
     [](TWriter& w) {
         w.BeginObject();
         w.PlainName("a");
         w.BeginArray();
         w.Value("1");
         w.EndArray();
         w.EndObject();
     },
     "  {\n  \t\"a\": [\n  \t\t1\n  \t]\n  }"},
    {"NamedValueAlone", "\t",
     [](TWriter& w) {
         w.Name("k");
         w.Value("false");
     },
     "\t\"k\": false"},
};
INSTANTIATE_TEST_SUITE_P(Layouts, JsonWriterTest, testing::ValuesIn(kWriterCases), RowName());

// A piece written by a second writer from the place where the first stood gives the bytes the
// first would have written there, first member or later one.
TEST(JsonWriterTest, TakesUpATextWhereItStood)
{
    for (const bool afterAMember : {false, true}) {
        std::string whole;
        TJsonStringSink wholeSink(whole);
        TWriter first(wholeSink);
        first.BeginObject();
        if (afterAMember) {
            first.PlainName("before");
            first.Value("1");
        }
        const TWriter::TPlace place = first.Place();
        const std::size_t at = whole.size();
        const auto members = [](TWriter& w) {
            w.PlainName("a");
            w.BeginArray();
            w.EndArray();
            w.PlainName("b");
            w.String("x");
        };
        members(first);
        const std::string expected = whole.substr(at);

        std::string piece;
        TJsonStringSink pieceSink(piece);
        TWriter second(pieceSink, place);
        members(second);
        EXPECT_EQ(piece, expected) << afterAMember;
    }
}

// A stencil's record with values in its holes is what the writer writes of the same record, as the
// first element of an array and as a later one, with values that need escapes; the writer goes on
// after it as after a record of its own.
TEST(JsonStencilTest, GivesTheWritersRecord)
{
    const auto record = [](auto& w, auto&& value) {
        w.BeginObject();
        w.PlainName("fixed");
        w.Value("1");
        w.PlainName("a");
        value(0);
        w.PlainName("empty");
        w.BeginArray();
        w.EndArray();
        w.PlainName("b");
        value(1);
        w.EndObject();
    };
    const std::string_view rows[][2] = {{"x", "y"}, {"tab\there", "caf\xE9 \"q\" \xC3\xA9"}, {"", "\x01"}};

    std::string expected;
    TJsonStringSink expectedSink(expected);
    TWriter writer(expectedSink);
    std::string text;
    TJsonStringSink sink(text);
    TWriter stencilWriter(sink);
    writer.BeginArray();
    stencilWriter.BeginArray();
    for (const auto& values : rows) {
        record(writer, [&](int i) { writer.String(values[i]); });
        const TJsonStencil stencil(stencilWriter.Place(), [&](auto& w, auto hole) { record(w, [&](int) { hole(); }); });
        ASSERT_EQ(stencil.Holes(), 2U);
        stencil.WriteTo(sink, values);
        stencilWriter.GoOnAt(stencil.After());
    }
    writer.EndArray();
    stencilWriter.EndArray();
    EXPECT_EQ(text, expected);
}

// The text form of a tree is the writer's: a parsed document comes back as the writer lays it out.
TEST(JsonWriterTest, TreesTextIsTheWritersText)
{
    TJsonNode root;
    root.Parse(R"({"a": [1, {}, []], "b\u0001": {"c": "d"}})");
    std::string text;
    TJsonStringSink sink(text);
    TWriter w(sink);
    w.BeginObject();
    w.PlainName("a");
    w.BeginArray();
    w.Value("1");
    w.BeginObject();
    w.EndObject();
    w.BeginArray();
    w.EndArray();
    w.EndArray();
    w.Name("b\x01");
    w.BeginObject();
    w.PlainName("c");
    w.Value("\"d\"");
    w.EndObject();
    w.EndObject();
    EXPECT_EQ(root.GetValue(), text);
}

} // namespace
