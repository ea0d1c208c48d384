#pragma once

// The digits of JSON text, for the reader of the text and the decoder of its string literals.

inline bool IsDigit(char C)
{
    return C >= '0' && C <= '9';
}

inline bool IsHexDigit(char C)
{
    return IsDigit(C) || (C >= 'A' && C <= 'F') || (C >= 'a' && C <= 'f');
}

// True when four hexadecimal digits start at P.
inline bool FourHexDigits(const char* P, const char* End)
{
    return End - P >= 4 && IsHexDigit(P[0]) && IsHexDigit(P[1]) && IsHexDigit(P[2]) && IsHexDigit(P[3]);
}
