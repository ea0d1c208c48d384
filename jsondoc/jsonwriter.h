#pragma once

// The one writer of JsonDoc's text form. Whoever writes JSON text, the text form of a tree
// (GetValue, SaveToFile) or a document written as it is made without a tree, says what comes
// (an object or array opens, a member's name, a value, the container closes) and the writer lays
// it out: a TAB per level, LF line ends, ": " after a name, a comma after every member or element
// but the last, "{ }" and "[ ]" for empty containers, no line end after the last bracket; names
// and raw texts become string literals (escapes, and the Windows-1252 rule for bytes that are no
// UTF-8).
//
// A sink takes the bytes: Put(char), Put(std::string_view), PutTabs(count) and PutLiteral(raw
// text), the string literal of a raw text. TJsonStringSink appends to a string; the text form has
// sinks of its own that measure, fill a buffer or write a file.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "stringencode.h"

// Appends to a string.
class TJsonStringSink
{
public:
    explicit TJsonStringSink(std::string& Out) : FOut(Out) {}

    void Put(char C) { FOut += C; }
    void Put(std::string_view Bytes) { FOut.append(Bytes); }
    void PutTabs(std::size_t Count) { FOut.append(Count, '\t'); }
    void PutLiteral(std::string_view S)
    {
        const std::size_t size = JsonStringEncodedSize(S);
        if (size == S.size() + 2) {
            // Nothing to escape: the literal is the bytes between quotes.
            FOut += '"';
            FOut.append(S);
            FOut += '"';
            return;
        }
        const std::size_t at = FOut.size();
        FOut.resize(at + size);
        JsonStringEncodeTo(FOut.data() + at, S);
    }

private:
    std::string& FOut;
};

// Where a text stands: the containers open, and whether the innermost has nothing in it yet.
struct TJsonTextPlace
{
    std::size_t Depth = 0;
    bool Opened = false;
};

template <class TSink> class TJsonTextWriter
{
public:
    using TPlace = TJsonTextPlace;

    // Indent goes before every line, as the text form of a node with an indent has it.
    explicit TJsonTextWriter(TSink& Sink, std::string_view Indent = {}) : FSink(Sink), FIndent(Indent) {}
    // Goes on with a text that stands at Place: what it writes is the text's next bytes.
    TJsonTextWriter(TSink& Sink, TPlace Place) : FSink(Sink), FPlace(Place) {}

    TPlace Place() const { return FPlace; }
    // Goes on after text that was written to the sink without the writer, such as a stencil's
    // record, and that ends at Place.
    void GoOnAt(TPlace Place)
    {
        FPlace = Place;
        FAfterName = false;
    }

    void BeginObject() { Open('{'); }
    void BeginArray() { Open('['); }
    void EndObject() { Close('}'); }
    void EndArray() { Close(']'); }

    // A member's name; the value, object or array written next is the member's.
    void Name(std::string_view Raw)
    {
        Separate();
        FSink.PutLiteral(Raw);
        NameEnd();
    }
    // A name that IsPlainText: its literal is its bytes between quotes.
    void PlainName(std::string_view Raw)
    {
        Separate();
        FSink.Put('"');
        FSink.Put(Raw);
        FSink.Put('"');
        NameEnd();
    }
    // A value as finished JSON text: a string literal, a number, "true", "false" or "null".
    void Value(std::string_view Json)
    {
        Separate();
        FSink.Put(Json);
    }
    // A string value from its raw bytes.
    void String(std::string_view Raw)
    {
        Separate();
        FSink.PutLiteral(Raw);
    }

private:
    // What stands before a member, element or the first value: nothing right after a name; else
    // the line end (after a comma unless it is the container's first) and the indent.
    void Separate()
    {
        if (FAfterName) {
            FAfterName = false;
            return;
        }
        if (FPlace.Depth != 0) {
            if (!FPlace.Opened) {
                FSink.Put(',');
            }
            FSink.Put('\n');
        }
        if (!FIndent.empty()) {
            FSink.Put(FIndent);
        }
        FSink.PutTabs(FPlace.Depth);
        FPlace.Opened = false;
    }
    void NameEnd()
    {
        FSink.Put(':');
        FSink.Put(' ');
        FAfterName = true;
    }
    void Open(char Bracket)
    {
        Separate();
        FSink.Put(Bracket);
        ++FPlace.Depth;
        FPlace.Opened = true;
    }
    void Close(char Bracket)
    {
        --FPlace.Depth;
        if (FPlace.Opened) {
            FSink.Put(' ');
        } else {
            FSink.Put('\n');
            if (!FIndent.empty()) {
                FSink.Put(FIndent);
            }
            FSink.PutTabs(FPlace.Depth);
        }
        FSink.Put(Bracket);
        FPlace.Opened = false;
    }

    TSink& FSink;
    std::string_view FIndent;
    TPlace FPlace;
    bool FAfterName = false;
};

// A record of one shape written once through the writer, with holes where string values go, then
// repeated with other values in its holes: each record of a document of many such records costs a
// few copies instead of every step of the writer, and keeps the writer's layout.
class TJsonStencil
{
public:
    TJsonStencil() = default;
    // Write(writer, hole) writes the record through writer, which stands at Place, and calls hole()
    // in place of a member's value (after its name): the value left out is a string.
    template <class TWrite> TJsonStencil(TJsonTextPlace Place, TWrite&& Write)
    {
        TPieceSink sink;
        TJsonTextWriter<TPieceSink> writer(sink, Place);
        Write(writer, [&sink, &writer] {
            sink.Pieces.emplace_back();
            writer.Value({}); // the writer goes on as after a value
        });
        FPieces = std::move(sink.Pieces);
        FAfter = writer.Place();
    }

    std::size_t Holes() const { return FPieces.size() - 1; }
    // Where the text stands after the record.
    TJsonTextPlace After() const { return FAfter; }

    // Writes the record with the string literals of Values in its holes: raw texts, one per hole,
    // in order.
    template <class TSink> void WriteTo(TSink& Sink, std::span<const std::string_view> Values) const
    {
        Sink.Put(FPieces[0]);
        for (std::size_t hole = 0; hole < Holes(); ++hole) {
            Sink.PutLiteral(Values[hole]);
            Sink.Put(FPieces[hole + 1]);
        }
    }

private:
    // Takes the writer's bytes into the piece after the last hole.
    struct TPieceSink
    {
        std::vector<std::string> Pieces = std::vector<std::string>(1);

        void Put(char C) { Pieces.back() += C; }
        void Put(std::string_view Bytes) { Pieces.back().append(Bytes); }
        void PutTabs(std::size_t Count) { Pieces.back().append(Count, '\t'); }
        void PutLiteral(std::string_view S) { TJsonStringSink(Pieces.back()).PutLiteral(S); }
    };

    std::vector<std::string> FPieces = std::vector<std::string>(1);
    TJsonTextPlace FAfter;
};
