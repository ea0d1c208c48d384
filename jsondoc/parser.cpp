// Reading JSON text into a tree.
//
// The grammar is lenient where exports in the field need it: a comma may stand before a closing
// bracket, numbers may have leading zeros, strings may hold raw bytes other than zero, LF and CR,
// a backslash may escape any byte from 32 up, and bytes 1 to 32 all count as white space. Values
// keep the text they had; only member names are decoded.

#include "jsondoc.h"

#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "digits.h"
#include "encode.h"
#include "kernels.h"
#include "store.h"

namespace {

constexpr std::int32_t kMaxNesting = 1000;
// Objects of this many members or more find a repeated name through an index, not a scan.
constexpr std::uint32_t kIndexFrom = 32;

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

// Whether the Size bytes of a member name at P (inside a text that ends at End) hold no backslash,
// no control byte and no byte above 127: then they are the name itself, and its literal is they
// between quotes. Most names are such; the others take the longer way of decoding and testing.
bool IsPlainAsciiName(const char* P, std::size_t Size, const char* End)
{
    constexpr std::size_t block = kernels::kBlockSize;
    while (static_cast<std::size_t>(End - P) >= block) {
        const unsigned mask = kernels::NameStops(P);
        if (Size <= block) {
            return (mask & ((1u << Size) - 1)) == 0;
        }
        if (mask != 0) {
            return false;
        }
        P += block;
        Size -= block;
    }
    for (const char* const end = P + Size; P != end; ++P) {
        if (kernels::portable::kNameStops[static_cast<unsigned char>(*P)]) {
            return false;
        }
    }
    return true;
}

// A name of up to 8 bytes as a node keeps it in place: its bytes, the rest zero. Read with one
// load where the text allows, since a value put together in memory from smaller pieces cannot be
// read back at once.
std::uint64_t ShortNameKey(std::string_view Name, const char* End)
{
    const std::size_t size = Name.size();
    if (End - Name.data() >= 8) {
        std::uint64_t bytes = 0;
        std::memcpy(&bytes, Name.data(), sizeof bytes);
        if constexpr (std::endian::native == std::endian::little) {
            return size == 8 ? bytes : bytes & ((std::uint64_t{1} << (8 * size)) - 1);
        }
    }
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < size; ++i) {
        std::uint64_t byte = static_cast<unsigned char>(Name[i]);
        if constexpr (std::endian::native == std::endian::little) {
            key |= byte << (8 * i);
        } else {
            key |= byte << (8 * (7 - i));
        }
    }
    return key;
}

// Checks the escape pair whose backslash is at P: false, with P on the byte after the backslash,
// when that byte is a control byte or the end, or a "u" without four hexadecimal digits.
bool CheckEscape(const char*& P, const char* End)
{
    ++P;
    if (P == End || static_cast<unsigned char>(*P) < 32) {
        return false;
    }
    return *P != 'u' || FourHexDigits(P + 1, End);
}

