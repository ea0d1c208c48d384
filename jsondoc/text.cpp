// The text form of a tree: string literals, the indented layout, and saving.

#include "jsondoc.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <random>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "encode.h"
#include "fileio.h"
#include "jsonwriter.h"
#include "kernels.h"
#include "largepages.h"

namespace {

constexpr std::string_view HexChars = "0123456789ABCDEF";

// Bytes written for each input byte below 128 of a string literal: 1 for the byte itself, 2 for
// a backslash pair, 6 for a \u00XX escape. Byte 11 and the zero byte take the \u form, since "\v"
// is no JSON escape and a zero byte must not end the text.
constexpr std::array<std::uint8_t, 128> EscapeLengths = [] {
    std::array<std::uint8_t, 128> lengths{};
    for (std::size_t byte = 0; byte < lengths.size(); ++byte) {
        lengths[byte] = byte < 32 ? 6 : 1;
    }
    for (const char byte : {'\b', '\t', '\n', '\f', '\r', '"', '\\'}) {
        lengths[static_cast<unsigned char>(byte)] = 2;
    }
    return lengths;
}();

// A byte that is no part of valid UTF-8 is written as the character it stands for in
// Windows-1252, the code page of the exports that bring such bytes, so that every literal is
// valid UTF-8. The five bytes that Windows-1252 leaves undefined stand for the C1 controls of
// their own value.
struct TCp1252Form
{
    std::uint8_t Size;
    char Bytes[3];
};

constexpr TCp1252Form Utf8Form(char32_t Code)
{
    if (Code < 0x800) {
        return {2, {static_cast<char>(0xC0 | (Code >> 6)), static_cast<char>(0x80 | (Code & 0x3F)), 0}};
    }
    return {3,
            {static_cast<char>(0xE0 | (Code >> 12)), static_cast<char>(0x80 | ((Code >> 6) & 0x3F)),
             static_cast<char>(0x80 | (Code & 0x3F))}};
}

constexpr std::array<TCp1252Form, 128> Cp1252Forms = [] {
    constexpr char32_t kFrom80[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::array<TCp1252Form, 128> forms{};
    for (char32_t byte = 0x80; byte <= 0xFF; ++byte) {
        forms[byte - 0x80] = Utf8Form(byte < 0xA0 ? kFrom80[byte - 0x80] : byte);
    }
    return forms;
}();

// The length of the valid UTF-8 sequence (2 to 4 bytes) that starts at P, or 0 when none does:
// overlong forms, surrogates, codes above U+10FFFF, cut sequences and stray continuation bytes
// are no valid sequence.
std::size_t Utf8SequenceAt(const char* P, const char* End)
{
    const auto at = [P](std::size_t I) { return static_cast<unsigned char>(P[I]); };
    const auto continuation = [](unsigned char Byte) { return (Byte & 0xC0) == 0x80; };
    const unsigned char lead = at(0);
    const auto left = static_cast<std::size_t>(End - P);
    if (lead >= 0xC2 && lead <= 0xDF) {
        return left >= 2 && continuation(at(1)) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return left >= 3 && at(1) >= low && at(1) <= high && continuation(at(2)) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return left >= 4 && at(1) >= low && at(1) <= high && continuation(at(2)) && continuation(at(3)) ? 4 : 0;
    }
    return 0;
}

// The first byte at or after P that a string literal does not simply copy (an escape, or a byte
// from 128 up to be checked as UTF-8), or End. Sixteen bytes at a time where the processor
// allows: most texts have none.
const char* SkipPlainBytes(const char* P, const char* End)
{
    constexpr std::size_t block = kernels::kBlockSize;
    while (static_cast<std::size_t>(End - P) >= block) {
        const unsigned mask = kernels::LiteralStops(P);
        if (mask != 0) {
            return P + std::countr_zero(mask);
        }
        P += block;
    }
    while (P != End && !kernels::portable::kLiteralStops[static_cast<unsigned char>(*P)]) {
        ++P;
    }
    return P;
}

// Like SkipPlainBytes, but passes valid UTF-8 sequences too: the first byte at or after P that
// the literal writes otherwise than as it is.
const char* SkipLiteralBytes(const char* P, const char* End)
{
    for (P = SkipPlainBytes(P, End); P != End && static_cast<unsigned char>(*P) >= 0x80;) {
        const std::size_t sequence = Utf8SequenceAt(P, End);
        if (sequence == 0) {
            break;
        }
        P = SkipPlainBytes(P + sequence, End);
    }
    return P;
}

// The output length of a byte that SkipLiteralBytes stops at.
std::size_t EscapedLength(unsigned char Byte)
{
    return Byte < 0x80 ? EscapeLengths[Byte] : Cp1252Forms[Byte - 0x80].Size;
}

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
        return static_cast<char>(Byte); // quote and backslash stand for themselves
    }
}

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

