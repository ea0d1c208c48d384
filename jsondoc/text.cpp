// The text form of a tree: the indented layout, into a text or a file.

#include "jsondoc.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

#include "encode.h"
#include "jsonwriter.h"
#include "largepages.h"
#include "save.h"

namespace {

// Counts the bytes of the text form, to size the buffer that TBufferSink fills.
class TSizeSink
{
public:
    void Put(char) { ++FSize; }
    void Put(std::string_view Bytes) { FSize += Bytes.size(); }
    void PutTabs(std::size_t Count) { FSize += Count; }
    void PutLiteral(std::string_view S) { FSize += JsonStringEncodedSize(S); }
    std::size_t Size() const { return FSize; }

private:
    std::size_t FSize = 0;
};

// Takes the text form into a buffer sized beforehand by TSizeSink: nothing to check.
class TBufferSink
{
public:
    explicit TBufferSink(char* Out) : FOut(Out) {}

    void Put(char C) { *FOut++ = C; }
    void Put(std::string_view Bytes) { FOut = PutBytes(FOut, Bytes.data(), Bytes.size()); }
    void PutTabs(std::size_t Count) { FOut = ::PutTabs(FOut, Count); }
    void PutLiteral(std::string_view S) { FOut = JsonStringEncodeTo(FOut, S); }

private:
    char* FOut;
};

// Takes the text form into a save's file (save.h), writing indents and string literals in place in
// its buffer.
class TJsonFileSink
{
public:
    explicit TJsonFileSink(TFileSink& File) : FFile(File) {}

    void Put(char C) { FFile.Put(C); }
    void Put(std::string_view Bytes)
    {
        if (char* at = FFile.Room(Bytes.size())) {
            FFile.Commit(PutBytes(at, Bytes.data(), Bytes.size()));
        } else {
            FFile.Put(Bytes);
        }
    }
    void PutTabs(std::size_t Count)
    {
        if (FFile.Error() != 0) {
            return; // nothing more reaches the file: the indents of a deep tree are not made
        }
        while (Count > 0) {
            const std::size_t tabs = std::min(Count, TFileSink::kCapacity);
            FFile.Commit(::PutTabs(FFile.Room(tabs), tabs));
            Count -= tabs;
        }
    }
    void PutLiteral(std::string_view S)
    {
        const std::size_t size = JsonStringEncodedSize(S);
        if (char* at = FFile.Room(size)) {
            FFile.Commit(JsonStringEncodeTo(at, S));
        } else {
            FFile.Put(JsonStringEncode(S));
        }
    }

private:
    TFileSink& FFile;
};

} // namespace

std::string TJsonNode::GetValue() const
{
    if (FKind > nkArray) {
        return std::string(ValueView());
    }
    return Format({});
}

std::string TJsonNode::Format(std::string_view Indent) const
{
    // The text is measured first and then written into a buffer of exactly that size: no
    // regrowth, and no second copy of a large document held at once.
    const bool named = FParent != nullptr && FParent->FKind == nkObject;
    TSizeSink measure;
    FormatTo(measure, Indent, named);
    const std::size_t size = measure.Size();
    // A text of many megabytes asks for large pages before its first byte is written: a page
    // fault per 2 MiB instead of one per 4 KiB.
    std::string out;
    out.reserve(size);
    AdviseLargePages(out.data(), size);
    out.resize(size);
    TBufferSink sink(out.data());
    FormatTo(sink, Indent, named);
    return out;
}

std::string TJsonNode::ToString() const
{
    return Format({});
}

namespace {

// A container of the text form whose children are being walked. The walk keeps its open
// containers in a stack of its own, so that no depth of a tree can exhaust the call stack.
struct TOpenContainer
{
    const TJsonNode* Node;
    std::uint32_t Next; // the child being written
};

using TOpenContainers = std::vector<TOpenContainer>;

// A parse cuts a tree's nodes one after the other from the blocks of its store, in the order of
// the text, and that is the order in which the text form walks them: 2 KiB past the node being
// written lie the nodes about fifty steps further on. Asking for that memory while the node at hand
// is written spares the walk most of its waits for memory, about a fifth of the text form's time
// for a document of tens of megabytes. For nodes added in another order the request only brings
// in memory that is not needed; it never faults.
inline void PrefetchNodesAhead([[maybe_unused]] const void* Node)
{
#if defined(__GNUC__)
    constexpr std::size_t kAhead = 2048;
    __builtin_prefetch(static_cast<const char*>(Node) + kAhead);
#endif
}

} // namespace

template <class TSink> void TJsonNode::FormatTo(TSink& Sink, std::string_view Indent, bool Named) const
{
    TJsonTextWriter<TSink> writer(Sink, Indent);
    TOpenContainers open;
    const TJsonNode* node = this;
    bool named = Named;
    for (;;) {
        PrefetchNodesAhead(node);
        if (named) {
            if (node->FPlainName) {
                writer.PlainName(node->NameView());
            } else {
                writer.Name(node->NameView());
            }
        }
        if (node->FKind > nkArray) {
            writer.Value(node->ValueView());
        } else {
            if (node->FKind == nkObject) {
                writer.BeginObject();
            } else {
                writer.BeginArray();
            }
            if (node->FContentSize != 0) {
                open.push_back({node, 0});
                named = node->FKind == nkObject;
                node = node->FList.Items[0];
                continue;
            }
            if (node->FKind == nkObject) {
                writer.EndObject();
            } else {
                writer.EndArray();
            }
        }
        // The node is done: the next child, or the closing brackets of every container whose last
        // child it was.
        for (;;) {
            if (open.empty()) {
                return;
            }
            TOpenContainer& top = open.back();
            if (++top.Next < top.Node->FContentSize) {
                named = top.Node->FKind == nkObject;
                node = top.Node->FList.Items[top.Next];
                break;
            }
            const bool object = top.Node->FKind == nkObject;
            open.pop_back();
            if (object) {
                writer.EndObject();
            } else {
                writer.EndArray();
            }
        }
    }
}

void TJsonNode::SaveToStream(std::ostream& Stream) const
{
    const std::string text = GetValue();
    Stream.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void TJsonNode::SaveToFile(const std::string& FileName) const
{
    // The bytes of GetValue, formatted straight into the file.
    TFileSave save(FileName);
    TJsonFileSink sink(save.Sink());
    if (FKind > nkArray) {
        sink.Put(ValueView());
    } else {
        FormatTo(sink, {}, FParent != nullptr && FParent->FKind == nkObject);
    }
    save.Finish();
}
