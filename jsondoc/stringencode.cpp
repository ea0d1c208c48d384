// The string literals of the text form: escapes, and the Windows-1252 rule for bytes that are no
// UTF-8.

#include "stringencode.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "kernels.h"
#include "unicode.h"

namespace {

constexpr std::string_view kHexChars = "0123456789ABCDEF";

// Bytes written for each input byte below 128 of a string literal: 1 for the byte itself, 2 for
// a backslash pair, 6 for a \u00XX escape. Byte 11 and the zero byte take the \u form, since "\v"
// is no JSON escape and a zero byte must not end the text.
constexpr std::array<std::uint8_t, 128> kEscapeLengths = [] {
    std::array<std::uint8_t, 128> lengths{};
    for (std::size_t byte = 0; byte < lengths.size(); ++byte) {
        lengths[byte] = byte < 32 ? 6 : 1;
    }
    for (const char byte : {'\b', '\t', '\n', '\f', '\r', '"', '\\'}) {
        lengths[static_cast<unsigned char>(byte)] = 2;
    }
    return lengths;
}();

// A byte that is no part of valid UTF-8 is written as the character it stands for in
// Windows-1252, the code page of the exports that bring such bytes, so that every literal is
// valid UTF-8. The five bytes that Windows-1252 leaves undefined stand for the C1 controls of
// their own value.
struct TCp1252Form
{
    std::uint8_t Size;
    char Bytes[3];
};

constexpr TCp1252Form Utf8Form(char32_t Code)
{
    TCp1252Form form{};
    form.Size = static_cast<std::uint8_t>(PutUtf8(form.Bytes, Code) - form.Bytes);
    return form;
}

constexpr std::array<TCp1252Form, 128> kCp1252Forms = [] {
    constexpr char32_t kFrom80[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::array<TCp1252Form, 128> forms{};
    for (char32_t byte = 0x80; byte <= 0xFF; ++byte) {
        forms[byte - 0x80] = Utf8Form(byte < 0xA0 ? kFrom80[byte - 0x80] : byte);
    }
    return forms;
}();

// The first byte at or after P that a string literal does not simply copy (an escape, or a byte
// from 128 up to be checked as UTF-8), or End. Sixteen bytes at a time where the processor
// allows: most texts have none.
const char* SkipPlainBytes(const char* P, const char* End)
{
    constexpr std::size_t block = kernels::kBlockSize;
    while (static_cast<std::size_t>(End - P) >= block) {
        const unsigned mask = kernels::LiteralStops(P);
        if (mask != 0) {
            return P + std::countr_zero(mask);
        }
        P += block;
    }
    while (P != End && !kernels::portable::kLiteralStops[static_cast<unsigned char>(*P)]) {
        ++P;
    }
    return P;
}

// Like SkipPlainBytes, but passes valid UTF-8 sequences too: the first byte at or after P that
// the literal writes otherwise than as it is.
const char* SkipLiteralBytes(const char* P, const char* End)
{
    for (P = SkipPlainBytes(P, End); P != End && static_cast<unsigned char>(*P) >= 0x80;) {
        const std::size_t sequence = Utf8SequenceAt(P, End);
        if (sequence == 0) {
            break;
        }
        P = SkipPlainBytes(P + sequence, End);
    }
    return P;
}

// The output length of a byte that SkipLiteralBytes stops at.
std::size_t EscapedLength(unsigned char Byte)
{
    return Byte < 0x80 ? kEscapeLengths[Byte] : kCp1252Forms[Byte - 0x80].Size;
}

char EscapeLetter(unsigned char Byte)
{
    switch (Byte) {
    case '\b':
        return 'b';
    case '\t':
        return 't';
    case '\n':
        return 'n';
    case '\f':
        return 'f';
    case '\r':
        return 'r';
    default:
        return static_cast<char>(Byte); // quote and backslash stand for themselves
    }
}

} // namespace

bool IsPlainText(std::string_view S)
{
    return SkipLiteralBytes(S.data(), S.data() + S.size()) == S.data() + S.size();
}

std::size_t JsonStringEncodedSize(std::string_view S)
{
    std::size_t length = 2 + S.size();
    const char* const end = S.data() + S.size();
    for (const char* p = SkipLiteralBytes(S.data(), end); p != end; p = SkipLiteralBytes(p + 1, end)) {
        length += EscapedLength(static_cast<unsigned char>(*p)) - 1;
    }
    return length;
}

char* JsonStringEncodeTo(char* Out, std::string_view S)
{
    *Out++ = '"';
    const char* run = S.data();
    const char* const end = S.data() + S.size();
    for (const char* p = SkipLiteralBytes(run, end); p != end; p = SkipLiteralBytes(run, end)) {
        if (p != run) {
            std::memcpy(Out, run, static_cast<std::size_t>(p - run));
            Out += p - run;
        }
        run = p + 1;
        const auto byte = static_cast<unsigned char>(*p);
        if (byte >= 0x80) {
            const TCp1252Form& form = kCp1252Forms[byte - 0x80];
            std::memcpy(Out, form.Bytes, form.Size);
            Out += form.Size;
            continue;
        }
        *Out++ = '\\';
        if (kEscapeLengths[byte] == 2) {
            *Out++ = EscapeLetter(byte);
        } else {
            const char escape[5] = {'u', '0', '0', kHexChars[byte >> 4], kHexChars[byte & 15]};
            std::memcpy(Out, escape, sizeof escape);
            Out += sizeof escape;
        }
    }
    if (end != run) {
        std::memcpy(Out, run, static_cast<std::size_t>(end - run));
        Out += end - run;
    }
    *Out++ = '"';
    return Out;
}

std::string JsonStringEncode(std::string_view S)
{
    // Sized by a first pass, filled in place.
    std::string result(JsonStringEncodedSize(S), '\0');
    JsonStringEncodeTo(result.data(), S);
    return result;
}
