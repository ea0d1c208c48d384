// Reading JSON text into a tree.
//
// The grammar is lenient where exports in the field need it: a comma may stand before a closing
// bracket, numbers may have leading zeros, strings may hold raw bytes other than zero, LF and CR,
// a backslash may escape any byte from 32 up, and bytes 1 to 32 all count as white space. Values
// keep the text they had; only member names are decoded.

#include "jsondoc.h"

#include <array>
#include <cstring>

namespace {

constexpr std::int32_t MaxNesting = 1000;

bool IsDigit(char C)
{
    return C >= '0' && C <= '9';
}

bool IsHexDigit(char C)
{
    return IsDigit(C) || (C >= 'A' && C <= 'F') || (C >= 'a' && C <= 'f');
}

// Bytes that end a plain run inside a string literal.
constexpr std::array<bool, 256> StringStops = [] {
    std::array<bool, 256> stops{};
    for (const char byte : {'\0', '\n', '\r', '"', '\\'}) {
        stops[static_cast<unsigned char>(byte)] = true;
    }
    return stops;
}();

// True when four hexadecimal digits start at P.
bool FourHexDigits(const char* P, const char* End)
{
    return End - P >= 4 && IsHexDigit(P[0]) && IsHexDigit(P[1]) && IsHexDigit(P[2]) && IsHexDigit(P[3]);
}

// Passes one or more digits; false when there is none.
bool PassDigits(const char*& P, const char* End)
{
    if (P == End || !IsDigit(*P)) {
        return false;
    }
    do {
        ++P;
    } while (P != End && IsDigit(*P));
    return true;
}

bool ReadString(const char*& C, const char* End)
{
    for (;;) {
        ++C;
        while (C != End && !StringStops[static_cast<unsigned char>(*C)]) {
            ++C;
        }
        if (C == End) {
            return false;
        }
        switch (*C) {
        case '"':
            ++C;
            return true;
        case '\\':
            ++C;
            if (C == End || static_cast<unsigned char>(*C) < 32) {
                return false;
            }
            if (*C == 'u' && !FourHexDigits(C + 1, End)) {
                return false;
            }
            break;  // the escaped byte (or the "u" and its digits) is passed as ordinary content
        default:
            return false;  // zero byte, LF or CR
        }
    }
}

bool ReadNumber(const char*& C, const char* End)
{
    if (*C == '-') {
        ++C;
    }
    if (!PassDigits(C, End)) {
        return false;
    }
    if (C != End && *C == '.') {
        ++C;
        if (!PassDigits(C, End)) {
            return false;
        }
    }
    if (C != End && (*C == 'e' || *C == 'E')) {
        ++C;
        if (C != End && (*C == '+' || *C == '-')) {
            ++C;
        }
        if (!PassDigits(C, End)) {
            return false;
        }
    }
    return true;
}

bool ReadWord(const char*& C, const char* End, std::string_view Word)
{
    if (static_cast<std::size_t>(End - C) < Word.size() || std::memcmp(C, Word.data(), Word.size()) != 0) {
        return false;
    }
    C += Word.size();
    return true;
}

std::uint32_t UnicodeToSize(std::uint32_t Code)
{
    return Code < 0x80 ? 1 : Code < 0x800 ? 2 : 3;
}

char* UnicodeToString(std::uint32_t Code, char* Out)
{
    if (Code < 0x80) {
        *Out++ = static_cast<char>(Code);
    } else if (Code < 0x800) {
        *Out++ = static_cast<char>(0xC0 + (Code >> 6));
        *Out++ = static_cast<char>(0x80 + (Code & 0x3F));
    } else {
        *Out++ = static_cast<char>(0xE0 + (Code >> 12));
        *Out++ = static_cast<char>(0x80 + ((Code >> 6) & 0x3F));
        *Out++ = static_cast<char>(0x80 + (Code & 0x3F));
    }
    return Out;
}

std::uint32_t CodeAt(const char* Digits)
{
    return (HexToByte(Digits[0]) << 12) | (HexToByte(Digits[1]) << 8) | (HexToByte(Digits[2]) << 4) |
           HexToByte(Digits[3]);
}

std::string_view TokenText(const TJsonToken& Token)
{
    return {Token.Head, static_cast<std::size_t>(Token.Tail - Token.Head)};
}

bool IsValueKind(TJsonTokenKind Kind)
{
    return Kind >= tkNull;
}

TJsonNodeKind NodeKindOf(TJsonTokenKind Kind)
{
    switch (Kind) {
    case tkObjectOpen:
        return nkObject;
    case tkArrayOpen:
        return nkArray;
    case tkNull:
        return nkNull;
    case tkFalse:
    case tkTrue:
        return nkBool;
    case tkString:
        return nkString;
    default:
        return nkNumber;
    }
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

std::string TJsonToken::Value() const
{
    switch (Kind) {
    case tkEnd:
    case tkError:
        return std::string(1, '\0');
    case tkObjectOpen:
        return "{";
    case tkObjectClose:
        return "}";
    case tkArrayOpen:
        return "[";
    case tkArrayClose:
        return "]";
    case tkColon:
        return ":";
    case tkComma:
        return ",";
    case tkNull:
        return "null";
    case tkFalse:
        return "false";
    case tkTrue:
        return "true";
    case tkString:
    case tkNumber:
        break;
    }
    return std::string(TokenText(*this));
}

bool NextToken(const char*& Cursor, const char* End, TJsonToken& Token)
{
    const char* c = Cursor;
    while (c != End && static_cast<unsigned char>(*c) - 1u < 32u) {
        ++c;
    }
    Cursor = c;
    Token.Head = c;
    Token.Tail = c;
    Token.Kind = tkEnd;
    if (c == End || *c == '\0') {
        return false;
    }

    TJsonTokenKind kind = tkError;
    bool read = true;
    switch (*c) {
    case '{':
        kind = tkObjectOpen;
        ++c;
        break;
    case '}':
        kind = tkObjectClose;
        ++c;
        break;
    case '[':
        kind = tkArrayOpen;
        ++c;
        break;
    case ']':
        kind = tkArrayClose;
        ++c;
        break;
    case ':':
        kind = tkColon;
        ++c;
        break;
    case ',':
        kind = tkComma;
        ++c;
        break;
    case 'n':
        kind = tkNull;
        read = ReadWord(c, End, "null");
        break;
    case 'f':
        kind = tkFalse;
        read = ReadWord(c, End, "false");
        break;
    case 't':
        kind = tkTrue;
        read = ReadWord(c, End, "true");
        break;
    case '"':
        kind = tkString;
        read = ReadString(c, End);
        break;
    default:
        if (*c == '-' || IsDigit(*c)) {
            kind = tkNumber;
            read = ReadNumber(c, End);
        } else {
            read = false;
        }
        break;
    }

    Cursor = c;
    Token.Tail = c;
    Token.Kind = read ? kind : tkError;
    return read;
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
                length += UnicodeToSize(CodeAt(close + 1));
                close += 5;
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
        case 'u':
            // Each escape stands alone: the halves of a surrogate pair give two 3-byte forms.
            out = UnicodeToString(CodeAt(p + 1), out);
            p += 4;
            break;
        default:
            *out++ = *p;
            break;
        }
    }
    return result;
}

