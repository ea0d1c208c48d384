#include "jsondoc.h"

#include <charconv>
#include <limits>

namespace {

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

TJsonNode* ChildOrNew(TJsonNode* Node, std::string_view Segment)
{
    TJsonNode* child = Node->Child(Segment);
    return child != nullptr ? child : Node->Add(Segment, nkObject);
}

} // namespace

TJsonNode::TJsonNode() = default;

TJsonNode::~TJsonNode() = default;

std::size_t TJsonNode::Count() const
{
    return FKind <= nkArray ? FList.size() : 0;
}

TJsonNode* TJsonNode::Add(TJsonNodeKind Kind, std::string_view Name, std::string_view Value)
{
    if (FKind > nkArray) {
        if (Name.empty()) {
            GetAsArray();
        } else {
            GetAsObject();
        }
    }

    TJsonNode* child = nullptr;
    if (FKind == nkArray) {
        // An element is named by the index it gets, which no present element has: always appended.
        auto node = std::make_unique<TJsonNode>();
        node->FName = std::to_string(FList.size());
        child = node.get();
        FList.push_back(std::move(node));
    } else {
        child = Child(Name);
        if (child == nullptr) {
            auto node = std::make_unique<TJsonNode>();
            node->FName.assign(Name);
            child = node.get();
            FList.push_back(std::move(node));
        }
    }

    // A reused member loses its former children whatever its new kind: they are never seen again.
    child->Clear();
    switch (Kind) {
    case nkNull:
        child->FValue = "null";
        break;
    case nkBool:
    case nkNumber:
    case nkString:
        child->FValue.assign(Value);
        break;
    case nkObject:
    case nkArray:
        child->FValue.clear();
        break;
    }
    child->FParent = this;
    child->FKind = Kind;
    return child;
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
        if (index < 0 || static_cast<std::size_t>(index) >= FList.size()) {
            return nullptr;
        }
        return FList[static_cast<std::size_t>(index)].get();
    }
    if (FKind != nkObject) {
        return nullptr;
    }
    for (const auto& child : FList) {
        if (child->FName == Name) {
            return child.get();
        }
    }
    return nullptr;
}

TJsonNode* TJsonNode::Force(std::string_view Path)
{
    Path = Path.substr(0, Path.find('\0'));
    if (Path.empty()) {
        return ChildOrNew(this, {});
    }

    TJsonNode* node = this;
    if (Path.front() == '/') {
        while (node->FParent != nullptr) {
            node = node->FParent;
        }
        Path.remove_prefix(1);
        if (Path.empty()) {
            return node;
        }
    }

    // Every "/" ends a segment, empty ones included; a trailing "/" adds none.
    std::size_t start = 0;
    for (std::size_t slash = Path.find('/'); slash != std::string_view::npos; slash = Path.find('/', start)) {
        node = ChildOrNew(node, Path.substr(start, slash - start));
        start = slash + 1;
    }
    if (start < Path.size()) {
        node = ChildOrNew(node, Path.substr(start));
    }
    return node;
}

void TJsonNode::Clear()
{
    FList.clear();
    FList.shrink_to_fit();
}

TJsonNode* TJsonNode::GetAsArray()
{
    if (FKind != nkArray) {
        Clear();
        FKind = nkArray;
        FValue.clear();
    }
    return this;
}

TJsonNode* TJsonNode::GetAsObject()
{
    if (FKind != nkObject) {
        Clear();
        FKind = nkObject;
        FValue.clear();
    }
    return this;
}

void TJsonNode::SetValue(TJsonNodeKind Kind, std::string Value)
{
    if (FParent == nullptr) {
        Error(SRootNodeKind);
    }
    if (FKind != Kind) {
        Clear();
        FKind = Kind;
    }
    FValue = std::move(Value);
}

void TJsonNode::SetAsBoolean(bool Value)
{
    SetValue(nkBool, Value ? "true" : "false");
}

void TJsonNode::SetAsString(std::string_view Value)
{
    SetValue(nkString, JsonStringEncode(Value));
}

void TJsonNode::SetAsNumber(double Value)
{
    // General format, 15 significant digits, "." whatever the locale: 1 gives "1".
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::general, 15);
    SetValue(nkNumber, std::string(buffer, result.ptr));
}

void TJsonNode::Error(std::string_view Msg)
{
    FStack = 0;
    throw EJsonException(std::string(Msg.empty() ? SParsingError : Msg));
}
