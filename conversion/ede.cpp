/*
 * Turns the bytes of an EDE file into lines and fields. ReadEdeText reads a file into one heap
 * buffer and hands it to TEdeText, which settles the encoding; TEdeLines walks the decoded text,
 * and SplitEdeLine fills a record through Refill. Records refilled in place view their line, so
 * the text must outlive them; the SplitEdeLine that returns a record and the functions that return
 * strings copy instead. Quotes are looked at after the text is cut into lines, so a quoted field
 * cannot span two lines.
 */
#include "ede.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "fileio.h"
#include "jsondoc.h"
#include "largepages.h"
#include "unicode.h"

namespace {

// UTF-16 code units (after the byte-order mark) to UTF-8 in a buffer of its own; returns its size.
// An odd last byte is dropped, and an unpaired surrogate becomes U+FFFD.
std::size_t Utf16ToUtf8(std::string_view bytes, bool bigEndian, std::unique_ptr<char[]>& text)
{
    // The bytes go through unsigned char, since a plain char above 127 may be negative and its
    // sign bits would spill into the other half. The bytes 41 00 give 0x0041 in little-endian
    // order and 0x4100 in big-endian.
    const auto unit = [bytes, bigEndian](std::size_t u) -> char16_t {
        const auto first = static_cast<unsigned char>(bytes[2 * u]);
        const auto second = static_cast<unsigned char>(bytes[2 * u + 1]);
        return static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    const std::size_t units = bytes.size() / 2;
    // A unit gives at most three bytes; a surrogate pair, two units, gives four.
    text.reset(new char[units * 3]);
    return static_cast<std::size_t>(PutUtf8OfUtf16(text.get(), units, unit) - text.get());
}

// Both callers pass the lines of a temporary TEdeText, whose buffer goes at the end of their
// return statement, so the lines have to be copied here.
std::vector<std::string> Strings(const TEdeLines& lines)
{
    std::vector<std::string> strings;
    for (const std::string_view line : lines) {
        strings.emplace_back(line);
    }
    return strings;
}

// TEdeText takes ownership of its buffer, so bytes that belong to a caller are copied first.
std::unique_ptr<char[]> Copy(std::string_view bytes)
{
    std::unique_ptr<char[]> copy(new char[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return copy;
}

[[noreturn]] void ThrowOpenError(const std::string& path, int error)
{
    throw EFileError(FileMessage("open", path, OsErrorText(error)));
}

// unique_ptr does not call its deleter on a null pointer, so a failed open does not reach fclose.
struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

TEdeLines::TIterator::TIterator(const char* start, const char* end) : FStart(start), FEnd(end)
{
    FindBreak();
}

void TEdeLines::TIterator::FindBreak()
{
    // Reached for an empty text and after a break that was the last byte: "a\n" gives one line,
    // "a\n\n" gives two, the second empty.
    if (FStart == FEnd) {
        FDone = true;
        return;
    }
    if (FLf == nullptr || FLf < FStart) {
        FLf = static_cast<const char*>(std::memchr(FStart, '\n', static_cast<std::size_t>(FEnd - FStart)));
        if (FLf == nullptr) {
            FLf = FEnd;
        }
    }
    // In "a\rb\nc" FLf is 3 for both "a" and "b": the CR at 1 ends the first line, and the second
    // finds no CR before the LF.
    const auto* cr = static_cast<const char*>(std::memchr(FStart, '\r', static_cast<std::size_t>(FLf - FStart)));
    FBreak = cr != nullptr ? cr : FLf;
}

TEdeLines::TIterator& TEdeLines::TIterator::operator++()
{
    // The last line had no break after it; stepping over one would put FStart past FEnd.
    if (FBreak == FEnd) {
        FDone = true;
        return *this;
    }
    FStart = FBreak + 1;
    if (*FBreak == '\r' && FStart != FEnd && *FStart == '\n') { // CR LF: one break
        ++FStart;
    }
    FindBreak();
    return *this;
}

TEdeText::TEdeText(std::unique_ptr<char[]> bytes, std::size_t size)
{
    std::string_view view(bytes.get(), size);
    if (view.starts_with("\xFF\xFE") || view.starts_with("\xFE\xFF")) {
        const std::size_t decoded = Utf16ToUtf8(view.substr(2), view[0] == '\xFE', FText);
        FView = {FText.get(), decoded};
    } else {
        if (view.starts_with("\xEF\xBB\xBF")) {
            view.remove_prefix(3);
        }
        // The move hands over the buffer without moving its bytes, so view still points into it. A
        // UTF-8 mark stays in the buffer, just before the view.
        FText = std::move(bytes);
        FView = view;
    }
}

EdeRecord::EdeRecord(const std::vector<std::string>& fields)
{
    std::size_t size = 0;
    for (const std::string& field : fields) {
        size += field.size();
    }
    // Room for all fields is made at once, because a later growth of FOwned would leave the views
    // already stored pointing into freed memory.
    ReserveOwned(size);
    for (const std::string& field : fields) {
        FFields.emplace_back(AppendOwned(field), field.size());
    }
    FCount = FFields.size();
}

EdeRecord::EdeRecord(const EdeRecord& other) : FFields(other.FFields), FCount(other.FCount), FOwned(other.FOwned)
{
    // Fields in the other record's storage move to the same place in this one's.
    const char* const otherBegin = other.FOwned.data();
    const char* const otherEnd = otherBegin + other.FOwned.size();
    // Fields that view an outside line are left as they are, so the copy of a refilled record
    // still depends on that line.
    for (std::string_view& field : FFields) {
        if (!field.empty() && field.data() >= otherBegin && field.data() < otherEnd) {
            field = {FOwned.data() + (field.data() - otherBegin), field.size()};
        }
    }
}

EdeRecord& EdeRecord::operator=(const EdeRecord& other)
{
    // The copy constructor rebases the views, and the move then passes on the buffer they point
    // into. If copying throws, this record is unchanged.
    if (this != &other) {
        EdeRecord copy(other);
        *this = std::move(copy);
    }
    return *this;
}

std::string_view EdeRecord::operator[](std::size_t position) const
{
    // Checked against FCount, not FFields.size(): beyond FCount there may be views left over from
    // an earlier, longer line.
    if (position >= FCount) {
        throw EListError("List index (" + std::to_string(position) + ") out of bounds");
    }
    return FFields[position];
}

void EdeRecord::ReserveOwned(std::size_t size)
{
    if (FOwned.capacity() - FOwned.size() < size) {
        FOwned.reserve(FOwned.size() + size);
    }
}

char* EdeRecord::AppendOwned(std::string_view bytes)
{
    const std::size_t at = FOwned.size();
    FOwned.insert(FOwned.end(), bytes.begin(), bytes.end());
    return FOwned.data() + at;
}

TEdeText ReadEdeText(const std::string& path)
{
    std::optional<TFileIdentity> identity;
    return ReadEdeText(path, identity);
}

TEdeText ReadEdeText(const std::string& path, std::optional<TFileIdentity>& identity)
{
    const std::unique_ptr<std::FILE, FileCloser> file(OpenFileForReading(path));
    if (!file) {
        ThrowOpenError(path, errno);
    }
    // Taken from the open file rather than from path, so it belongs to the bytes read below even
    // if path is replaced meanwhile. When opening fails, identity keeps the caller's value.
    identity = RegularFileIdentity(file.get());
    return ReadEdeText(file.get(), path);
}

TEdeText ReadEdeText(std::FILE* file, const std::string& path)
{
    try {
        // Read straight into one buffer of the file's size (and one byte more, to see the end in
        // the same pass); a file that grows meanwhile, or a device without a size, makes the buffer
        // grow.
        std::size_t capacity = 1 << 16;
        if (const std::optional<std::uint64_t> size = RegularFileSize(file); size && *size > 0) {
            // The extra byte would wrap the largest size_t to zero. A size that cannot be held
            // ends in the same ENotEnoughMemory as a failed allocation.
            if (*size >= std::numeric_limits<std::size_t>::max()) {
                throw std::bad_alloc();
            }
            capacity = static_cast<std::size_t>(*size) + 1;
        }
        std::unique_ptr<char[]> bytes(new char[capacity]);
        AdviseLargePages(bytes.get(), capacity);
        std::size_t used = 0;
        for (;;) {
            // A file of 1000 bytes gets a buffer of 1001: once 1000 are read, the next call asks
            // for one byte and gets 0, so nothing grows. Without a known size, 65536 becomes
            // 131072.
            if (used == capacity) {
                std::unique_ptr<char[]> larger(new char[2 * capacity]);
                std::copy(bytes.get(), bytes.get() + used, larger.get());
                bytes = std::move(larger);
                capacity *= 2;
            }
            const std::size_t got =
                std::fread(bytes.get() + used, 1, std::min(capacity - used, kLargestFileTransfer), file);
            used += got;
            if (got == 0) {
                break;
            }
        }
        // fread gives 0 at the end and on an error alike; the two are told apart here, before a
        // partly read file could be decoded.
        if (std::ferror(file)) {
            ThrowOpenError(path, errno);
        }
        // Kept inside the try because decoding UTF-16 allocates a second buffer, up to one and a
        // half times the input's size.
        return TEdeText(std::move(bytes), used);
    } catch (const std::bad_alloc&) {
        // The allocator's own word ("std::bad_alloc") names neither what ran out nor the input.
        throw ENotEnoughMemory(NotEnoughMemoryText(path));
    }
}

std::string NotEnoughMemoryText(const std::string& path)
{
    return "Not enough memory to read \"" + path + "\"";
}

std::vector<std::string> ReadEdeLines(const std::string& path)
{
    return Strings(ReadEdeText(path).Lines());
}

std::vector<std::string> SplitEdeText(std::string_view bytes)
{
    return Strings(TEdeText(Copy(bytes), bytes.size()).Lines());
}

// After a field, cursor rests on the separator, and the next round steps over it. So "a;;b" gives
// "a", "" and "b", "a;" gives "a" and an empty field, and an empty line gives no fields.
void EdeRecord::Refill(std::string_view line, bool ownedReady, std::size_t fieldLimit)
{
    std::vector<std::string_view>& fields = FFields;
    std::size_t& count = FCount;
    count = 0;
    // Only a quoted field with doubled quotes needs bytes of its own; the record's storage is made
    // ready for them at the first one, before any field of this line points into it.
    if (!ownedReady) {
        FOwned.clear();
    }
    const auto nextField = [&](std::string_view field) {
        if (count == fields.size()) {
            fields.push_back(field);
        } else {
            fields[count] = field;
        }
        ++count;
    };
    const std::size_t length = line.size();
    std::size_t cursor = 0;
    bool firstField = true;
    while (cursor < length && count < fieldLimit) {
        if (!firstField && line[cursor] == ';') {
            ++cursor;
        }
        if (cursor >= length) {
            nextField({});
            break;
        }
        if (line[cursor] == '"') {
            // A quoted field: "" stands for one quote; the first lone quote closes the field.
            const std::size_t begin = cursor + 1;
            std::size_t quote = line.find('"', begin);
            // In "x""y" the quote at 2 is doubled, so the search goes on from 4 and stops at the
            // closing quote at 5.
            while (quote != std::string_view::npos && quote + 1 < length && line[quote + 1] == '"') {
                quote = line.find('"', quote + 2);
            }
            // A quote that is not closed takes the rest of the line, separators included.
            const std::size_t close = quote == std::string_view::npos ? length : quote;
            const std::string_view raw = line.substr(begin, close - begin);
            if (raw.find('"') == std::string_view::npos) {
                nextField(raw);
            } else {
                // Unquoted text is shorter than the line it came from, so length bytes cover all
                // such fields of this line, and later appends do not move earlier ones.
                if (!ownedReady) {
                    ReserveOwned(length);
                    ownedReady = true;
                }
                const char* const at = FOwned.data() + FOwned.size();
                std::size_t run = 0;
                // Copies up to and including the first quote of each pair and skips the second:
                // x""y goes in as x" and then y.
                for (std::size_t pair = raw.find('"'); pair != std::string_view::npos; pair = raw.find('"', run)) {
                    AppendOwned(raw.substr(run, pair + 1 - run));
                    run = pair + 2;
                }
                if (run < raw.size()) {
                    AppendOwned(raw.substr(run));
                }
                nextField({at, static_cast<std::size_t>(FOwned.data() + FOwned.size() - at)});
            }
            // Text between the closing quote and the next ';' becomes a field of its own: "a"b;c
            // gives a, b and c.
            cursor = quote == std::string_view::npos ? length : quote + 1;
        } else {
            std::size_t next = line.find(';', cursor);
            if (next == std::string_view::npos) {
                next = length;
            }
            nextField(line.substr(cursor, next - cursor));
            cursor = next;
        }
        firstField = false;
    }
}

void SplitEdeLine(std::string_view line, EdeRecord& record)
{
    record.Refill(line, false, std::numeric_limits<std::size_t>::max());
}

// ClassifyObjectLine tests Count(), so a record meant for it needs a limit of at least
// kObjectLineMinimumFields; with less, its verdict would be lvTooFewFields.
void SplitEdeLine(std::string_view line, EdeRecord& record, std::size_t fieldLimit)
{
    record.Refill(line, false, fieldLimit);
}

EdeRecord SplitEdeLine(std::string_view line)
{
    EdeRecord record;
    // The copy of the line, then room for the quoted fields that need bytes of their own.
    record.ReserveOwned(2 * line.size());
    // Passing true keeps Refill from clearing FOwned, which by now holds the line itself.
    record.Refill({record.AppendOwned(line), line.size()}, true, std::numeric_limits<std::size_t>::max());
    return record;
}