void TJsonNode::Parse(std::string_view Json)
{
    Json = Json.substr(0, Json.find('\0'));
    Clear();
    const char* cursor = Json.data();
    const char* const end = Json.data() + Json.size();
    TJsonToken token;

    if (FParent == nullptr) {
        if (!NextToken(cursor, end, token) || (token.Kind != tkObjectOpen && token.Kind != tkArrayOpen)) {
            Error(SRootNodeKind);
        }
        try {
            FValue.clear();
            if (token.Kind == tkObjectOpen) {
                FKind = nkObject;
                ParseObject(this, cursor, end);
            } else {
                FKind = nkArray;
                ParseArray(this, cursor, end);
            }
            NextToken(cursor, end, token);
            if (token.Kind != tkEnd) {
                Error();
            }
        } catch (...) {
            Clear();
            throw;
        }
        return;
    }

    NextToken(cursor, end, token);
    switch (token.Kind) {
    case tkObjectOpen:
        FKind = nkObject;
        FValue.clear();
        ParseObject(this, cursor, end);
        break;
    case tkArrayOpen:
        FKind = nkArray;
        FValue.clear();
        ParseArray(this, cursor, end);
        break;
    case tkNull:
    case tkFalse:
    case tkTrue:
    case tkString:
    case tkNumber:
        FKind = NodeKindOf(token.Kind);
        FValue.assign(TokenText(token));
        break;
    default:
        Error();
    }
    NextToken(cursor, end, token);
    if (token.Kind != tkEnd) {
        Clear();
        Error();
    }
}

void TJsonNode::ParseValue(TJsonNode* Node, std::string_view Name, const TJsonToken& Token, const char*& Cursor,
                           const char* End)
{
    if (!IsValueKind(Token.Kind) && Token.Kind != tkObjectOpen && Token.Kind != tkArrayOpen) {
        Error();
    }
    const TJsonNodeKind kind = NodeKindOf(Token.Kind);
    if (kind == nkObject) {
        ParseObject(Node->Add(nkObject, Name, {}), Cursor, End);
    } else if (kind == nkArray) {
        ParseArray(Node->Add(nkArray, Name, {}), Cursor, End);
    } else {
        Node->Add(kind, Name, TokenText(Token));
    }
}

void TJsonNode::ParseObject(TJsonNode* Node, const char*& Cursor, const char* End)
{
    if (++FStack > MaxNesting) {
        Error();
    }
    TJsonToken token;
    for (;;) {
        if (!NextToken(Cursor, End, token)) {
            Error();
        }
        if (token.Kind == tkObjectClose) {
            break;  // also right after a comma
        }
        if (token.Kind != tkString) {
            Error();
        }
        const std::string name = JsonStringDecode(TokenText(token));
        if (!NextToken(Cursor, End, token) || token.Kind != tkColon) {
            Error();
        }
        NextToken(Cursor, End, token);
        ParseValue(Node, name, token, Cursor, End);

        NextToken(Cursor, End, token);
        if (token.Kind == tkObjectClose) {
            break;
        }
        if (token.Kind != tkComma) {
            Error();
        }
    }
    --FStack;
}

void TJsonNode::ParseArray(TJsonNode* Node, const char*& Cursor, const char* End)
{
    if (++FStack > MaxNesting) {
        Error();
    }
    TJsonToken token;
    for (;;) {
        if (!NextToken(Cursor, End, token)) {
            Error();
        }
        if (token.Kind == tkArrayClose) {
            break;  // also right after a comma
        }
        ParseValue(Node, {}, token, Cursor, End);

        NextToken(Cursor, End, token);
        if (token.Kind == tkArrayClose) {
            break;
        }
        if (token.Kind != tkComma) {
            Error();
        }
    }
    --FStack;
}
