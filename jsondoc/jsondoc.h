#pragma once

// JsonDoc: a JSON document as a tree of TJsonNode.
//
// A value node keeps its value as finished JSON text (a string literal with its quotes and
// escapes, a number as written, "true", "false", "null"); member names are kept unescaped and
// escaped only when the text form is written. Children keep their insertion order, and adding a
// member whose name is present (written alike) reuses that member in its place.

#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fileerror.h"
#include "stringencode.h"

// The library's own error: it carries only its message, one of the two constants below.
class EJsonException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::string_view SRootNodeKind = "Root node must be an array or object";
inline constexpr std::string_view SParsingError = "Error while parsing text";
// A name or value of 4 GiB or more: a node holds texts of up to 4 GiB - 1 bytes and cuts none.
inline constexpr std::string_view STextTooLong = "Text too long";

enum TJsonNodeKind : std::uint8_t { nkObject, nkArray, nkBool, nkNull, nkNumber, nkString };

enum TJsonTokenKind : std::uint8_t {
    tkEnd,
    tkError,
    tkObjectOpen,
    tkObjectClose,
    tkArrayOpen,
    tkArrayClose,
    tkColon,
    tkComma,
    tkNull,
    tkFalse,
    tkTrue,
    tkString,
    tkNumber,
};

// One token of a JSON text; Head and Tail point into the text being read, nothing is copied.
struct TJsonToken
{
    const char* Head = nullptr;
    const char* Tail = nullptr;
    TJsonTokenKind Kind = tkEnd;

    // The fixed text of the kind, or the token's own bytes for strings and numbers.
    std::string Value() const;
};

// Reads the token at Cursor and moves Cursor past it. End stands for the text's first zero byte.
// Returns false at the end of the text (kind tkEnd) and on bytes that form no token (tkError).
bool NextToken(const char*& Cursor, const char* End, TJsonToken& Token);

// The bytes of a member name written as the string literal S (quotes included); empty when S is
// no complete literal. A "\u" escape gives its code in UTF-8; the escape of a high surrogate directly
// followed by that of a low one gives the 4-byte character of the pair, a lone half its 3-byte form.
std::string JsonStringDecode(std::string_view S);

// Value of one hexadecimal digit, 0 to 15.
std::uint8_t HexToByte(char C);

class TJsonNode
{
public:
    TJsonNode() = default;
    virtual ~TJsonNode();
    TJsonNode(const TJsonNode&) = delete;
    TJsonNode& operator=(const TJsonNode&) = delete;

    TJsonNode* Parent() const { return FParent; }
    TJsonNodeKind Kind() const { return FKind; }
    // The member name as the text form writes it (without its escapes: a byte outside UTF-8 given
    // to Add or Force is held as its Windows-1252 character), or an element's index as it was when
    // the element was appended.
    std::string Name() const;
    // Number of children; always 0 for a value node.
    std::size_t Count() const;

    // The general adder: the child named Name (on an array, a new element) gets Kind and Value,
    // which must already be JSON text for the value kinds. A name, value or path of 4 GiB or
    // more is refused here and below with STextTooLong.
    TJsonNode* Add(TJsonNodeKind Kind, std::string_view Name, std::string_view Value);
    // Adds with the default value of K ("false", "null", "0", the empty string literal).
    TJsonNode* Add(std::string_view Name, TJsonNodeKind K);
    // Makes this node an array and appends a new, empty object element.
    TJsonNode* Add();

    // The member of that name, or the element whose index the name gives; nullptr when none.
    // Members are told apart by their names as the text form writes them: a byte outside UTF-8
    // counts as its Windows-1252 character, so "caf\xE9" and "caf\xC3\xA9" name one member.
    TJsonNode* Child(std::string_view Name) const;
    // Finds or creates the descendant along a "/"-separated path ("/..." starts at the root).
    TJsonNode* Force(std::string_view Path);
    // Releases every child; the kind and value stay.
    void Clear();

    TJsonNode* GetAsArray();
    TJsonNode* GetAsObject();

    // The setters refuse a root node with SRootNodeKind.
    void SetAsBoolean(bool Value);
    void SetAsString(std::string_view Value);
    void SetAsNumber(double Value);

    // The value text of a value node; the text form of a container.
    std::string GetValue() const;
    // The text form: TAB per level, LF line ends, no final line end.
    std::string Format(std::string_view Indent) const;
    virtual std::string ToString() const;

    void SaveToStream(std::ostream& Stream) const;
    // Replaces FileName with the text form, all or nothing (save.h): the text is written to a
    // temporary file beside it and renamed over it only when every byte reached the disk (fsync).
    // The new file keeps the permission bits of the file it replaces. FileName is UTF-8; a failure
    // is an EFileError (fileerror.h).
    void SaveToFile(const std::string& FileName) const;

    // Fills this node from JSON text. A root accepts only an object or an array.
    void Parse(std::string_view Json);

    [[noreturn]] void Error(std::string_view Msg = {});

    // The nesting counter of a parse running on this node: the objects and arrays open at this
    // moment, 0 before and after every parse, whether it succeeded or failed. A parse keeps the
    // counter in its own state (TParse) and runs to its end before its node can be looked at, so
    // a node holds no field for it: outside a parse it is always 0.
    std::int32_t StackDepth() const { return 0; }

private:
    // The tree's memory (store.h): made by the root on first use, used by all its nodes, released
    // with the root.
    class TStore;

