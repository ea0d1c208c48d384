#pragma once

// Reading an EDE file (BACnet Engineering Data Exchange): the file's bytes become lines, and a
// line becomes ";"-separated fields.

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A list position that does not exist ("List index (5) out of bounds"), or a selection that is
// missing ("Out of bounds.").
class EListError : public std::out_of_range
{
public:
    using std::out_of_range::out_of_range;
};

// One EDE line split into fields, addressed by zero-based position: 1 is the device object
// instance, 2 the object name, 3 the object-type code, 4 the object instance, 5 the description.
class EdeRecord
{
public:
    EdeRecord() = default;
    explicit EdeRecord(std::vector<std::string> Fields) : FFields(std::move(Fields)), FCount(FFields.size()) {}

    std::size_t Count() const { return FCount; }
    // Throws EListError "List index (%d) out of bounds" for a position at or beyond Count().
    const std::string& operator[](std::size_t Position) const;
    std::span<const std::string> Fields() const { return {FFields.data(), FCount}; }

private:
    friend void SplitEdeLine(std::string_view Line, EdeRecord& Record);

    // Refilling keeps the strings beyond FCount, so a run reuses their storage line after line.
    std::vector<std::string> FFields;
    std::size_t FCount = 0;
};

// The file's lines in file order: UTF-16 (with a byte-order mark) is converted to UTF-8, a UTF-8
// mark is dropped, and CR, LF and CR LF each end a line. Throws EFileError
// "Unable to open file \"%s\": %s" when the file cannot be opened or read.
std::vector<std::string> ReadEdeLines(const std::string& Path);

// The same decoding and line breaking on bytes already in memory.
std::vector<std::string> SplitEdeText(std::string_view Bytes);

// Splits one line at ";" with double-quote quoting. Never fails.
EdeRecord SplitEdeLine(std::string_view Line);
// The same, refilling Record in place so that a run reuses one record's storage for every line.
void SplitEdeLine(std::string_view Line, EdeRecord& Record);
