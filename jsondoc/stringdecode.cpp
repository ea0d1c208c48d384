// Reading a string literal back into its bytes: the escapes undone, a "\u" escape as UTF-8.

#include "jsondoc.h"

#include <cstddef>
#include <cstdint>

#include "digits.h"
#include "unicode.h"

namespace {

std::uint32_t CodeAt(const char* Digits)
{
    return (HexToByte(Digits[0]) << 12) | (HexToByte(Digits[1]) << 8) | (HexToByte(Digits[2]) << 4) |
           HexToByte(Digits[3]);
}

// The code of the "\u" escape whose four digits start at Digits; when it is a high surrogate and
// the escape of a low surrogate follows at once, the character the pair stands for, and Size grows
// by the six bytes of the second escape. A lone half stays a code of its own.
std::uint32_t CharacterAt(const char* Digits, const char* End, std::size_t& Size)
{
    const std::uint32_t code = CodeAt(Digits);
    const char* const next = Digits + 4;
    if (!IsHighSurrogate(code) || End - next < 6 || next[0] != '\\' || next[1] != 'u' ||
        !FourHexDigits(next + 2, End)) {
        return code;
    }
    const std::uint32_t low = CodeAt(next + 2);
    if (!IsLowSurrogate(low)) {
        return code;
    }
    Size += 6;
    return CodeOfSurrogates(code, low);
}

} // namespace

std::uint8_t HexToByte(char C)
{
    if (C >= '0' && C <= '9') {
        return static_cast<std::uint8_t>(C - '0');
    }
    if (C >= 'a' && C <= 'f') {
        return static_cast<std::uint8_t>(C - 'a' + 10);
    }
    return static_cast<std::uint8_t>(C - 'A' + 10);
}

std::string JsonStringDecode(std::string_view S)
{
    if (S.empty() || S.front() != '"') {
        return {};
    }
    // The end of S counts as the zero byte that ends a text.
    const char* const begin = S.data() + 1;
    const char* const end = S.data() + S.size();

    std::size_t length = 0;
    const char* close = begin;
    for (;;) {
        if (close == end || *close == '\0') {
            return {};
        }
        if (*close == '"') {
            break;
        }
        if (*close == '\\') {
            ++close;
            if (close == end || *close == '\0') {
                return {};
            }
            if (*close == 'u') {
                if (!FourHexDigits(close + 1, end)) {
                    return {};
                }
                std::size_t escape = 5;
                length += Utf8Size(CharacterAt(close + 1, end, escape));
                close += escape;
                continue;
            }
        }
        ++length;
        ++close;
    }
    if (length == 0) {
        return {};
    }

    std::string result(length, '\0');
    char* out = result.data();
    for (const char* p = begin; p != close; ++p) {
        if (*p != '\\') {
            *out++ = *p;
            continue;
        }
        ++p;
        switch (*p) {
        case 'b':
            *out++ = '\b';
            break;
        case 'f':
            *out++ = '\f';
            break;
        case 'n':
            *out++ = '\n';
            break;
        case 'r':
            *out++ = '\r';
            break;
        case 't':
            *out++ = '\t';
            break;
        case 'v':
            *out++ = '\v';
            break;
        case 'u': {
            // The escapes of a surrogate pair give one 4-byte character, a lone half its 3-byte form.
            std::size_t escape = 4;
            out = PutUtf8(out, CharacterAt(p + 1, close, escape));
            p += escape;
            break;
        }
        default:
            *out++ = *p;
            break;
        }
    }
    return result;
}
