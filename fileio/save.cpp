#include "save.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <random>
#include <system_error>
#include <unordered_set>

#include "fileio.h"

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

} // namespace

// The temporary file of one save, created exclusively in the target's folder and locked until the
// save ends, so that no other saver takes it for a leftover. However the save ends (a failed write,
// an exception while its bytes are made, bad_alloc included) the file is closed, and it is removed
// unless it was renamed over the target.
class TFileSave::TTemporaryFile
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

int WriteInPieces(std::FILE* File, std::string_view Bytes)
{
    for (std::size_t at = 0; at < Bytes.size();) {
        const std::size_t size = std::min(Bytes.size() - at, kLargestFileTransfer);
        if (const int error = WriteToFile(File, Bytes.data() + at, size)) {
            return error;
        }
        at += size;
    }
    return 0;
}

std::ostream& WriteInPieces(std::ostream& Out, std::string_view Bytes)
{
    for (std::size_t at = 0; at < Bytes.size() && Out; at += kLargestFileTransfer) {
        const std::size_t size = std::min(Bytes.size() - at, kLargestFileTransfer);
        Out.write(Bytes.data() + at, static_cast<std::streamsize>(size));
    }
    return Out;
}

void TFileSink::WriteThrough(const char* Bytes, std::size_t Size)
{
    if (FError == 0) {
        FError = WriteInPieces(FFile, std::string_view(Bytes, Size));
    }
}

TFileSave::TFileSave(const std::string& FileName) : FFileName(FileName), FFolder(FolderOf(FileName))
{
    if (const int refused = CheckWritable(FileName)) {
        throw EFileError(FileMessage("create", FileName, OsErrorText(refused)));
    }
    RemoveLeftovers(FFolder);
    FTemporary = std::make_unique<TTemporaryFile>(FileName, FFolder);
    FSink = std::make_unique<TFileSink>(FTemporary->File());
}

TFileSave::~TFileSave() = default;

void TFileSave::Finish()
{
    FSink->Flush();
    int error = FSink->Error();
    FSink.reset();
    if (error == 0) {
        error = SyncFile(FTemporary->File());
    }
    CopyPermissions(FFileName, FTemporary->File());
    const int closed = FTemporary->Close();
    if (error == 0) {
        error = closed;
    }
    if (error != 0) {
        throw EFileError(FileMessage("write", FFileName, OsErrorText(error)));
    }
    if (const int renamed = FTemporary->RenameTo(FFileName)) {
        throw EFileError(FileMessage("create", FFileName, OsErrorText(renamed)));
    }
    SyncFolder(FFolder);
}

void SaveTextToFile(const std::string& FileName, std::string_view Text)
{
    TFileSave save(FileName);
    save.Sink().Put(Text);
    save.Finish();
}
