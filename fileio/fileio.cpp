#include "fileio.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "unicode.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
// windows.h names its own ReplaceFileA/W ReplaceFile by a macro, which would rename ours.
#undef ReplaceFile

#include <chrono>
#include <thread>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
// The errno value that the C runtime gives for a Windows error of a file call.
int ErrnoOf(DWORD Error)
{
    switch (Error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
        return EACCES;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
        return EPIPE;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    default:
        return EIO;
    }
}

// The errors of a rename over a file that another program holds open.
bool TargetHeldOpen(DWORD Error)
{
    return Error == ERROR_ACCESS_DENIED || Error == ERROR_SHARING_VIOLATION || Error == ERROR_LOCK_VIOLATION;
}
#endif

} // namespace

std::filesystem::path PathFromUtf8(std::string_view Utf8)
{
#ifdef _WIN32
    // Bytes that are no UTF-8 name no file: they are refused, as the standard library refuses them,
    // rather than read as U+FFFD, which might name another file.
    if (!IsValidUtf8(Utf8)) {
        throw std::filesystem::filesystem_error("Cannot convert character sequence",
                                                std::make_error_code(std::errc::illegal_byte_sequence));
    }
    return std::filesystem::path(Utf16FromUtf8<std::wstring>(Utf8));
#else
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(Utf8.data()), Utf8.size()));
#endif
}

std::string Utf8FromPath(const std::filesystem::path& Path)
{
#ifdef _WIN32
    // A name with a lone surrogate (NTFS allows one) has no UTF-8 form that would name it again.
    const std::wstring_view wide = Path.native();
    if (!IsValidUtf16(wide)) {
        throw std::filesystem::filesystem_error("Cannot convert character sequence",
                                                std::make_error_code(std::errc::illegal_byte_sequence));
    }
    return Utf8FromUtf16(wide);
#else
    const std::u8string text = Path.u8string();
    return {reinterpret_cast<const char*>(text.data()), text.size()};
#endif
}

bool IsExistingFile(const std::string& Path)
{
    std::error_code error;
    return !Path.empty() && std::filesystem::is_regular_file(PathFromUtf8(Path), error);
}

namespace {

#ifdef _WIN32
std::optional<TFileIdentity> IdentityOfHandle(HANDLE Handle)
{
    // The file id and the attributes are asked for by information class: a handle that a
    // process is given as its standard input may lack the rights that GetFileInformationByHandle
    // needs. Where the file system has no such ids, the older 64-bit index is used.
    FILE_BASIC_INFO basic = {};
    if (Handle == INVALID_HANDLE_VALUE || Handle == nullptr || GetFileType(Handle) != FILE_TYPE_DISK ||
        !GetFileInformationByHandleEx(Handle, FileBasicInfo, &basic, sizeof basic) ||
        (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    FILE_ID_INFO id = {};
    if (GetFileInformationByHandleEx(Handle, FileIdInfo, &id, sizeof id)) {
        std::uint64_t halves[2] = {};
        static_assert(sizeof halves == sizeof id.FileId.Identifier);
        std::memcpy(halves, id.FileId.Identifier, sizeof halves);
        return TFileIdentity{id.VolumeSerialNumber, halves[0], halves[1]};
    }
    BY_HANDLE_FILE_INFORMATION information = {};
    if (!GetFileInformationByHandle(Handle, &information)) {
        return std::nullopt;
    }
    return TFileIdentity{information.dwVolumeSerialNumber,
                         (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow, 0};
}
#else
std::optional<TFileIdentity> IdentityOfStatus(int Result, const struct stat& Status)
{
    if (Result != 0 || !S_ISREG(Status.st_mode)) {
        return std::nullopt;
    }
    return TFileIdentity{static_cast<std::uint64_t>(Status.st_dev), static_cast<std::uint64_t>(Status.st_ino), 0};
}
#endif

} // namespace

bool TFileIdentity::operator==(const TFileIdentity& Other) const
{
#ifdef _WIN32
    const bool sameVolume = Device == Other.Device || Device == 0 || Other.Device == 0;
#else
    const bool sameVolume = Device == Other.Device;
#endif
    return sameVolume && Index == Other.Index && IndexHigh == Other.IndexHigh;
}

std::optional<TFileIdentity> RegularFileIdentity(std::FILE* File)
{
#ifdef _WIN32
    return IdentityOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(File))));
#else
    struct stat status = {};
    const int result = fstat(fileno(File), &status);
    return IdentityOfStatus(result, status);
#endif
}