// Takes the text form into a file through a buffer of its own, so that saving a large document
// needs no copy of its whole text. The first failed write is kept; what comes after it is dropped.
class TFileSink
{
public:
    explicit TFileSink(std::FILE* File) : FFile(File), FBuffer(new char[Capacity]) {}

    void Put(char C)
    {
        if (FUsed == Capacity) {
            Flush();
        }
        FBuffer[FUsed++] = C;
    }
    void Put(std::string_view Bytes)
    {
        if (Bytes.size() > Capacity - FUsed) {
            Flush();
            if (Bytes.size() > Capacity) {
                Write(Bytes.data(), Bytes.size());
                return;
            }
        }
        PutBytes(FBuffer.get() + FUsed, Bytes.data(), Bytes.size());
        FUsed += Bytes.size();
    }
    void PutTabs(std::size_t Count)
    {
        if (FError != 0) {
            return; // nothing more reaches the file: the indents of a deep tree are not made
        }
        if (Count <= Capacity - FUsed) {
            FUsed = static_cast<std::size_t>(::PutTabs(FBuffer.get() + FUsed, Count) - FBuffer.get());
            return;
        }
        while (Count > 0) {
            if (FUsed == Capacity) {
                Flush();
            }
            const std::size_t tabs = std::min(Count, Capacity - FUsed);
            std::memset(FBuffer.get() + FUsed, '\t', tabs);
            FUsed += tabs;
            Count -= tabs;
        }
    }
    void PutLiteral(std::string_view S)
    {
        const std::size_t size = JsonStringEncodedSize(S);
        if (size > Capacity - FUsed) {
            Flush();
            if (size > Capacity) {
                const std::string literal = JsonStringEncode(S);
                Write(literal.data(), literal.size());
                return;
            }
        }
        FUsed = static_cast<std::size_t>(JsonStringEncodeTo(FBuffer.get() + FUsed, S) - FBuffer.get());
    }
    void Flush()
    {
        Write(FBuffer.get(), FUsed);
        FUsed = 0;
    }
    // The errno of the first failed write, or 0.
    int Error() const { return FError; }

private:
    static constexpr std::size_t Capacity = std::size_t{1} << 18;

    void Write(const char* Bytes, std::size_t Size)
    {
        if (FError == 0 && Size > 0) {
            errno = 0;
            if (std::fwrite(Bytes, 1, Size, FFile) != Size) {
                FError = errno != 0 ? errno : EIO;
            }
        }
    }

    std::FILE* FFile;
    std::unique_ptr<char[]> FBuffer;
    std::size_t FUsed = 0;
    int FError = 0;
};

} // namespace

bool IsPlainText(std::string_view S)
{
    return SkipLiteralBytes(S.data(), S.data() + S.size()) == S.data() + S.size();
}

std::size_t JsonStringEncodedSize(std::string_view S)
{
    std::size_t length = 2 + S.size();
    const char* const end = S.data() + S.size();
    for (const char* p = SkipLiteralBytes(S.data(), end); p != end; p = SkipLiteralBytes(p + 1, end)) {
        length += EscapedLength(static_cast<unsigned char>(*p)) - 1;
    }
    return length;
}