    // Eight bytes that hold a text of up to 8 bytes in place, or point to a longer text or to the
    // list of children in the store. A root's name is always empty; its Store is the tree's. An
    // array element's name is its Index (FIndexName).
    union TData {
        char Bytes[8];
        char* Text;
        TJsonNode** Items;
        TStore* Store;
        std::uint32_t Index;
    };

    static std::string_view View(const TData& Data, std::uint32_t Size)
    {
        return {Size <= sizeof Data.Bytes ? Data.Bytes : Data.Text, Size};
    }
    // Names of this many bytes and more keep their size in the 8 bytes before their text, and
    // FNameSize holds this mark: a node keeps the size of the others in 16 bits.
    static constexpr std::uint16_t kLongName = 0xFFFF;
    std::size_t NameSize() const { return FNameSize != kLongName ? FNameSize : LongNameSize(); }
    std::size_t LongNameSize() const
    {
        std::uint64_t size = 0;
        std::memcpy(&size, FName.Text - sizeof size, sizeof size);
        return static_cast<std::size_t>(size);
    }
    std::string_view NameView() const
    {
        return FNameSize != kLongName ? View(FName, FNameSize) : std::string_view(FName.Text, LongNameSize());
    }
    std::string_view ValueView() const { return View(FValue, FContentSize); }
    // The number of children of a container.
    std::uint32_t ChildCount() const { return FKind <= nkArray ? FContentSize : 0; }

    TStore& Store();
    // Refuses, with STextTooLong, a text too long for a node; made before any byte of it is read.
    void CheckTextSize(std::size_t Size);
    // Gives Data room for Size bytes (in place or in the store) and returns where they go.
    static char* NewText(TStore& Store, TData& Data, std::size_t Size);
    static void ReleaseText(TStore& Store, const TData& Data, std::uint32_t Size);
    // Gives the name room for Size bytes, sets its size and returns where the bytes go; the node
    // has no name yet.
    char* NewName(TStore& Store, std::size_t Size);
    void ReleaseName(TStore& Store);
    // Releases the children (a container) or the value (a value kind).
    void ReleaseContent(TStore& Store);
    // Makes the node an empty node of Kind.
    void Reset(TStore& Store, TJsonNodeKind Kind);
    // Makes the node a value of Kind holding the text Value of Size bytes, which it takes over.
    void SetContent(TStore& Store, TJsonNodeKind Kind, const TData& Value, std::size_t Size);
    void SetValue(TStore& Store, TJsonNodeKind Kind, std::string_view Value);
    // Add with the store at hand; PlainName as IsPlainText gives it for Name.
    TJsonNode* AddChild(TStore& Store, TJsonNodeKind Kind, std::string_view Name, bool PlainName,
                        std::string_view Value);
    // The child named Segment, or a new empty object appended as Add would (Force's step).
    TJsonNode* ChildOrNew(TStore& Store, std::string_view Segment);
    // The member of an object whose name is Name, given as WrittenName (encode.h) gives it.
    TJsonNode* Member(std::string_view Name) const;
    // Appends a new child named Name (PlainName: its literal is its bytes between quotes); the node
    // is a container.
    TJsonNode* Append(TStore& Store, std::string_view Name, bool PlainName);
    // Appends a new element, named by its index; the node is an array.
    TJsonNode* AppendElement(TStore& Store);
    // Gives a child and all its descendants back to the store.
    static void Discard(TStore& Store, TJsonNode* Child);

    // The text form handed to Sink (text.cpp), with Indent before every line; Named when the node
    // is a member of an object and so prints its name. It walks the tree with a stack of its own:
    // any depth formats.
    template <class TSink> void FormatTo(TSink& Sink, std::string_view Indent, bool Named) const;
    // The state of one parse (parser.cpp): the store, the cursor, the nesting counter, and the
    // children read so far of the objects and arrays open, which each gets as one list when it
    // closes.
    struct TParse;
    void ParseObject(TParse& Parse, TJsonNode* Node);
    void ParseArray(TParse& Parse, TJsonNode* Node);
    // The tail of both loops: passes the comma or the closing byte after a child; true at Close.
    bool PassChildEnd(TParse& Parse, char Close);
    // Puts the value that Token starts into Child, which is new (Fresh) or a member being reused,
    // and reads it whole.
    void ParseValue(TParse& Parse, TJsonNode* Child, bool Fresh, const TJsonToken& Token);
    // Gives Node, an empty container, the children read for it from position Base of the parse's
    // list on.
    static void TakeChildren(TParse& Parse, TJsonNode* Node, std::size_t Base);

    TJsonNode* FParent = nullptr;
    TData FName{.Store = nullptr};
    union {
        TData FValue;                  // a value kind's JSON text
        TData FList{.Items = nullptr}; // a container's children
    };
    std::uint32_t FContentSize = 0; // the bytes of FValue, or the number of children in FList
    // The size of the name, the kind and the name's two marks share 32 bits: a node is 40 bytes,
    // and a tree of millions of them fills that many fewer fresh pages.
    std::uint16_t FNameSize = 0; // the bytes of FName, or kLongName
    TJsonNodeKind FKind = nkObject;
    bool FPlainName : 1 = true;  // IsPlainText of the name: its literal is its bytes between quotes
    bool FIndexName : 1 = false; // an array element, named by FName.Index
};