std::optional<TFileIdentity> RegularFileIdentity(const std::string& Path)
{
#ifdef _WIN32
    // No access asked for and every sharing allowed: the identity of a file that another program
    // holds open can be read too.
    const HANDLE handle =
        CreateFileW(PathFromUtf8(Path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    const std::optional<TFileIdentity> identity = IdentityOfHandle(handle);
    CloseHandle(handle);
    return identity;
#else
    struct stat status = {};
    const int result = stat(Path.c_str(), &status);
    return IdentityOfStatus(result, status);
#endif
}

std::optional<TFileIdentity> StandardInputIdentity()
{
#ifdef _WIN32
    return IdentityOfHandle(GetStdHandle(STD_INPUT_HANDLE));
#else
    struct stat status = {};
    const int result = fstat(STDIN_FILENO, &status);
    return IdentityOfStatus(result, status);
#endif
}

bool IsSameFile(const std::string& First, const std::string& Second)
{
    const std::optional<TFileIdentity> first = RegularFileIdentity(First);
    return first && first == RegularFileIdentity(Second);
}

std::string FileKey(const std::string& Path)
{
    if (const std::optional<TFileIdentity> identity = RegularFileIdentity(Path)) {
        return "file " + std::to_string(identity->Device) + ":" + std::to_string(identity->IndexHigh) + ":" +
               std::to_string(identity->Index);
    }
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(PathFromUtf8(Path), error);
    if (error) {
        path = PathFromUtf8(Path).lexically_normal();
    } else {
        std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
        path = error ? path.lexically_normal() : std::move(canonical);
    }
#ifdef _WIN32
    // Names that differ in letter case only are one name on Windows' file systems, as the
    // system's own comparison of names folds case.
    // (No Windows path is longer than 32,767 units, so its count fits the call's int.)
    std::wstring name = path.wstring();
    if (!name.empty() && name.size() <= 32767) {
        const int size = static_cast<int>(name.size());
        std::wstring folded(name.size(), L'\0');
        if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, name.c_str(), size, folded.data(), size, nullptr,
                          nullptr, 0) == size) {
            name = std::move(folded);
        }
    }
    return "path " + Utf8FromPath(std::filesystem::path(name));
#else
    return "path " + Utf8FromPath(path);
#endif
}

std::FILE* OpenFileForReading(const std::string& Path)
{
#ifdef _WIN32
    return _wfopen(PathFromUtf8(Path).c_str(), L"rb");
#else
    std::FILE* file = std::fopen(Path.c_str(), "rb");
    // POSIX opens a folder for reading; its "size" is no size of bytes to read, so it fails here as
    // it does on Windows.
    struct stat status
    {
    };
    if (file != nullptr && fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(file);
        errno = EISDIR;
        return nullptr;
    }
    return file;
#endif
}

std::FILE* OpenRegularFileForReading(const std::string& Path)
{
#ifdef _WIN32
    std::FILE* file = _wfopen(PathFromUtf8(Path).c_str(), L"rb");
    struct _stat64 status = {};
    if (file != nullptr && (_fstat64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG)) {
        const bool folder = (status.st_mode & _S_IFMT) == _S_IFDIR;
        std::fclose(file);
        errno = folder ? EISDIR : ENODEV;
        return nullptr;
    }
    return file;
#else
    // Opened without waiting, so that a pipe without a writer is not blocked on; a regular file
    // reads alike either way, and is read blocking once it is known to be one.
    const int descriptor = ::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return nullptr;
    }
    struct stat status = {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int error = S_ISDIR(status.st_mode) ? EISDIR : ENODEV;
        ::close(descriptor);
        errno = error;
        return nullptr;
    }
    const int flags = ::fcntl(descriptor, F_GETFL);
    std::FILE* file =
        flags == -1 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == -1 ? nullptr : ::fdopen(descriptor, "rb");
    if (file == nullptr) {
        const int error = errno;
        ::close(descriptor);
        errno = error;
    }
    return file;
#endif
}

