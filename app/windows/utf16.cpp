#include "utf16.h"

#include <stdexcept>

#include <windows.h>

namespace {

// The count of a text for the system's conversions.
int CheckedSize(std::size_t size, const char* unit, const char* conversion)
{
    if (size > kMaxConvertedSize) {
        throw std::length_error("Unable to convert a text of " + std::to_string(size) + " " + unit + " " + conversion +
                                ": the system converts at most " + std::to_string(kMaxConvertedSize));
    }
    return static_cast<int>(size);
}

} // namespace

std::wstring WideFromUtf8(std::string_view text)
{
    if (text.empty()) {
        return {};
    }
    const int count = CheckedSize(text.size(), "bytes", "to UTF-16");
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), count, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), count, wide.data(), size);
    return wide;
}

std::string Utf8FromWide(std::wstring_view text)
{
    if (text.empty()) {
        return {};
    }
    const int count = CheckedSize(text.size(), "UTF-16 units", "to UTF-8");
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), count, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), count, bytes.data(), size, nullptr, nullptr);
    return bytes;
}