// Reads a string literal whose opening quote is at C and moves C past its closing quote; false,
// with C where the literal fails, for a zero byte, LF or CR inside or a faulty escape. The second
// byte of an escape pair is content, and so are the four digits after "\u".
bool ReadString(const char*& C, const char* End)
{
    const char* p = C + 1;
    // Sixteen bytes at a time: every quote, backslash, zero byte, LF and CR of them is found at
    // once, and the escapes among them are checked without reading the bytes again.
    constexpr std::size_t block = kernels::kBlockSize;
    while (static_cast<std::size_t>(End - p) >= block) {
        unsigned mask = kernels::StringStops(p);
        const char* next = p + block;
        while (mask != 0) {
            const auto at = static_cast<unsigned>(std::countr_zero(mask));
            const char* stop = p + at;
            if (*stop == '"') {
                C = stop + 1;
                return true;
            }
            if (*stop != '\\') {
                C = stop;
                return false; // zero byte, LF or CR
            }
            if (!CheckEscape(stop, End)) {
                C = stop;
                return false;
            }
            // The escaped byte is content, a quote or backslash included.
            if (at == block - 1) {
                next = stop + 1;
                break;
            }
            mask &= ~((2u << (at + 1)) - 1);
        }
        p = next;
    }
    for (;;) {
        while (p != End && !kernels::portable::kStringStops[static_cast<unsigned char>(*p)]) {
            ++p;
        }
        if (p == End || *p != '\\') {
            if (p != End && *p == '"') {
                C = p + 1;
                return true;
            }
            C = p;
            return false; // the end, a zero byte, LF or CR
        }
        if (!CheckEscape(p, End)) {
            C = p;
            return false;
        }
        ++p;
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

std::string_view TokenText(const TJsonToken& Token)
{
    return {Token.Head, static_cast<std::size_t>(Token.Tail - Token.Head)};
}

bool IsValueKind(TJsonTokenKind Kind)
{
    return Kind >= tkNull;
}

// The members of one object being read, by name: open addressing over a table at most half full,
// so that a repeated name is found in a step or two.
class TMemberIndex
{
public:
    bool Empty() const { return FCount == 0; }

    TJsonNode* Find(std::string_view Name) const
    {
        if (FCount == 0) {
            return nullptr;
        }
        const std::size_t mask = FSlots.size() - 1;
        for (std::size_t at = std::hash<std::string_view>{}(Name)&mask;; at = (at + 1) & mask) {
            const TSlot& slot = FSlots[at];
            if (slot.Node == nullptr) {
                return nullptr;
            }
            if (slot.Name == Name) {
                return slot.Node;
            }
        }
    }

    // Adds a name that is not in the index yet; Name stays valid while the member lives.
    void Add(std::string_view Name, TJsonNode* Node)
    {
        if (2 * (FCount + 1) > FSlots.size()) {
            Grow();
        }
        Place({Name, Node});
        ++FCount;
    }

private:
    struct TSlot
    {
        std::string_view Name;
        TJsonNode* Node = nullptr;
    };

    void Place(const TSlot& Slot)
    {
        const std::size_t mask = FSlots.size() - 1;
        std::size_t at = std::hash<std::string_view>{}(Slot.Name) & mask;
        while (FSlots[at].Node != nullptr) {
            at = (at + 1) & mask;
        }
        FSlots[at] = Slot;
    }

    void Grow()
    {
        std::vector<TSlot> old(FSlots.empty() ? 128 : 2 * FSlots.size());
        old.swap(FSlots);
        for (const TSlot& slot : old) {
            if (slot.Node != nullptr) {
                Place(slot);
            }
        }
    }

    std::vector<TSlot> FSlots;
    std::size_t FCount = 0;
};

} // namespace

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

namespace {

// The tokenizer itself, inlined into the readers; NextToken is its public face.
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline bool
ReadToken(const char*& Cursor, const char* End, TJsonToken& Token)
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

// Passes white space (bytes 1 to 32) and gives the byte at the cursor then, or a zero byte at
// End, which ends the text as a zero byte does.
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline char
SkipSpace(const char*& Cursor, const char* End)
{
    const char* c = Cursor;
    while (c != End && static_cast<unsigned char>(*c) - 1u < 32u) {
        ++c;
    }
    Cursor = c;
    return c == End ? '\0' : *c;
}

} // namespace

bool NextToken(const char*& Cursor, const char* End, TJsonToken& Token)
{
    return ReadToken(Cursor, End, Token);
}

struct TJsonNode::TParse
{
    TStore& Store;
    const char* Cursor;
    const char* End;
    // The children read so far of every object and array open, innermost last. A container's
    // children get a list of their own only when it closes: no list grows by copying.
    std::vector<TJsonNode*> Children;
    // The nesting counter: the objects and arrays open. A failure ends the parse and the counter
    // with it, so every parse starts again from 0.
    std::int32_t Depth = 0;
};

// Inlined into the readers: one call less for every value.
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline void
TJsonNode::ParseValue(TParse& Parse, TJsonNode* Child, bool Fresh, const TJsonToken& Token)
{
    // A new child is empty; a reused member loses what it held (Add's rule).
    const std::string_view text = TokenText(Token);
    switch (Token.Kind) {
    case tkObjectOpen:
        if (!Fresh) {
            Child->Reset(Parse.Store, nkObject);
        }
        ParseObject(Parse, Child);
        return;
    case tkArrayOpen:
        Child->Reset(Parse.Store, nkArray);
        ParseArray(Parse, Child);
        return;
    case tkNull:
        Child->SetValue(Parse.Store, nkNull, "null");
        return;
    case tkFalse:
    case tkTrue:
        Child->SetValue(Parse.Store, nkBool, text);
        return;
    case tkString:
        CheckTextSize(text.size());
        Child->SetValue(Parse.Store, nkString, text);
        return;
    default: // a number: the callers pass value tokens only
        CheckTextSize(text.size());
        Child->SetValue(Parse.Store, nkNumber, text);
        return;
    }
}

void TJsonNode::Parse(std::string_view Json)
{
    // The tokenizer stops at a zero byte as at the end: the text ends at its first zero byte.
    Clear();
    TParse parse{Store(), Json.data(), Json.data() + Json.size(), {}, 0};
    TJsonToken token;

    if (FParent == nullptr) {
        if (!ReadToken(parse.Cursor, parse.End, token) || (token.Kind != tkObjectOpen && token.Kind != tkArrayOpen)) {
            Error(SRootNodeKind);
        }
        try {
            // A root is always a container, now without children: only its kind changes.
            if (token.Kind == tkObjectOpen) {
                FKind = nkObject;
                ParseObject(parse, this);
            } else {
                FKind = nkArray;
                ParseArray(parse, this);
            }
            ReadToken(parse.Cursor, parse.End, token);
            if (token.Kind != tkEnd) {
                Error();
            }
        } catch (...) {
            Clear();
            throw;
        }
        return;
    }

    ReadToken(parse.Cursor, parse.End, token);
    if (!IsValueKind(token.Kind) && token.Kind != tkObjectOpen && token.Kind != tkArrayOpen) {
        Error();
    }
    ParseValue(parse, this, false, token);
    ReadToken(parse.Cursor, parse.End, token);
    if (token.Kind != tkEnd) {
        Clear();
        Error();
    }
}

void TJsonNode::TakeChildren(TParse& Parse, TJsonNode* Node, std::size_t Base)
{
    const std::size_t count = Parse.Children.size() - Base;
    if (count == 0) {
        return;
    }
    auto** items = static_cast<TJsonNode**>(
        Parse.Store.Allocate(ListCapacity(static_cast<std::uint32_t>(count)) * sizeof(TJsonNode*)));
    std::memcpy(items, Parse.Children.data() + Base, count * sizeof(TJsonNode*));
    Node->FList.Items = items;
    Node->FContentSize = static_cast<std::uint32_t>(count);
    Parse.Children.resize(Base);
}

// The end of a member or an element: the comma before the next one, or Close, which ends the
// object or array. Passes it and tells whether it was Close; anything else is an error.
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline bool
TJsonNode::PassChildEnd(TParse& Parse, char Close)
{
    const char separator = SkipSpace(Parse.Cursor, Parse.End);
    ++Parse.Cursor;
    if (separator == Close) {
        return true;
    }
    if (separator != ',') {
        Error();
    }
    return false;
}

void TJsonNode::ParseObject(TParse& Parse, TJsonNode* Node)
{
    if (++Parse.Depth > kMaxNesting) {
        Error();
    }
    // Node is empty when its reading starts; its members are gathered in Parse.Children from
    // Base on. A failure still leaves it the members read before.
    const std::size_t base = Parse.Children.size();
    // The members' names, made once the object has kIndexFrom members.
    TMemberIndex index;
    try {
        TJsonToken token;
        for (;;) {
            // The tokens the grammar allows here are told apart by their first byte.
            const char first = SkipSpace(Parse.Cursor, Parse.End);
            if (first == '}') {
                ++Parse.Cursor;
                break; // also right after a comma
            }
            const char* const head = Parse.Cursor;
            if (first != '"' || !ReadString(Parse.Cursor, Parse.End)) {
                Error();
            }
            // Most names hold no escape: their bytes are the name as they stand.
            const std::string_view literal(head, static_cast<std::size_t>(Parse.Cursor - head));
            const std::string_view raw = literal.substr(1, literal.size() - 2);
            bool plain = IsPlainAsciiName(raw.data(), raw.size(), Parse.End);
            const bool escaped = !plain && std::memchr(raw.data(), '\\', raw.size()) != nullptr;
            const std::string decoded = escaped ? JsonStringDecode(literal) : std::string();
            std::string_view name = escaped ? std::string_view(decoded) : raw;
            // A name is held as it is written, so that two spellings written alike (a byte of a
            // single-byte code page and its UTF-8 character) are one member.
            std::string written;
            if (!plain) {
                name = WrittenName(name, written, plain);
            }
            CheckTextSize(name.size());
            // A name already present is found by a scan in small objects and through the index in
            // large ones, so that reading an object takes time linear in its members. A name of up
            // to 8 bytes lies in place in its node, zero-filled: one comparison of 8 bytes.
            TJsonNode* member = nullptr;
            const auto size = static_cast<std::uint32_t>(name.size());
            const bool inPlace = size <= sizeof(TData::Bytes);
            // A decoded or rewritten name is not in the text: End is its own end.
            const std::uint64_t key =
                inPlace ? ShortNameKey(name, name.data() != raw.data() ? name.data() + name.size() : Parse.End) : 0;
            const std::size_t count = Parse.Children.size() - base;
            if (count < kIndexFrom) {
                if (inPlace) {
                    for (std::size_t i = base; i < base + count; ++i) {
                        TJsonNode* const present = Parse.Children[i];
                        std::uint64_t presentKey = 0;
                        std::memcpy(&presentKey, present->FName.Bytes, sizeof presentKey);
                        if (present->FNameSize == size && presentKey == key) {
                            member = present;
                            break;
                        }
                    }
                } else {
                    for (std::size_t i = base; i < base + count; ++i) {
                        TJsonNode* const present = Parse.Children[i];
                        if (present->NameSize() == size && std::memcmp(present->FName.Text, name.data(), size) == 0) {
                            member = present;
                            break;
                        }
                    }
                }
            } else {
                if (index.Empty()) {
                    for (std::size_t i = base; i < base + count; ++i) {
                        index.Add(Parse.Children[i]->NameView(), Parse.Children[i]);
                    }
                }
                member = index.Find(name);
            }
            if (SkipSpace(Parse.Cursor, Parse.End) != ':') {
                Error();
            }
            ++Parse.Cursor;
            ReadToken(Parse.Cursor, Parse.End, token);
            if (!IsValueKind(token.Kind) && token.Kind != tkObjectOpen && token.Kind != tkArrayOpen) {
                Error();
            }
            const bool fresh = member == nullptr;
            if (fresh) {
                if (token.Kind >= tkString) {
                    CheckTextSize(TokenText(token).size());
                }
                member = new (Parse.Store.AllocateNode()) TJsonNode;
                member->FParent = Node;
                if (inPlace) {
                    std::memcpy(member->FName.Bytes, &key, sizeof key);
                    member->FNameSize = static_cast<std::uint16_t>(size);
                } else {
                    PutBytes(member->NewName(Parse.Store, size), name.data(), size);
                }
                member->FPlainName = plain;
                Parse.Children.push_back(member);
                if (!index.Empty()) {
                    index.Add(member->NameView(), member);
                }
            }
            ParseValue(Parse, member, fresh, token);
            if (PassChildEnd(Parse, '}')) {
                break;
            }
        }
    } catch (...) {
        TakeChildren(Parse, Node, base);
        throw;
    }
    TakeChildren(Parse, Node, base);
    --Parse.Depth;
}

void TJsonNode::ParseArray(TParse& Parse, TJsonNode* Node)
{
    if (++Parse.Depth > kMaxNesting) {
        Error();
    }
    const std::size_t base = Parse.Children.size();
    try {
        TJsonToken token;
        for (;;) {
            if (!ReadToken(Parse.Cursor, Parse.End, token)) {
                Error();
            }
            if (token.Kind == tkArrayClose) {
                break; // also right after a comma
            }
            if (!IsValueKind(token.Kind) && token.Kind != tkObjectOpen && token.Kind != tkArrayOpen) {
                Error();
            }
            if (token.Kind >= tkString) {
                CheckTextSize(TokenText(token).size());
            }
            // An element is named by its index (Add's rule), kept as a number.
            auto* element = new (Parse.Store.AllocateNode()) TJsonNode;
            element->FParent = Node;
            element->FName.Index = static_cast<std::uint32_t>(Parse.Children.size() - base);
            element->FIndexName = true;
            Parse.Children.push_back(element);
            ParseValue(Parse, element, true, token);
            if (PassChildEnd(Parse, ']')) {
                break;
            }
        }
    } catch (...) {
        TakeChildren(Parse, Node, base);
        throw;
    }
    TakeChildren(Parse, Node, base);
    --Parse.Depth;
}
