#pragma once

// UTF-8, the text of the window and of the conversion, and the UTF-16 of the system's calls.

#include <climits>
#include <cstddef>
#include <string>
#include <string_view>

// The longest text the system takes in one call: its counts are int.
inline constexpr std::size_t kMaxConvertedSize = INT_MAX;

// The coding of unicode.h (an invalid byte or a lone surrogate becomes U+FFFD), for texts bound for
// the system's calls or coming from them. Both throw std::length_error for a text longer than
// kMaxConvertedSize (bytes, or UTF-16 units) rather than cut it.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);
