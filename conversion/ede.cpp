#include "ede.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "fileio.h"
#include "jsondoc.h"

namespace {

// UTF-8 of U+FFFD, which stands in for an unpaired surrogate.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

void AppendUtf8(std::string& Out, char32_t Code)
{
    if (Code < 0x80) {
        Out += static_cast<char>(Code);
    } else if (Code < 0x800) {
        Out += static_cast<char>(0xC0 | (Code >> 6));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
        Out += static_cast<char>(0xE0 | (Code >> 12));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (Code >> 18));
        Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    }
}

// UTF-16 code units (after the byte-order mark) to UTF-8. An odd last byte is dropped.
std::string Utf16ToUtf8(std::string_view Bytes, bool BigEndian)
{
    const auto Unit = [&](std::size_t I) -> char16_t {
        const auto First = static_cast<unsigned char>(Bytes[I]);
        const auto Second = static_cast<unsigned char>(Bytes[I + 1]);
        return static_cast<char16_t>(BigEndian ? (First << 8) | Second : (Second << 8) | First);
    };
    const std::size_t Units = Bytes.size() / 2;
    std::string Out;
    Out.reserve(Units + Units / 2);
    for (std::size_t U = 0; U < Units; ++U) {
        const char16_t C = Unit(2 * U);
        if (C >= 0xD800 && C <= 0xDBFF && U + 1 < Units) {
            const char16_t Low = Unit(2 * (U + 1));
            if (Low >= 0xDC00 && Low <= 0xDFFF) {
                AppendUtf8(Out, 0x10000 + ((static_cast<char32_t>(C) - 0xD800) << 10) + (Low - 0xDC00));
                ++U;
                continue;
            }
        }
        if (C >= 0xD800 && C <= 0xDFFF)
            Out += kReplacement;
        else
            AppendUtf8(Out, C);
    }
    return Out;
}

std::vector<std::string> SplitLines(std::string_view Text)
{
    std::vector<std::string> Lines;
    // LF or CR LF breaks make the LF count the line count; files with CR breaks alone have no LF.
    std::size_t Breaks = static_cast<std::size_t>(std::count(Text.begin(), Text.end(), '\n'));
    if (Breaks == 0)
        Breaks = static_cast<std::size_t>(std::count(Text.begin(), Text.end(), '\r'));
    Lines.reserve(Breaks + 1);

    const char* const End = Text.data() + Text.size();
    const char* Start = Text.data();
    // The next LF is looked up once and kept while CR breaks come before it, so a file with CR
    // breaks alone is not scanned to its end for every line.
    const char* Lf = nullptr;
    while (Start != End) {
        if (Lf == nullptr || Lf < Start) {
            Lf = static_cast<const char*>(std::memchr(Start, '\n', static_cast<std::size_t>(End - Start)));
            if (Lf == nullptr)
                Lf = End;
        }
        const auto* Cr = static_cast<const char*>(std::memchr(Start, '\r', static_cast<std::size_t>(Lf - Start)));
        const char* Break = Cr != nullptr ? Cr : Lf;
        Lines.emplace_back(Start, Break);
        if (Break == End)
            break;
        Start = Break + 1;
        if (Break == Cr && Start != End && *Start == '\n') // CR LF: one break
            ++Start;
    }
    return Lines;
}

[[noreturn]] void ThrowOpenError(const std::string& Path, int Error)
{
    throw EFileError("Unable to open file \"" + Path + "\": " + OsErrorText(Error));
}

struct FileCloser
{
    void operator()(std::FILE* File) const { std::fclose(File); }
};

} // namespace

const std::string& EdeRecord::operator[](std::size_t Position) const
{
    if (Position >= FCount)
        throw EListError("List index (" + std::to_string(Position) + ") out of bounds");
    return FFields[Position];
}

std::vector<std::string> ReadEdeLines(const std::string& Path)
{
    const std::unique_ptr<std::FILE, FileCloser> File(OpenFileForReading(Path));
    if (!File)
        ThrowOpenError(Path, errno);

    std::string Bytes;
    if (std::fseek(File.get(), 0, SEEK_END) == 0) {
        const long Size = std::ftell(File.get());
        if (Size > 0)
            Bytes.reserve(static_cast<std::size_t>(Size));
        std::rewind(File.get());
    }
    char Buffer[1 << 16];
    std::size_t Got = 0;
    while ((Got = std::fread(Buffer, 1, sizeof Buffer, File.get())) > 0)
        Bytes.append(Buffer, Got);
    if (std::ferror(File.get()))
        ThrowOpenError(Path, errno);
    return SplitEdeText(Bytes);
}

std::vector<std::string> SplitEdeText(std::string_view Bytes)
{
    if (Bytes.starts_with("\xFF\xFE"))
        return SplitLines(Utf16ToUtf8(Bytes.substr(2), false));
    if (Bytes.starts_with("\xFE\xFF"))
        return SplitLines(Utf16ToUtf8(Bytes.substr(2), true));
    if (Bytes.starts_with("\xEF\xBB\xBF"))
        Bytes.remove_prefix(3);
    return SplitLines(Bytes);
}

void SplitEdeLine(std::string_view Line, EdeRecord& Record)
{
    std::vector<std::string>& Fields = Record.FFields;
    std::size_t& Count = Record.FCount;
    Count = 0;
    // The next field, emptied but keeping the capacity it had for an earlier line.
    const auto NextField = [&]() -> std::string& {
        if (Count == Fields.size())
            Fields.emplace_back();
        std::string& Field = Fields[Count++];
        Field.clear();
        return Field;
    };
    const std::size_t Length = Line.size();
    std::size_t Cursor = 0;
    bool FirstField = true;
    while (Cursor < Length) {
        if (!FirstField && Line[Cursor] == ';')
            ++Cursor;
        if (Cursor >= Length) {
            NextField();
            break;
        }
        std::string& Field = NextField();
        if (Line[Cursor] == '"') {
            // A quoted field: "" stands for one quote; the first lone quote closes the field.
            std::size_t Run = Cursor + 1;
            for (;;) {
                const std::size_t Quote = Line.find('"', Run);
                if (Quote == std::string_view::npos) {
                    Field.append(Line.substr(Run));
                    Cursor = Length;
                    break;
                }
                if (Quote + 1 < Length && Line[Quote + 1] == '"') {
                    Field.append(Line.substr(Run, Quote + 1 - Run));
                    Run = Quote + 2;
                    continue;
                }
                Field.append(Line.substr(Run, Quote - Run));
                Cursor = Quote + 1;
                break;
            }
        } else {
            std::size_t Next = Line.find(';', Cursor);
            if (Next == std::string_view::npos)
                Next = Length;
            Field.assign(Line.substr(Cursor, Next - Cursor));
            Cursor = Next;
        }
        FirstField = false;
    }
}

EdeRecord SplitEdeLine(std::string_view Line)
{
    EdeRecord Record;
    SplitEdeLine(Line, Record);
    return Record;
}
