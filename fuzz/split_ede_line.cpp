// SplitEdeLine on fuzzed lines, checked against a plain transcription of the field rules that
// walks the line byte by byte; both ways of calling it must agree, and it never raises.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ede.h"
#include "invariant.h"

namespace {

constexpr char Delimiter = ';';
constexpr char Quote = '"';

std::vector<std::string> ExpectedFields(std::string_view Line)
{
    std::vector<std::string> fields;
    std::size_t cursor = 0;
    bool firstField = true;
    while (cursor < Line.size()) {
        if (!firstField && Line[cursor] == Delimiter) {
            ++cursor;
        }
        if (cursor >= Line.size()) {
            fields.emplace_back();
            break;
        }
        std::string field;
        if (Line[cursor] == Quote) {
            // "" stands for one quote; the first lone quote closes the field, or the line's end does.
            ++cursor;
            while (cursor < Line.size()) {
                if (Line[cursor] == Quote) {
                    if (cursor + 1 < Line.size() && Line[cursor + 1] == Quote) {
                        field.push_back(Quote);
                        cursor += 2;
                        continue;
                    }
                    ++cursor;
                    break;
                }
                field.push_back(Line[cursor]);
                ++cursor;
            }
        } else {
            while (cursor < Line.size() && Line[cursor] != Delimiter) {
                field.push_back(Line[cursor]);
                ++cursor;
            }
        }
        fields.push_back(std::move(field));
        firstField = false;
    }
    return fields;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string_view line(reinterpret_cast<const char*>(Data), Size);
    const std::vector<std::string> expected = ExpectedFields(line);

    const EdeRecord record = SplitEdeLine(line);
    REQUIRE(std::ranges::equal(record.Fields(), expected));
    REQUIRE(record.Count() == expected.size());

    // Refilling a record that holds fields of an earlier line gives the same fields.
    EdeRecord reused = SplitEdeLine("OBJECT_1;1;\"old;name\";2;3;4;5;6");
    SplitEdeLine(line, reused);
    REQUIRE(std::ranges::equal(reused.Fields(), expected));

    // Positions beyond the count refuse with the list's message.
    try {
        (void)record[expected.size()];
        REQUIRE(!"a position beyond the count was read");
    } catch (const EListError& error) {
        REQUIRE(std::string(error.what()) == "List index (" + std::to_string(expected.size()) + ") out of bounds");
    }
    return 0;
}
