#pragma once

// Byte-level helpers of the text form: short copies and indents. String literals are written
// straight into a buffer through the functions of stringencode.h (by the setters into a node's value,
// by the text form for member names); a name's IsPlainText is tested once, when it is stored.

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "stringencode.h"

// The bytes by which a member is told apart from the others of its object: its name as the text
// form writes it, without the escapes, so that two names that are written alike are one name.
// Valid UTF-8 stays as it is and a byte outside UTF-8 becomes its Windows-1252 character in UTF-8,
// as JsonStringEncode writes them. Gives Name itself when it needs no change, else the bytes put
// into Storage; Plain tells whether the result's literal is its bytes between quotes.
std::string_view WrittenName(std::string_view Name, std::string& Storage, bool& Plain);

// Copies Size bytes to Out and returns the end. Names, values and indents are mostly a few bytes
// long, where a call of memcpy costs more than the copy: up to 32 bytes are moved by two fixed-size
// copies that may overlap.
inline char* PutBytes(char* Out, const char* Bytes, std::size_t Size)
{
    if (Size > 16 && Size <= 32) {
        std::memcpy(Out, Bytes, 16);
        std::memcpy(Out + Size - 16, Bytes + Size - 16, 16);
    } else if (Size >= 8 && Size <= 16) {
        std::memcpy(Out, Bytes, 8);
        std::memcpy(Out + Size - 8, Bytes + Size - 8, 8);
    } else if (Size >= 4 && Size < 8) {
        std::memcpy(Out, Bytes, 4);
        std::memcpy(Out + Size - 4, Bytes + Size - 4, 4);
    } else if (Size > 0 && Size < 4) {
        Out[0] = Bytes[0];
        Out[Size / 2] = Bytes[Size / 2];
        Out[Size - 1] = Bytes[Size - 1];
    } else if (Size > 32) {
        std::memcpy(Out, Bytes, Size);
    }
    return Out + Size;
}

// Writes Count TABs at Out and returns the end.
inline char* PutTabs(char* Out, std::size_t Count)
{
    static constexpr char tabs[32] = {'\t', '\t', '\t', '\t', '\t', '\t', '\t', '\t', '\t', '\t', '\t',
                                      '\t', '\t', '\t', '\t', '\t', '\t', '\t', '\t', '\t', '\t', '\t',
                                      '\t', '\t', '\t', '\t', '\t', '\t', '\t', '\t', '\t', '\t'};
    if (Count <= sizeof tabs) {
        return PutBytes(Out, tabs, Count);
    }
    std::memset(Out, '\t', Count);
    return Out + Count;
}
