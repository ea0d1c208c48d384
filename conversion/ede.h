#pragma once

// Reading an EDE file (BACnet Engineering Data Exchange): the file's bytes become lines, and a
// line becomes ";"-separated fields. A run keeps the file in one buffer: its lines are views into
// that buffer and a record's fields views into its line, so that no line or field is copied.

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fileio.h"

// A list position that does not exist ("List index (5) out of bounds"), or a selection that is
// missing ("Out of bounds.").
class EListError : public std::out_of_range
{
public:
    using std::out_of_range::out_of_range;
};

// An input larger than the memory left to read it into: "Not enough memory to read \"%s\"" with the
// input's path, or "Not enough memory to read standard input".
class ENotEnoughMemory : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// ENotEnoughMemory's text for the file at path.
std::string NotEnoughMemoryText(const std::string& path);
inline constexpr char SNotEnoughMemoryForStandardInput[] = "Not enough memory to read standard input";

// A device line read while no instance is selected.
inline constexpr std::string_view SOutOfBounds = "Out of bounds.";

// The lines of a decoded text in file order, without their break characters, found one at a time
// as they are walked: no table of them is made, so that a run's memory does not grow with the
// number of lines of its file. A line ends at a CR, an LF or a CR LF; a break at the very end adds
// no empty line, and an empty text has no lines.
class TEdeLines
{
public:
    // Where the walk has ended.
    struct TEnd
    {
    };

    class TIterator
    {
    public:
        TIterator(const char* start, const char* end);
        std::string_view operator*() const { return {FStart, static_cast<std::size_t>(FBreak - FStart)}; }
        TIterator& operator++();
        bool operator==(TEnd) const { return FDone; }

    private:
        // Finds the break of the line that starts at FStart.
        void FindBreak();

        const char* FStart;
        const char* FBreak = nullptr;
        const char* FEnd;
        // The next LF at or after FStart (or FEnd), kept while CR breaks come before it, so that a
        // file with CR breaks alone is not scanned to its end for every line.
        const char* FLf = nullptr;
        bool FDone = false;
    };

    explicit TEdeLines(std::string_view text) : FText(text) {}
    TIterator begin() const { return {FText.data(), FText.data() + FText.size()}; }
    TEnd end() const { return {}; }

private:
    std::string_view FText;
};

// The decoded text of an EDE file in one buffer; its lines are views into it.
class TEdeText
{
public:
    TEdeText() = default;
    // Decodes bytes (taking them over when they need no conversion).
    explicit TEdeText(std::unique_ptr<char[]> bytes, std::size_t size);

    TEdeLines Lines() const { return TEdeLines(FView); }
    // The size of the decoded text.
    std::size_t Size() const { return FView.size(); }

private:
    // Owned on the heap, so that moving the text leaves the views where they point.
    std::unique_ptr<char[]> FText;
    // The decoded text in FText, without a byte-order mark.
    std::string_view FView;
};

// One EDE line split into fields, addressed by zero-based position: 1 is the device object
// instance, 2 the object name, 3 the object-type code, 4 the object instance, 5 the description.
// A field is a view into the line it was split from, or into the record's own storage where the
// record owns its text (a quoted field that held doubled quotes, or a record made from strings).
class EdeRecord
{
public:
    EdeRecord() = default;
    // A record of these fields, held in the record's own storage.
    explicit EdeRecord(const std::vector<std::string>& fields);
    EdeRecord(const EdeRecord& other);
    EdeRecord& operator=(const EdeRecord& other);
    EdeRecord(EdeRecord&&) noexcept = default;
    EdeRecord& operator=(EdeRecord&&) noexcept = default;

    std::size_t Count() const { return FCount; }
    // Throws EListError "List index (%d) out of bounds" for a position at or beyond Count().
    std::string_view operator[](std::size_t position) const;
    std::span<const std::string_view> Fields() const { return {FFields.data(), FCount}; }

private:
    friend void SplitEdeLine(std::string_view line, EdeRecord& record);
    // The same for a reader of the first fields only: the record holds at most fieldLimit fields, and
    // Count() counts those.
    void SplitEdeLine(std::string_view line, EdeRecord& record, std::size_t fieldLimit);
    friend void SplitEdeLine(std::string_view line, EdeRecord& record, std::size_t fieldLimit);
    friend EdeRecord SplitEdeLine(std::string_view line);

    // Splits line into this record. ownedReady: line is the record's own copy, with room after it
    // for the quoted fields that need bytes of their own. Stops after fieldLimit fields.
    void Refill(std::string_view line, bool ownedReady, std::size_t fieldLimit);
    // Room for size more bytes in FOwned without moving what it holds (called only while no
    // field of the line being split points into it).
    void ReserveOwned(std::size_t size);
    // Appends bytes to FOwned within its reserved room and returns where they went.
    char* AppendOwned(std::string_view bytes);

    // Refilling keeps the views beyond FCount, so a run reuses their storage line after line.
    std::vector<std::string_view> FFields;
    std::size_t FCount = 0;
    // A vector, not a string: moving it keeps its bytes where the fields point.
    std::vector<char> FOwned;
};

// Reads the file whole and decodes it: UTF-16 (with a byte-order mark) is converted to UTF-8, a
// UTF-8 mark is dropped, and CR, LF and CR LF each end a line. Throws EFileError
// "Unable to open file \"%s\": %s" when the file cannot be opened or read, and ENotEnoughMemory
// when its bytes do not fit in the memory left.
TEdeText ReadEdeText(const std::string& path);
// The same from the file open as file, from where it stands to its end; path names it in messages.
TEdeText ReadEdeText(std::FILE* file, const std::string& path);
// The same, setting identity to the identity of the file read when it is a regular file (and
// clearing it otherwise), as the file was when it was opened.
TEdeText ReadEdeText(const std::string& path, std::optional<TFileIdentity>& identity);

// The file's lines in file order, as ReadEdeText reads them, each a string of its own.
std::vector<std::string> ReadEdeLines(const std::string& path);

// The same decoding and line breaking on bytes already in memory.
std::vector<std::string> SplitEdeText(std::string_view bytes);

// Splits one line at ";" with double-quote quoting into a record that holds a copy of the line.
// Never fails.
EdeRecord SplitEdeLine(std::string_view line);
// The same, refilling record in place: its fields are views into line, which must outlive them,
// and a run reuses one record's storage for every line.
void SplitEdeLine(std::string_view line, EdeRecord& record);
// The same for a reader of the first fields only: the record holds at most fieldLimit fields, and
// Count() counts those.
void SplitEdeLine(std::string_view line, EdeRecord& record, std::size_t fieldLimit);
