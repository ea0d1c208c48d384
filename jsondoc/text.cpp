// The text form of a tree: string literals, the indented layout, and saving.

#include "jsondoc.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <random>
#include <system_error>

namespace {

constexpr std::string_view HexChars = "0123456789ABCDEF";

// Bytes written for each input byte of a string literal: 1 for the byte itself, 2 for a
// backslash pair, 6 for a \u00XX escape. Byte 11 and the zero byte take the \u form, since "\v"
// is no JSON escape and a zero byte must not end the text.
constexpr std::array<std::uint8_t, 256> EscapeLengths = [] {
    std::array<std::uint8_t, 256> lengths{};
    for (std::size_t byte = 0; byte < lengths.size(); ++byte) {
        lengths[byte] = byte < 32 ? 6 : 1;
    }
    for (const char byte : {'\b', '\t', '\n', '\f', '\r', '"', '\\'}) {
        lengths[static_cast<unsigned char>(byte)] = 2;
    }
    return lengths;
}();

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
        return static_cast<char>(Byte);  // quote and backslash stand for themselves
    }
}

// Appends the literal of S (quotes included) to Out.
void AppendEncoded(std::string& Out, std::string_view S)
{
    Out.push_back('"');
    const char* run = S.data();
    const char* const end = S.data() + S.size();
    for (const char* p = run; p != end; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        const std::uint8_t length = EscapeLengths[byte];
        if (length == 1) {
            continue;
        }
        Out.append(run, p);
        run = p + 1;
        if (length == 2) {
            Out.push_back('\\');
            Out.push_back(EscapeLetter(byte));
        } else {
            const char escape[6] = {'\\', 'u', '0', '0', HexChars[byte >> 4], HexChars[byte & 15]};
            Out.append(escape, sizeof escape);
        }
    }
    Out.append(run, end);
    Out.push_back('"');
}

std::string OsText(int Error)
{
    return std::generic_category().message(Error);
}

std::string FileMessage(std::string_view What, const std::string& FileName, const std::string& OsError)
{
    std::string message = "Unable to ";
    message.append(What).append(" file \"").append(FileName).append("\": ").append(OsError);
    return message;
}

// A name beside FileName that no file has yet; the caller creates it exclusively.
std::string TemporaryNameFor(const std::string& FileName)
{
    static std::mt19937_64 random{std::random_device{}()};
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%012llx.tmp",
                  static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
    return FileName + suffix;
}

} // namespace

std::string JsonStringEncode(std::string_view S)
{
    std::size_t length = 2;
    for (const char byte : S) {
        length += EscapeLengths[static_cast<unsigned char>(byte)];
    }
    std::string result;
    result.reserve(length);
    AppendEncoded(result, S);
    return result;
}

std::string TJsonNode::GetValue() const
{
    if (FKind > nkArray) {
        return FValue;
    }
    return Format({});
}

std::string TJsonNode::Format(std::string_view Indent) const
{
    std::string out;
    std::string indent(Indent);
    FormatTo(out, indent);
    return out;
}

std::string TJsonNode::ToString() const
{
    return Format({});
}

void TJsonNode::FormatTo(std::string& Out, std::string& Indent) const
{
    Out.append(Indent);
    if (FParent != nullptr && FParent->FKind == nkObject) {
        AppendEncoded(Out, FName);
        Out.append(": ");
    }
    if (FKind > nkArray) {
        Out.append(FValue);
        return;
    }

    Out.push_back(FKind == nkObject ? '{' : '[');
    if (FList.empty()) {
        Out.push_back(' ');
    } else {
        Out.push_back('\n');
        Indent.push_back('\t');
        for (std::size_t i = 0; i < FList.size(); ++i) {
            if (i > 0) {
                Out.append(",\n");
            }
            FList[i]->FormatTo(Out, Indent);
        }
        Indent.pop_back();
        Out.push_back('\n');
        Out.append(Indent);
    }
    Out.push_back(FKind == nkObject ? '}' : ']');
}

void TJsonNode::SaveToStream(std::ostream& Stream) const
{
    const std::string text = GetValue();
    Stream.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void TJsonNode::SaveToFile(const std::string& FileName) const
{
    const std::string text = GetValue();

    std::string temporary;
    std::FILE* file = nullptr;
    for (int attempt = 0; file == nullptr; ++attempt) {
        temporary = TemporaryNameFor(FileName);
        errno = 0;
        file = std::fopen(temporary.c_str(), "wbx");
        if (file == nullptr && (errno != EEXIST || attempt == 8)) {
            throw EFileError(FileMessage("create", FileName, OsText(errno)));
        }
    }

    int error = 0;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fflush(file) != 0) {
        error = errno != 0 ? errno : EIO;
    }
    if (std::fclose(file) != 0 && error == 0) {
        error = errno != 0 ? errno : EIO;
    }
    if (error != 0) {
        std::remove(temporary.c_str());
        throw EFileError(FileMessage("write", FileName, OsText(error)));
    }

    std::error_code renamed;
    std::filesystem::rename(temporary, FileName, renamed);
    if (renamed) {
        std::remove(temporary.c_str());
        throw EFileError(FileMessage("create", FileName, renamed.message()));
    }
}
