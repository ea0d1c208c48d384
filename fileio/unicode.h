#pragma once

// UTF-8 and UTF-16 for every layer: what a valid UTF-8 sequence is, a character in UTF-8 and in
// UTF-16, surrogate pairs, and whole texts from one form to the other. Valid UTF-8 is the shortest
// form of a code point up to U+10FFFF that is no surrogate. Where a whole text is recoded, a byte
// that starts no valid sequence and a lone surrogate each become U+FFFD.
//
// The helpers are inline: the JSON library's string scans and the EDE reader call them per byte.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The length of the valid UTF-8 sequence of 2 to 4 bytes that starts at P (before End), or 0 when
// none does: an ASCII byte, overlong forms, surrogates, codes above U+10FFFF, cut sequences and
// stray continuation bytes.
inline std::size_t Utf8SequenceAt(const char* P, const char* End)
{
    const auto at = [P](std::size_t I) { return static_cast<unsigned char>(P[I]); };
    const auto continuation = [](unsigned char Byte) { return (Byte & 0xC0) == 0x80; };
    const unsigned char lead = at(0);
    const auto left = static_cast<std::size_t>(End - P);
    if (lead >= 0xC2 && lead <= 0xDF) {
        return left >= 2 && continuation(at(1)) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return left >= 3 && at(1) >= low && at(1) <= high && continuation(at(2)) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return left >= 4 && at(1) >= low && at(1) <= high && continuation(at(2)) && continuation(at(3)) ? 4 : 0;
    }
    return 0;
}

// One character read from UTF-8: its code and the bytes it took.
struct Utf8Character
{
    char32_t Code;
    std::size_t Size;
};

// The character that starts at P (before End); a byte that starts no valid sequence is
// U+FFFD of one byte.
inline Utf8Character Utf8CharacterAt(const char* P, const char* End)
{
    const auto lead = static_cast<unsigned char>(*P);
    if (lead < 0x80) {
        return {lead, 1};
    }
    const std::size_t size = Utf8SequenceAt(P, End);
    if (size == 0) {
        return {kReplacementCharacter, 1};
    }
    char32_t code = lead & (0x7F >> size);
    for (std::size_t next = 1; next < size; ++next) {
        code = code << 6 | (static_cast<unsigned char>(P[next]) & 0x3F);
    }
    return {code, size};
}

// Whether Text is valid UTF-8 throughout.
inline bool IsValidUtf8(std::string_view Text)
{
    const char* const end = Text.data() + Text.size();
    for (const char* p = Text.data(); p != end;) {
        if (static_cast<unsigned char>(*p) < 0x80) {
            ++p;
            continue;
        }
        const std::size_t size = Utf8SequenceAt(p, end);
        if (size == 0) {
            return false;
        }
        p += size;
    }
    return true;
}

// The size of the longest start of Text that ends on a whole character: a sequence begun in the
// last three bytes but not finished is left out (bytes that begin no sequence count as they are).
inline std::size_t CompleteUtf8Size(std::string_view Text)
{
    const std::size_t size = Text.size();
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(Text[size - back]);
        if ((byte & 0xC0) == 0x80) {
            continue; // a continuation byte: look further back for its lead byte
        }
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? size - back : size;
    }
    return size;
}

// The bytes of Code in UTF-8.
constexpr std::size_t Utf8Size(char32_t Code)
{
    return Code < 0x80 ? 1 : Code < 0x800 ? 2 : Code < 0x10000 ? 3 : 4;
}

