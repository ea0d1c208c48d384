#pragma once

// Saving a file all or nothing: the bytes go to a temporary file beside the target, which is
// renamed over it only when every byte was written and reached the disk (fsync). On failure the
// temporary file goes and an earlier file of that name stays as it was. The new file keeps the
// permission bits, and where the saver may set them the owner and group, of the one it replaces.
// Paths are UTF-8 (fileio.h); every failure is an EFileError.

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "fileerror.h"
#include "fileio.h"

// Writes Bytes to File in pieces of at most kLargestFileTransfer (fileio.h), as every writer of a
// whole document must; 0, or the errno of the first piece
// that failed (EIO where the runtime set none). Nothing after a failed piece is written.
int WriteInPieces(std::FILE* File, std::string_view Bytes);

// The same into a stream, standard output among them (on Windows std::cout hands each write to one
// fwrite); the stream's state tells whether every piece was taken.
std::ostream& WriteInPieces(std::ostream& Out, std::string_view Bytes);

// Takes a save's bytes into its file through a buffer of its own, so that saving a large document
// needs no copy of its whole text. The first failed write is kept; what comes after it is dropped.
class TFileSink
{
public:
    static constexpr std::size_t kCapacity = std::size_t{1} << 18;

    explicit TFileSink(std::FILE* File) : FFile(File), FBuffer(new char[kCapacity]) {}

    void Put(char C)
    {
        if (FUsed == kCapacity) {
            Flush();
        }
        FBuffer[FUsed++] = C;
    }
    void Put(std::string_view Bytes)
    {
        if (char* at = Room(Bytes.size())) {
            std::memcpy(at, Bytes.data(), Bytes.size());
            FUsed += Bytes.size();
        } else {
            WriteThrough(Bytes.data(), Bytes.size());
        }
    }
    // Where the next Size bytes go in the buffer (flushed first when they do not fit), to be
    // written there and handed over with Commit; nullptr when Size is more than the buffer holds.
    char* Room(std::size_t Size)
    {
        if (Size > kCapacity - FUsed) {
            Flush();
            if (Size > kCapacity) {
                return nullptr;
            }
        }
        return FBuffer.get() + FUsed;
    }
    // The bytes written at Room's place end at End.
    void Commit(const char* End) { FUsed = static_cast<std::size_t>(End - FBuffer.get()); }
    void Flush()
    {
        WriteThrough(FBuffer.get(), FUsed);
        FUsed = 0;
    }
    // The errno of the first failed write, or 0.
    int Error() const { return FError; }

private:
    // Hands bytes to the file, unless an earlier write failed.
    void WriteThrough(const char* Bytes, std::size_t Size);

    std::FILE* FFile;
    std::unique_ptr<char[]> FBuffer;
    std::size_t FUsed = 0;
    int FError = 0;
};

// One all-or-nothing save of FileName: made, it holds the temporary file, locked so that no other
// saver takes it for a leftover; its bytes go to Sink; Finish puts the file in place. Ended without
// Finish (a failed write, an exception while the bytes are made, bad_alloc included) it removes the
// temporary file and leaves FileName as it was.
class TFileSave
{
public:
    // Refuses a FileName that this user may not write (its protection holds), removes the leftovers
    // of ended saves in its folder (once per folder and process) and creates the temporary file.
    explicit TFileSave(const std::string& FileName);
    ~TFileSave();
    TFileSave(const TFileSave&) = delete;
    TFileSave& operator=(const TFileSave&) = delete;

    TFileSink& Sink() { return *FSink; }
    // Flushes the sink, hands the file to the disk, gives it the replaced file's rights and renames
    // it over FileName.
    void Finish();

private:
    class TTemporaryFile;

    std::string FFileName;
    std::string FFolder;
    std::unique_ptr<TTemporaryFile> FTemporary;
    std::unique_ptr<TFileSink> FSink;
};

// Replaces FileName with Text, all or nothing.
void SaveTextToFile(const std::string& FileName, std::string_view Text);
