// Reading EDE files: decoding, line breaking and field splitting.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "conversion_support.h"
#include "ede.h"
#include "jsondoc.h"

using namespace std::string_literals;
using testing::StartsWith;
using testing::StrEq;
using testing::ThrowsMessage;
using testsupport::RowName;
using testsupport::TempFolder;

namespace {

using testsupport::PrintTo;

// ---- Line breaking and decoding ----

struct LinesCase
{
    std::string Name;
    std::string Bytes;
    std::vector<std::string> Lines;
};

class EdeLinesTest : public testing::TestWithParam<LinesCase>
{
};

TEST_P(EdeLinesTest, SplitsDecodedTextIntoLines)
{
    EXPECT_EQ(SplitEdeText(GetParam().Bytes), GetParam().Lines);
}

// Reading the same bytes from a file gives the same lines.
TEST_P(EdeLinesTest, ReadsTheSameLinesFromAFile)
{
    const TempFolder folder;
    EXPECT_EQ(ReadEdeLines(folder.Write("lines_EDE.csv", GetParam().Bytes)), GetParam().Lines);
}

const LinesCase kLineBreaks[] = {
    {"CrLf", "a;1\r\nb;2\r\n", {"a;1", "b;2"}},
    {"Lf", "a;1\nb;2\n", {"a;1", "b;2"}},
    {"Cr", "a;1\rb;2\r", {"a;1", "b;2"}},
    {"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
    {"CrCrLfIsTwoBreaks", "a\r\r\nb", {"a", "", "b"}},
    {"MixedBreaks", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
    {"NoFinalBreak", "a\nb", {"a", "b"}},
    {"CrWithoutFinalBreak", "a\rb", {"a", "b"}},
    {"CrAfterTheLastLf", "a\nb\r", {"a", "b"}},
    {"CrLfThenCrOnly", "a\r\nb\rc\rd", {"a", "b", "c", "d"}},
    {"EmptyLinesInsideStay", "a\n\n\nb\n", {"a", "", "", "b"}},
    {"EmptyText", "", {}},
    {"OnlyABreak", "\r\n", {""}},
    {"TabAndZeroByteAreContent", "a\tb\0c\n"s, {"a\tb\0c"s}},
    {"HighBytesUnchanged", "Caf\xC3\xA9\nLatin \xE9\n", {"Caf\xC3\xA9", "Latin \xE9"}},
};
INSTANTIATE_TEST_SUITE_P(LineBreaks, EdeLinesTest, testing::ValuesIn(kLineBreaks), RowName());

const LinesCase kByteOrderMarks[] = {
    {"Utf8MarkDropped", "\xEF\xBB\xBFOBJECT_DEVICE;1\r\nx", {"OBJECT_DEVICE;1", "x"}},
    {"Utf8MarkOnly", "\xEF\xBB\xBF", {}},
    {"Utf8MarkLaterStays",
     "a\n\xEF\xBB\xBF"
     "b",
     {"a", "\xEF\xBB\xBF"
           "b"}},
    {"Utf16LittleEndian",
     "\xFF\xFE"
     "A\0;\0\r\0\n\0B\0"s,
     {"A;", "B"}},
    {"Utf16BigEndian",
     "\xFE\xFF"
     "\0A\0;\0\r\0\n\0B"s,
     {"A;", "B"}},
    {"Utf16MarkOnly", "\xFF\xFE", {}},
    {"Utf16TwoAndThreeByteLetters", "\xFF\xFE\xE9\0\xAC\x20"s, {"\xC3\xA9\xE2\x82\xAC"}},
    {"Utf16SurrogatePair", "\xFF\xFE\x3D\xD8\x00\xDE"s, {"\xF0\x9F\x98\x80"}},
    {"Utf16SurrogatePairBigEndian", "\xFE\xFF\xD8\x3D\xDE\x00"s, {"\xF0\x9F\x98\x80"}},
    {"Utf16HighSurrogateBeforeLetter",
     "\xFF\xFE\x3D\xD8"
     "A\0"s,
     {"\xEF\xBF\xBD"
      "A"}},
    {"Utf16LoneLowSurrogate",
     "\xFF\xFE"
     "A\0\x00\xDE"s,
     {"A\xEF\xBF\xBD"}},
    {"Utf16HighSurrogateAtEnd",
     "\xFF\xFE"
     "A\0\x3D\xD8"s,
     {"A\xEF\xBF\xBD"}},
    {"Utf16OddLastByteIgnored",
     "\xFF\xFE"
     "A\0B"s,
     {"A"}},
    {"Utf16ZeroUnitIsContent",
     "\xFF\xFE"
     "A\0\0\0B\0"s,
     {"A\0B"s}},
    // Without a mark the bytes are taken as they are: the zero bytes stay in the lines.
    {"Utf16WithoutMarkTakenAsBytes", "O\0B\0\n\0C\0"s, {"O\0B\0"s, "\0C\0"s}},
};
INSTANTIATE_TEST_SUITE_P(ByteOrderMarks, EdeLinesTest, testing::ValuesIn(kByteOrderMarks), RowName());

TEST(ReadEdeLinesTest, FailsWithTheOperatingSystemText)
{
    const TempFolder folder;
    const std::string missing = (folder.Path() / "missing_EDE.csv").string();
    EXPECT_THAT([&] { ReadEdeLines(missing); },
                ThrowsMessage<EFileError>(StrEq("Unable to open file \"" + missing + "\": No such file or directory")));
}

// A folder opens for reading on POSIX; it is no file of lines all the same.
TEST(ReadEdeLinesTest, RefusesAFolder)
{
    const TempFolder folder;
    const std::string path = folder.Path().string();
    EXPECT_THAT([&] { ReadEdeLines(path); },
                ThrowsMessage<EFileError>(StartsWith("Unable to open file \"" + path + "\": ")));
}

// The same lines in every encoding of the fixtures folder; without a mark UTF-16 stays bytes.
TEST(ReadEdeLinesTest, DecodesEveryEncodingToTheSameLines)
{
    const std::vector<std::string> expected = {
        "OBJECT_DEVICE:12345;12345;Entrance gateway;8;12345;Entrance hall",
        "PROJECT_NAME;Entrance hall",
        "#keyname;device obj.-instance;object-name;object-type;object-instance;description",
        "OBJECT_ANALOG_VALUE:101;12345;Device 1 Level;2;101;Luminaire 1",
        "OBJECT_ANALOG_VALUE:102;12345;Device 1 Hue;2;102;Luminaire 1",
    };
    const std::string data = KORVALINE_TEST_DATA_DIR;
    for (const char* file :
         {"device-first-utf8-bom_EDE.csv", "device-first-utf16le-bom_EDE.csv", "device-first-utf16be-bom_EDE.csv"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(ReadEdeLines(data + "/" + file), expected);
    }
    // Without a mark every letter is followed by a zero byte, and each CR 0 LF 0 makes two breaks,
    // so every line but the first begins with a zero byte and none begins with "OBJECT".
    const auto widened = [](std::string_view text) {
        std::string out;
        for (const char c : text) {
            out.append({c, '\0'});
        }
        return out;
    };
    std::vector<std::string> raw;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        raw.push_back((i == 0 ? ""s : "\0"s) + widened(expected[i]));
        raw.push_back("\0"s);
    }
    raw.push_back("\0"s);
    EXPECT_EQ(ReadEdeLines(data + "/device-first-utf16le-no-bom_EDE.csv"), raw);
}

// ---- Field splitting ----

struct FieldsCase
{
    std::string Name;
    std::string Line;
    std::vector<std::string> Fields;
};

class SplitEdeLineTest : public testing::TestWithParam<FieldsCase>
{
};

std::vector<std::string> FieldsOf(const EdeRecord& record)
{
    return {record.Fields().begin(), record.Fields().end()};
}

TEST_P(SplitEdeLineTest, GivesFields)
{
    EXPECT_EQ(FieldsOf(SplitEdeLine(GetParam().Line)), GetParam().Fields);
}

// Refilling one record gives the same fields whatever the record held before.
TEST_P(SplitEdeLineTest, RefillsARecordInPlace)
{
    EdeRecord record = SplitEdeLine("OBJECT;old;\"stale\";fields;that;must;go;1;2;3;4;5");
    SplitEdeLine(GetParam().Line, record);
    EXPECT_EQ(FieldsOf(record), GetParam().Fields);
    EXPECT_EQ(record.Count(), GetParam().Fields.size());
}

const FieldsCase kPlainFields[] = {
    {"ThreeFields", "a;b;c", {"a", "b", "c"}},
    {"EmptyFieldBetween", "a;;c", {"a", "", "c"}},
    {"EmptyFirstField", ";a", {"", "a"}},
    {"TrailingDelimiter", "a;", {"a", ""}},
    {"TwoTrailingDelimiters", "a;;", {"a", "", ""}},
    {"OnlyADelimiter", ";", {"", ""}},
    {"EmptyLine", "", {}},
    {"BlanksAndTabsStay", " a ; b\t;\tc", {" a ", " b\t", "\tc"}},
    {"CommaIsNoDelimiter", "OBJECT_DEVICE:35,35,Test_device,8,35", {"OBJECT_DEVICE:35,35,Test_device,8,35"}},
    {"TypicalObjectLine",
     "OBJECT_ANALOG_VALUE:3;389001;Broadcast Level;2;3;All luminaires, level;0;0;100",
     {"OBJECT_ANALOG_VALUE:3", "389001", "Broadcast Level", "2", "3", "All luminaires, level", "0", "0", "100"}},
};
INSTANTIATE_TEST_SUITE_P(Plain, SplitEdeLineTest, testing::ValuesIn(kPlainFields), RowName());

const FieldsCase kQuotedFields[] = {
    {"DelimiterInsideQuotes", "\"x;y\";z", {"x;y", "z"}},
    {"DoubledQuoteIsOneQuote", "\"say \"\"hi\"\"\";z", {"say \"hi\"", "z"}},
    {"TextAfterClosingQuoteStartsAField", "\"ab\"cd;e", {"ab", "cd", "e"}},
    {"NoClosingQuoteRunsToTheEnd", "\"ab;c", {"ab;c"}},
    {"NoClosingQuoteAfterAPair", "\"a\"\"", {"a\""}},
    {"QuoteInsideUnquotedFieldIsOrdinary", "a\"b;c", {"a\"b", "c"}},
    {"BlankBeforeQuoteMeansUnquoted", " \"a\";b", {" \"a\"", "b"}},
    {"TwoQuotesAreAnEmptyField", "\"\";b", {"", "b"}},
    {"QuotedLastField", "a;\"b;c\"", {"a", "b;c"}},
    {"QuotedFieldThenTrailingDelimiter", "a;\"b\";", {"a", "b", ""}},
    {"QuotedDescriptionKeepsLaterPositions",
     "OBJECT_AV:1;7;Device 1 Level;2;1;\"Hall; left\";0",
     {"OBJECT_AV:1", "7", "Device 1 Level", "2", "1", "Hall; left", "0"}},
};
INSTANTIATE_TEST_SUITE_P(Quoted, SplitEdeLineTest, testing::ValuesIn(kQuotedFields), RowName());

TEST(EdeRecordTest, ReadingBeyondTheCountFailsWithThePosition)
{
    const EdeRecord record = SplitEdeLine("OBJECT_DEVICE;1;Gateway;8;1");
    ASSERT_EQ(record.Count(), 5u);
    EXPECT_EQ(record[4], "1");
    EXPECT_THAT([&] { (void)record[5]; }, ThrowsMessage<EListError>(StrEq("List index (5) out of bounds")));
    EXPECT_THAT([] { (void)EdeRecord()[0]; }, ThrowsMessage<EListError>(StrEq("List index (0) out of bounds")));
}

// A reader of the first fields stops there; the fields it gets are those of the whole split, and a
// record that held more fields from an earlier line holds none of them.
TEST(EdeRecordTest, SplitsUpToAFieldLimit)
{
    EdeRecord record = SplitEdeLine("OBJECT;old;\"stale\";fields;that;must;go;1;2;3;4;5");
    SplitEdeLine("OBJECT_AV:1;7;\"Device \"\"1\"\" Level\";2;1;Hall;0;0;100", record, 6);
    EXPECT_EQ(std::vector<std::string>(record.Fields().begin(), record.Fields().end()),
              (std::vector<std::string>{"OBJECT_AV:1", "7", "Device \"1\" Level", "2", "1", "Hall"}));
    SplitEdeLine("OBJECT_DEVICE;1;Gateway;8;1", record, 6);
    EXPECT_EQ(record.Count(), 5u);
}

} // namespace