bool IsDeviceOrPipe(const std::string& Path)
{
#ifdef _WIN32
    // Devices such as NUL have no file status to read; the handle of what the path opens tells.
    const HANDLE handle =
        CreateFileW(PathFromUtf8(Path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    const DWORD type = GetFileType(handle);
    CloseHandle(handle);
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
#else
    struct stat status = {};
    return stat(Path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
#endif
}

std::optional<std::uint64_t> RegularFileSize(std::FILE* File)
{
#ifdef _WIN32
    struct _stat64 status = {};
    if (_fstat64(_fileno(File), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
        return std::nullopt;
    }
#else
    struct stat status = {};
    if (fstat(fileno(File), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
#endif
    return static_cast<std::uint64_t>(status.st_size);
}

std::FILE* OpenFileForWriting(const std::string& Path)
{
#ifdef _WIN32
    return _wfopen(PathFromUtf8(Path).c_str(), L"wb");
#else
    return std::fopen(Path.c_str(), "wb");
#endif
}

std::FILE* CreateNewFile(const std::string& Path)
{
#ifdef _WIN32
    const int descriptor =
        _wopen(PathFromUtf8(Path).c_str(), _O_CREAT | _O_EXCL | _O_BINARY | _O_WRONLY, _S_IREAD | _S_IWRITE);
#else
    const int descriptor = open(Path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
#endif
    if (descriptor < 0) {
        return nullptr;
    }
#ifdef _WIN32
    std::FILE* file = _fdopen(descriptor, "wb");
#else
    std::FILE* file = fdopen(descriptor, "wb");
#endif
    if (file == nullptr) {
        // The file was made: it goes again, and the caller sees fdopen's errno.
        const int error = errno;
#ifdef _WIN32
        _close(descriptor);
#else
        close(descriptor);
#endif
        RemoveFile(Path);
        errno = error;
    }
    return file;
}

int WriteToFile(std::FILE* File, const char* Bytes, std::size_t Size)
{
    errno = 0;
#ifdef _WIN32
    if (std::fflush(File) != 0) {
        return errno != 0 ? errno : EIO;
    }
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(File)));
    if (handle == INVALID_HANDLE_VALUE) {
        return EBADF;
    }
    while (Size > 0) {
        const auto piece = static_cast<DWORD>(std::min(Size, kLargestFileTransfer));
        DWORD written = 0;
        if (WriteFile(handle, Bytes, piece, &written, nullptr) == 0) {
            return ErrnoOf(GetLastError());
        }
        if (written == 0) {
            // Taken without an error, yet not a byte of it: a disk without room (as the runtime has it).
            return ENOSPC;
        }
        // A disk that fills takes part of the bytes; the write of the rest gives its error.
        Bytes += written;
        Size -= written;
    }
    return 0;
#else
    if (std::fwrite(Bytes, 1, Size, File) != Size) {
        return errno != 0 ? errno : EIO;
    }
    return 0;
#endif
}

int SyncFile(std::FILE* File)
{
    errno = 0;
    if (std::fflush(File) != 0) {
        return errno != 0 ? errno : EIO;
    }
#ifdef _WIN32
    if (_commit(_fileno(File)) != 0) {
        return errno != 0 ? errno : EIO;
    }
#else
    if (fsync(fileno(File)) != 0) {
        return errno != 0 ? errno : EIO;
    }
#endif
    return 0;
}

void CopyPermissions(const std::string& Path, std::FILE* File)
{
#ifdef _WIN32
    (void)Path;
    (void)File;
#else
    struct stat info = {};
    struct stat own = {};
    if (stat(Path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        // Best effort: only root may give a file to another owner, and only a member to another
        // group; what cannot be set stays the saver's. The bits come after, since a change of
        // owner clears the set-user-ID and set-group-ID bits.
        if (fstat(fileno(File), &own) == 0 && (own.st_uid != info.st_uid || own.st_gid != info.st_gid)) {
            (void)fchown(fileno(File), info.st_uid, info.st_gid);
        }
        (void)fchmod(fileno(File), info.st_mode & 07777);
    }
#endif
}

int CheckWritable(const std::string& Path)
{
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesW(PathFromUtf8(Path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return EACCES;
    }
    return 0;
#else
    // access() asks with the real user's rights, as a direct write by that user would meet them;
    // root passes every mode, as its own writes do.
    if (access(Path.c_str(), W_OK) == 0 || errno == ENOENT) {
        return 0;
    }
    return errno;
#endif
}

int LockOpenFile(std::FILE* File, int& Lock)
{
    Lock = -1;
#ifdef _WIN32
    (void)File;
    return 0;
#else
    const int lock = fcntl(fileno(File), F_DUPFD_CLOEXEC, 0);
    if (lock < 0) {
        return errno;
    }
    if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(lock);
        // Another process locks it only to remove it as a leftover, in the moment between its
        // creation and this lock.
        return error == EWOULDBLOCK || error == EAGAIN ? EWOULDBLOCK : 0;
    }
    // It may have been removed just before the lock: then it is no longer the file of its name.
    struct stat info = {};
    if (fstat(lock, &info) == 0 && info.st_nlink == 0) {
        close(lock);
        return ENOENT;
    }
    Lock = lock;
    return 0;
#endif
}

void ReleaseFileLock(int Lock)
{
#ifndef _WIN32
    if (Lock >= 0) {
        close(Lock);
    }
#else
    (void)Lock;
#endif
}

bool RemoveAbandonedFile(const std::string& Path, std::uint32_t OwnerId)
{
#ifdef _WIN32
    // A save under way holds its file open without delete sharing: the removal fails then.
    return ProcessHasEnded(OwnerId) && RemoveFile(Path) == 0;
#else
    // A process id tells nothing of a saver in another PID namespace or on another machine; the
    // lock that every saver holds while it writes does.
    (void)OwnerId;
    const int descriptor = open(Path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    bool removed = false;
    struct stat held = {};
    struct stat named = {};
    if (fstat(descriptor, &held) == 0 && S_ISREG(held.st_mode) && flock(descriptor, LOCK_EX | LOCK_NB) == 0 &&
        lstat(Path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
        removed = unlink(Path.c_str()) == 0;
    }
    close(descriptor);
    return removed;
#endif
}

int ReplaceFile(const std::string& From, const std::string& To)
{
#ifdef _WIN32
    const std::filesystem::path from = PathFromUtf8(From);
    const std::filesystem::path to = PathFromUtf8(To);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    for (;;) {
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0) {
            return 0;
        }
        const DWORD error = GetLastError();
        if (!TargetHeldOpen(error) || std::chrono::steady_clock::now() >= deadline) {
            return ErrnoOf(error);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
#else
    errno = 0;
    if (std::rename(From.c_str(), To.c_str()) != 0) {
        return errno != 0 ? errno : EIO;
    }
    return 0;
#endif
}

void SyncFolder(const std::string& Folder)
{
#ifdef _WIN32
    (void)Folder; // NTFS keeps its own journal of renames; a folder cannot be flushed from here
#else
    const int descriptor = open(Folder.empty() ? "." : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        (void)fsync(descriptor);
        close(descriptor);
    }
#endif
}

int RemoveFile(const std::string& Path)
{
#ifdef _WIN32
    if (_wremove(PathFromUtf8(Path).c_str()) != 0) {
        return errno != 0 ? errno : EIO;
    }
#else
    if (std::remove(Path.c_str()) != 0) {
        return errno != 0 ? errno : EIO;
    }
#endif
    return 0;
}

std::vector<std::string> FilesInFolder(const std::string& Folder)
{
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator entry(Folder.empty() ? std::filesystem::path(".") : PathFromUtf8(Folder),
                                              error);
    for (const std::filesystem::directory_iterator end; !error && entry != end; entry.increment(error)) {
        std::error_code notFile;
        if (!entry->is_regular_file(notFile)) {
            continue;
        }
        names.push_back(Utf8FromPath(entry->path().filename()));
    }
    return names;
}

std::uint32_t CurrentProcessId()
{
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<std::uint32_t>(getpid());
#endif
}

bool ProcessHasEnded(std::uint32_t ProcessId)
{
#ifdef _WIN32
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, ProcessId);
    if (process == nullptr) {
        return GetLastError() == ERROR_INVALID_PARAMETER; // no process has that id
    }
    DWORD code = 0;
    const bool ended = GetExitCodeProcess(process, &code) != 0 && code != STILL_ACTIVE;
    CloseHandle(process);
    return ended;
#else
    if (ProcessId == 0 || ProcessId > static_cast<std::uint32_t>(INT32_MAX)) {
        return false; // no single process: kill would address a group
    }
    return kill(static_cast<pid_t>(ProcessId), 0) != 0 && errno == ESRCH;
#endif
}

std::string FileMessage(std::string_view What, const std::string& FileName, const std::string& OsError)
{
    std::string message = "Unable to ";
    message.append(What).append(" file \"").append(FileName).append("\": ").append(OsError);
    return message;
}

std::string OsErrorText(int Error)
{
    return std::strerror(Error);
}