// Writes Code in UTF-8 at Out (Utf8Size(Code) bytes) and returns the end.
constexpr char* PutUtf8(char* Out, char32_t Code)
{
    if (Code < 0x80) {
        *Out++ = static_cast<char>(Code);
    } else if (Code < 0x800) {
        *Out++ = static_cast<char>(0xC0 | (Code >> 6));
        *Out++ = static_cast<char>(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
        *Out++ = static_cast<char>(0xE0 | (Code >> 12));
        *Out++ = static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        *Out++ = static_cast<char>(0x80 | (Code & 0x3F));
    } else {
        *Out++ = static_cast<char>(0xF0 | (Code >> 18));
        *Out++ = static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
        *Out++ = static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        *Out++ = static_cast<char>(0x80 | (Code & 0x3F));
    }
    return Out;
}

constexpr bool IsHighSurrogate(char32_t Unit)
{
    return Unit >= 0xD800 && Unit <= 0xDBFF;
}

constexpr bool IsLowSurrogate(char32_t Unit)
{
    return Unit >= 0xDC00 && Unit <= 0xDFFF;
}

constexpr bool IsSurrogate(char32_t Unit)
{
    return Unit >= 0xD800 && Unit <= 0xDFFF;
}

// The character that the pair of a high and a low surrogate stands for.
constexpr char32_t CodeOfSurrogates(char32_t High, char32_t Low)
{
    return 0x10000 + ((High - 0xD800) << 10) + (Low - 0xDC00);
}

// Appends Code in UTF-16 to Out, a string of 16-bit units (std::u16string, or std::wstring on
// Windows): one unit, or a surrogate pair from U+10000 up.
template <class TString> void AppendUtf16(TString& Out, char32_t Code)
{
    using TUnit = typename TString::value_type;
    static_assert(sizeof(TUnit) == 2, "UTF-16 is held in 16-bit units");
    if (Code >= 0x10000) {
        Code -= 0x10000;
        Out += static_cast<TUnit>(0xD800 + (Code >> 10));
        Out += static_cast<TUnit>(0xDC00 + (Code & 0x3FF));
    } else {
        Out += static_cast<TUnit>(Code);
    }
}

// Writes the Count UTF-16 units that UnitAt(0) ... UnitAt(Count - 1) give in UTF-8 at Out and
// returns the end: at most three bytes a unit (a pair of two gives four). A surrogate that is no
// part of a pair is U+FFFD.
template <class TUnitAt> char* PutUtf8OfUtf16(char* Out, std::size_t Count, TUnitAt UnitAt)
{
    constexpr std::string_view replacement = "\xEF\xBF\xBD";
    for (std::size_t u = 0; u < Count; ++u) {
        const char16_t unit = UnitAt(u);
        if (IsHighSurrogate(unit) && u + 1 < Count) {
            const char16_t low = UnitAt(u + 1);
            if (IsLowSurrogate(low)) {
                Out = PutUtf8(Out, CodeOfSurrogates(unit, low));
                ++u;
                continue;
            }
        }
        if (IsSurrogate(unit)) {
            Out = std::copy(replacement.begin(), replacement.end(), Out);
        } else {
            Out = PutUtf8(Out, unit);
        }
    }
    return Out;
}

// Text, UTF-16 in 16-bit units, in UTF-8.
template <class TUnit> std::string Utf8FromUtf16(std::basic_string_view<TUnit> Text)
{
    static_assert(sizeof(TUnit) == 2, "UTF-16 is held in 16-bit units");
    std::string bytes(3 * Text.size(), '\0');
    char* const end =
        PutUtf8OfUtf16(bytes.data(), Text.size(), [&Text](std::size_t I) { return static_cast<char16_t>(Text[I]); });
    bytes.resize(static_cast<std::size_t>(end - bytes.data()));
    return bytes;
}

// Whether Text, UTF-16 in 16-bit units, has every surrogate in a pair.
template <class TUnit> bool IsValidUtf16(std::basic_string_view<TUnit> Text)
{
    for (std::size_t u = 0; u < Text.size(); ++u) {
        const char32_t unit = static_cast<char16_t>(Text[u]);
        if (IsHighSurrogate(unit) && u + 1 < Text.size() && IsLowSurrogate(static_cast<char16_t>(Text[u + 1]))) {
            ++u;
        } else if (IsSurrogate(unit)) {
            return false;
        }
    }
    return true;
}

// Text, UTF-8, in UTF-16 as a string of 16-bit units (std::u16string, or std::wstring on Windows).
template <class TString> TString Utf16FromUtf8(std::string_view Text)
{
    TString units;
    units.reserve(Text.size());
    const char* const end = Text.data() + Text.size();
    for (const char* p = Text.data(); p != end;) {
        const Utf8Character character = Utf8CharacterAt(p, end);
        AppendUtf16(units, character.Code);
        p += character.Size;
    }
    return units;
}
