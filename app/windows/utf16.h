#pragma once

// UTF-8, the text of the window and of the conversion, and the UTF-16 of the system's calls.

#include <string>
#include <string_view>

std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);