char* JsonStringEncodeTo(char* Out, std::string_view S)
{
    *Out++ = '"';
    const char* run = S.data();
    const char* const end = S.data() + S.size();
    for (const char* p = SkipLiteralBytes(run, end); p != end; p = SkipLiteralBytes(run, end)) {
        if (p != run) {
            std::memcpy(Out, run, static_cast<std::size_t>(p - run));
            Out += p - run;
        }
        run = p + 1;
        const auto byte = static_cast<unsigned char>(*p);
        if (byte >= 0x80) {
            const TCp1252Form& form = Cp1252Forms[byte - 0x80];
            std::memcpy(Out, form.Bytes, form.Size);
            Out += form.Size;
            continue;
        }
        *Out++ = '\\';
        if (EscapeLengths[byte] == 2) {
            *Out++ = EscapeLetter(byte);
        } else {
            const char escape[5] = {'u', '0', '0', HexChars[byte >> 4], HexChars[byte & 15]};
            std::memcpy(Out, escape, sizeof escape);
            Out += sizeof escape;
        }
    }
    if (end != run) {
        std::memcpy(Out, run, static_cast<std::size_t>(end - run));
        Out += end - run;
    }
    *Out++ = '"';
    return Out;
}

std::string JsonStringEncode(std::string_view S)
{
    // Sized by a first pass, filled in place.
    std::string result(JsonStringEncodedSize(S), '\0');
    JsonStringEncodeTo(result.data(), S);
    return result;
}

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

