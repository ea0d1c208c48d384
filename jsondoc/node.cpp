#include "jsondoc.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "encode.h"
#include "store.h"

namespace {

// Texts up to this size are encoded in one pass on the stack.
constexpr std::size_t kShortText = 64;

// An array index given as text: optional sign and decimal digits that fit 32 bits; -1 otherwise.
std::int32_t IndexOf(std::string_view Name)
{
    if (!Name.empty() && Name.front() == '+') {
        Name.remove_prefix(1);
        if (!Name.empty() && Name.front() == '-') {
            return -1;
        }
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(Name.data(), Name.data() + Name.size(), value);
    if (Name.empty() || error != std::errc() || end != Name.data() + Name.size()) {
        return -1;
    }
    return value;
}

std::string_view DefaultValue(TJsonNodeKind Kind)
{
    switch (Kind) {
    case nkBool:
        return "false";
    case nkNull:
        return "null";
    case nkNumber:
        return "0";
    case nkString:
        return "\"\"";
    case nkObject:
    case nkArray:
        break;
    }
    return {};
}

} // namespace

// The node's layout is what a big tree's memory is made of: keep it at 40 bytes.
static_assert(sizeof(void*) != 8 || sizeof(TJsonNode) == 40);

std::string_view WrittenName(std::string_view Name, std::string& Storage, bool& Plain)
{
    Plain = IsPlainText(Name);
    // Only a byte from 128 up can lie outside UTF-8; every other byte that the literal escapes
    // reads back as itself.
    if (Plain || std::none_of(Name.begin(), Name.end(), [](char C) { return static_cast<unsigned char>(C) >= 0x80; })) {
        return Name;
    }
    // Rare (a name in a single-byte code page): the literal is made and read back.
    Storage = JsonStringDecode(JsonStringEncode(Name));
    Plain = IsPlainText(Storage);
    return Storage;
}

TJsonNode::~TJsonNode()
{
    // Only a root is ever destroyed as an object; the nodes of its tree live in its store and go
    // with it.
    if (FParent == nullptr) {
        delete FName.Store;
    }
}

TJsonNode::TStore& TJsonNode::Store()
{
    TJsonNode* root = this;
    while (root->FParent != nullptr) {
        root = root->FParent;
    }
    if (root->FName.Store == nullptr) {
        root->FName.Store = new TStore;
    }
    return *root->FName.Store;
}

TJsonNode* TJsonNode::Append(TStore& Store, std::string_view Name, bool PlainName)
{
    auto* child = new (Store.AllocateNode()) TJsonNode;
    child->FParent = this;
    PutBytes(child->NewName(Store, Name.size()), Name.data(), Name.size());
    child->FPlainName = PlainName;

    // The list grows by doubling; its capacity follows from the count (ListCapacity).
    const std::uint32_t count = FContentSize;
    if (count == 0 || count == ListCapacity(count)) {
        const std::uint32_t capacity = count == 0 ? 1 : count * 2;
        auto** items = static_cast<TJsonNode**>(Store.Allocate(capacity * sizeof(TJsonNode*)));
        if (count > 0) {
            std::memcpy(items, FList.Items, count * sizeof(TJsonNode*));
            Store.Release(FList.Items, count * sizeof(TJsonNode*));
        }
        FList.Items = items;
    }
    FList.Items[count] = child;
    FContentSize = count + 1;
    return child;
}

std::string TJsonNode::Name() const
{
    if (FIndexName) {
        char index[16];
        const auto written = std::to_chars(index, index + sizeof index, FName.Index);
        return std::string(index, written.ptr);
    }
    return std::string(NameView());
}

std::size_t TJsonNode::Count() const
{
    return ChildCount();
}

TJsonNode* TJsonNode::Add(TJsonNodeKind Kind, std::string_view Name, std::string_view Value)
{
    CheckTextSize(Name.size());
    CheckTextSize(Value.size());
    std::string written;
    bool plain = false;
    const std::string_view name = WrittenName(Name, written, plain);
    CheckTextSize(name.size());
    return AddChild(Store(), Kind, name, plain, Value);
}

TJsonNode* TJsonNode::AddChild(TStore& Store, TJsonNodeKind Kind, std::string_view Name, bool PlainName,
                               std::string_view Value)
{
    if (FKind > nkArray) {
        Reset(Store, Name.empty() ? nkArray : nkObject);
    }

    TJsonNode* child = nullptr;
    if (FKind == nkArray) {
        child = AppendElement(Store);
    } else {
        child = Member(Name);
        if (child == nullptr) {
            child = Append(Store, Name, PlainName);
        }
    }

    // A reused member loses its former children whatever its new kind: they are never seen again.
    switch (Kind) {
    case nkNull:
        child->SetValue(Store, nkNull, "null");
        break;
    case nkBool:
    case nkNumber:
    case nkString:
        child->SetValue(Store, Kind, Value);
        break;
    case nkObject:
    case nkArray:
        child->Reset(Store, Kind);
        break;
    }
    return child;
}

TJsonNode* TJsonNode::AppendElement(TStore& Store)
{
    // An element is named by the index it gets, which no present element has: always appended.
    // The index is kept as a number and written as text only when the name is asked for.
    TJsonNode* const child = Append(Store, {}, true);
    child->FName.Index = FContentSize - 1;
    child->FIndexName = true;
    return child;
}

TJsonNode* TJsonNode::ChildOrNew(TStore& Store, std::string_view Segment)
{
    if (FKind == nkArray) {
        TJsonNode* element = Child(Segment);
        return element != nullptr ? element : AppendElement(Store);
    }
    std::string written;
    bool plain = false;
    const std::string_view name = WrittenName(Segment, written, plain);
    CheckTextSize(name.size());
    if (FKind == nkObject) {
        if (TJsonNode* member = Member(name)) {
            return member;
        }
    } else {
        // Add with the segment and an empty object, without looking for the member a second time.
        Reset(Store, Segment.empty() ? nkArray : nkObject);
    }
    return FKind == nkArray ? AppendElement(Store) : Append(Store, name, plain);
}

TJsonNode* TJsonNode::Add(std::string_view Name, TJsonNodeKind K)
{
    return Add(K, Name, DefaultValue(K));
}

TJsonNode* TJsonNode::Add()
{
    GetAsArray();
    return Add(nkObject, {}, {});
}

TJsonNode* TJsonNode::Child(std::string_view Name) const
{
    if (FKind == nkArray) {
        const std::int32_t index = IndexOf(Name);
        if (index < 0 || static_cast<std::uint32_t>(index) >= FContentSize) {
            return nullptr;
        }
        return FList.Items[index];
    }
    if (FKind != nkObject) {
        return nullptr;
    }
    std::string written;
    bool plain = false;
    return Member(WrittenName(Name, written, plain));
}

TJsonNode* TJsonNode::Member(std::string_view Name) const
{
    for (std::uint32_t i = 0; i < FContentSize; ++i) {
        TJsonNode* child = FList.Items[i];
        if (child->NameSize() == Name.size() && child->NameView() == Name) {
            return child;
        }
    }
    return nullptr;
}

TJsonNode* TJsonNode::Force(std::string_view Path)
{
    CheckTextSize(Path.size());
    TStore& store = Store();
    TJsonNode* node = this;
    std::size_t start = 0;
    if (!Path.empty() && Path.front() == '/') {
        while (node->FParent != nullptr) {
            node = node->FParent;
        }
        start = 1;
    }
    // The path ends at its first zero byte; every "/" ends a segment, empty ones included.
    std::size_t end = start;
    for (; end < Path.size() && Path[end] != '\0'; ++end) {
        if (Path[end] == '/') {
            node = node->ChildOrNew(store, Path.substr(start, end - start));
            start = end + 1;
        }
    }
    if (end == 0) {
        return ChildOrNew(store, {}); // an empty path: the member with the empty name
    }
    // The text after the last "/" is a segment when it is not empty, so a trailing "/" adds none
    // and "/" alone gives the root.
    if (start < end) {
        node = node->ChildOrNew(store, Path.substr(start, end - start));
    }
    return node;
}

void TJsonNode::Clear()
{
    if (FKind <= nkArray && FContentSize > 0) {
        ReleaseContent(Store());
    }
}

TJsonNode* TJsonNode::GetAsArray()
{
    if (FKind != nkArray) {
        Reset(Store(), nkArray);
    }
    return this;
}

TJsonNode* TJsonNode::GetAsObject()
{
    if (FKind != nkObject) {
        Reset(Store(), nkObject);
    }
    return this;
}

void TJsonNode::SetAsBoolean(bool Value)
{
    if (FParent == nullptr) {
        Error(SRootNodeKind);
    }
    SetValue(Store(), nkBool, Value ? "true" : "false");
}

void TJsonNode::SetAsString(std::string_view Value)
{
    if (FParent == nullptr) {
        Error(SRootNodeKind);
    }
    CheckTextSize(Value.size());
    TStore& store = Store();
    TData value{};
    std::size_t size = 0;
    if (Value.size() <= kShortText) {
        // Encoded in one pass into a buffer that holds any literal of a short text.
        char literal[kShortText * 6 + 2];
        size = static_cast<std::size_t>(JsonStringEncodeTo(literal, Value) - literal);
        PutBytes(NewText(store, value, size), literal, size);
    } else {
        size = JsonStringEncodedSize(Value);
        CheckTextSize(size);
        JsonStringEncodeTo(NewText(store, value, size), Value);
    }
    SetContent(store, nkString, value, size);
}

void TJsonNode::SetAsNumber(double Value)
{
    if (FParent == nullptr) {
        Error(SRootNodeKind);
    }
    // General format, 15 significant digits, "." whatever the locale: 1 gives "1".
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::general, 15);
    SetValue(Store(), nkNumber, {buffer, static_cast<std::size_t>(result.ptr - buffer)});
}

void TJsonNode::Error(std::string_view Msg)
{
    throw EJsonException(std::string(Msg.empty() ? SParsingError : Msg));
}
