#pragma once

// The string literals of the text form, for the tree, the writer and whoever writes JSON text.

#include <cstddef>
#include <string>
#include <string_view>

// The JSON string literal of S: quotes around it, control bytes, quote and backslash escaped,
// valid UTF-8 unchanged. A byte above 127 that is no part of valid UTF-8 is written as the UTF-8
// of its Windows-1252 character (0x81, 0x8D, 0x8F, 0x90, 0x9D as U+0081 ... U+009D), so that the
// literal is always valid UTF-8.
std::string JsonStringEncode(std::string_view S);

// Whether JsonStringEncode(S) is S between two quotes: the one test of whether a text needs any
// escape.
bool IsPlainText(std::string_view S);
// The size of JsonStringEncode(S), quotes included.
std::size_t JsonStringEncodedSize(std::string_view S);
// Writes JsonStringEncode(S) at Out and returns the end.
char* JsonStringEncodeTo(char* Out, std::string_view S);