namespace {

// Temporary files are named ".kv", the id of the process that made them in hexadecimal, "." and
// random hexadecimal digits, 16 bytes in all: short enough that every target name that can be
// created has a temporary name that can, and telling whose a leftover of a killed save is.
constexpr std::string_view kTemporaryPrefix = ".kv";
constexpr std::size_t kTemporaryNameSize = 16;
constexpr std::size_t kMinRandomDigits = 4;
constexpr std::string_view kLowerHex = "0123456789abcdef";

std::string TemporaryName(std::uint32_t ProcessId, std::uint64_t Random)
{
    std::string name(kTemporaryPrefix);
    char digits[8];
    const auto written = std::to_chars(digits, digits + sizeof digits, ProcessId, 16);
    name.append(digits, written.ptr).append(1, '.');
    while (name.size() < kTemporaryNameSize) {
        name += kLowerHex[Random & 15];
        Random >>= 4;
    }
    return name;
}

// The process id that a temporary name carries; 0 for every other name.
std::uint32_t TemporaryOwner(std::string_view Name)
{
    if (Name.size() != kTemporaryNameSize || !Name.starts_with(kTemporaryPrefix)) {
        return 0;
    }
    const std::size_t dot = Name.find('.', kTemporaryPrefix.size());
    if (dot == std::string_view::npos || dot == kTemporaryPrefix.size() || Name.size() - dot - 1 < kMinRandomDigits) {
        return 0;
    }
    for (std::size_t i = kTemporaryPrefix.size(); i < Name.size(); ++i) {
        if (i != dot && kLowerHex.find(Name[i]) == std::string_view::npos) {
            return 0;
        }
    }
    std::uint32_t owner = 0;
    const auto [end, error] = std::from_chars(Name.data() + kTemporaryPrefix.size(), Name.data() + dot, owner, 16);
    return error == std::errc() && end == Name.data() + dot ? owner : 0;
}

// The folder part of FileName with its separator ("dir/"), or empty for a bare name.
std::string FolderOf(const std::string& FileName)
{
#ifdef _WIN32
    const std::size_t separator = FileName.find_last_of("/\\:");
#else
    const std::size_t separator = FileName.find_last_of('/');
#endif
    return separator == std::string::npos ? std::string() : FileName.substr(0, separator + 1);
}

// Whether Folder is yet to be looked through for leftovers by this process. Each folder is looked
// through once, at its first save, so that a batch of saves into one folder takes time linear in
// their number; a save killed later leaves its file for the next process.
bool FirstSaveInto(const std::string& Folder)
{
    static std::mutex mutex;
    static std::unordered_set<std::string> folders;
    std::error_code error;
    std::string key = Utf8FromPath(std::filesystem::absolute(PathFromUtf8(Folder.empty() ? "." : Folder), error));
    if (error) {
        key = Folder;
    }
    const std::lock_guard<std::mutex> lock(mutex);
    return folders.insert(std::move(key)).second;
}

// Removes the temporary files in Folder whose saves are no more (RemoveAbandonedFile). A file of a
// save under way, or whose state cannot be known, stays; so does one named for this process,
// which may be another thread's.
void RemoveLeftovers(const std::string& Folder)
{
    if (!FirstSaveInto(Folder)) {
        return;
    }
    const std::uint32_t self = CurrentProcessId();
    for (const std::string& name : FilesInFolder(Folder)) {
        const std::uint32_t owner = TemporaryOwner(name);
        if (owner != 0 && owner != self) {
            RemoveAbandonedFile(Folder + name, owner);
        }
    }
}

// The temporary file of one save, created exclusively in the target's folder and locked until the
// save ends, so that no other saver takes it for a leftover. However the save ends (a failed write,
// an exception from the text form, bad_alloc included) the file is closed, and it is removed
// unless it was renamed over the target.
class TTemporaryFile
{
public:
    TTemporaryFile(const std::string& FileName, const std::string& Folder)
    {
        thread_local std::mt19937_64 random{std::random_device{}()};
        const std::uint32_t self = CurrentProcessId();
        for (int attempt = 0; FFile == nullptr; ++attempt) {
            FName = Folder + TemporaryName(self, random());
            errno = 0;
            FFile = CreateNewFile(FName);
            int error = errno;
            if (FFile != nullptr) {
                error = LockOpenFile(FFile, FLock);
                if (error != 0) {
                    // Another saver took the new file for a leftover before it was locked (it
                    // removes it), or no descriptor was left for the lock.
                    std::fclose(FFile);
                    FFile = nullptr;
                    if (error != EWOULDBLOCK && error != ENOENT) {
                        RemoveFile(FName);
                    }
                }
            }
            if (FFile == nullptr && ((error != EEXIST && error != EWOULDBLOCK && error != ENOENT) || attempt == 8)) {
                throw EFileError(FileMessage("create", FileName, OsErrorText(error)));
            }
        }
    }
    ~TTemporaryFile()
    {
        if (FFile != nullptr) {
            std::fclose(FFile);
        }
        if (!FRenamed) {
            RemoveFile(FName);
        }
        ReleaseFileLock(FLock);
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    std::FILE* File() const { return FFile; }

    // Closes the file; the errno of a failure, or 0.
    int Close()
    {
        errno = 0;
        const int closed = std::fclose(FFile);
        FFile = nullptr;
        return closed != 0 ? (errno != 0 ? errno : EIO) : 0;
    }

    // Renames the closed file over FileName; the errno of a failure, or 0.
    int RenameTo(const std::string& FileName)
    {
        const int error = ReplaceFile(FName, FileName);
        FRenamed = error == 0;
        return error;
    }

private:
    std::string FName;
    std::FILE* FFile = nullptr;
    int FLock = -1;
    bool FRenamed = false;
};

// Writes what Write puts into a sink to a temporary file in FileName's folder and renames it over
// FileName only when every byte was written and reached the disk; on failure the temporary file
// goes and an earlier FileName stays as it was. The new file keeps the permission bits, and where
// the saver may set them the owner and group, of the one it replaces.
template <class TWrite> void SaveAllOrNothing(const std::string& FileName, TWrite&& Write)
{
    // A file that the user may not write is not replaced either: its protection holds.
    if (const int refused = CheckWritable(FileName)) {
        throw EFileError(FileMessage("create", FileName, OsErrorText(refused)));
    }
    const std::string folder = FolderOf(FileName);
    RemoveLeftovers(folder);
    TTemporaryFile temporary(FileName, folder);
    int error = 0;
    {
        TFileSink sink(temporary.File());
        Write(sink);
        sink.Flush();
        error = sink.Error();
    }
    if (error == 0) {
        error = SyncFile(temporary.File());
    }
    CopyPermissions(FileName, temporary.File());
    const int closed = temporary.Close();
    if (error == 0) {
        error = closed;
    }
    if (error != 0) {
        throw EFileError(FileMessage("write", FileName, OsErrorText(error)));
    }
    if (const int renamed = temporary.RenameTo(FileName)) {
        throw EFileError(FileMessage("create", FileName, OsErrorText(renamed)));
    }
    SyncFolder(folder);
}

} // namespace

void TJsonNode::SaveToFile(const std::string& FileName) const
{
    // The bytes of GetValue, formatted straight into the file.
    SaveAllOrNothing(FileName, [this](TFileSink& sink) {
        if (FKind > nkArray) {
            sink.Put(ValueView());
        } else {
            FormatTo(sink, {}, FParent != nullptr && FParent->FKind == nkObject);
        }
    });
}

void SaveTextToFile(const std::string& FileName, std::string_view Text)
{
    SaveAllOrNothing(FileName, [Text](TFileSink& sink) { sink.Put(Text); });
}
