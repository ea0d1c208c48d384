#include "utf16.h"

#include <stdexcept>

#include "unicode.h"

namespace {

// The count of a text for the system's calls, which take it as int.
void CheckSize(std::size_t size, const char* unit, const char* conversion)
{
    if (size > kMaxConvertedSize) {
        throw std::length_error("Unable to convert a text of " + std::to_string(size) + " " + unit + " " + conversion +
                                ": the system converts at most " + std::to_string(kMaxConvertedSize));
    }
}

} // namespace

std::wstring WideFromUtf8(std::string_view text)
{
    CheckSize(text.size(), "bytes", "to UTF-16");
    return Utf16FromUtf8<std::wstring>(text);
}

std::string Utf8FromWide(std::wstring_view text)
{
    CheckSize(text.size(), "UTF-16 units", "to UTF-8");
    return Utf8FromUtf16(text);
}
