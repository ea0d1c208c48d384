#pragma once

// File operations on paths held as UTF-8 bytes, alike on every platform. On Windows the bytes
// become a wide path (the ANSI code page would misread every letter outside ASCII); on POSIX they
// pass unchanged. A failed operation leaves its errno, which OsErrorText (fileerror.h) words as the
// C runtime does on both platforms.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fileerror.h"

// The most bytes handed to one read or write of the C runtime: Windows' runtime fails a single
// write of 2 GiB or more (its counts are int), so whole documents and files go in pieces of this.
inline constexpr std::size_t kLargestFileTransfer = std::size_t{1} << 30;

// The path whose UTF-8 bytes are Utf8, as std::filesystem and the platform's file calls take it,
// and back. A narrow string alone would be read in the ANSI code page on Windows.
std::filesystem::path PathFromUtf8(std::string_view Utf8);
std::string Utf8FromPath(const std::filesystem::path& Path);

// Whether Path names an existing regular file (through a symbolic link too).
bool IsExistingFile(const std::string& Path);

// What tells one regular file from every other while it exists: its device and inode numbers (on
// Windows, its volume's serial number and its 128-bit file id).
struct TFileIdentity
{
    std::uint64_t Device = 0;
    std::uint64_t Index = 0;
    std::uint64_t IndexHigh = 0; // the upper half of a Windows file id; 0 elsewhere

    // On Windows a volume serial number of 0 stands for a volume the system could not tell (wine
    // gives it for a standard input redirected from a file): such an identity is compared by its
    // file id alone, so that a doubt refuses rather than overwrites.
    bool operator==(const TFileIdentity& Other) const;
};

// The identity of the regular file that File has open, or that Path names (through symbolic
// links); none for a pipe, a device, a terminal or a folder, and none when Path names nothing.
std::optional<TFileIdentity> RegularFileIdentity(std::FILE* File);
std::optional<TFileIdentity> RegularFileIdentity(const std::string& Path);
// The same for the standard input the process was started with.
std::optional<TFileIdentity> StandardInputIdentity();

// Whether both paths name one existing regular file, under any spelling, link or letter case.
bool IsSameFile(const std::string& First, const std::string& Second);

// A text that two paths share exactly when they name one file, whether it exists yet or not: an
// existing regular file by its identity, any other path by its absolute form with its links
// resolved, in one letter case where the file system ignores case (Windows).
std::string FileKey(const std::string& Path);

// Opens Path for reading, in binary mode; nullptr with errno set when it cannot (EISDIR for a
// folder).
std::FILE* OpenFileForReading(const std::string& Path);

// Opens Path for reading, in binary mode, only when it names a regular file (through symbolic
// links); nullptr with errno set when it cannot or names anything else: EISDIR for a folder,
// ENODEV for a pipe or a device, which is not waited on (a pipe without a writer is not blocked
// on). The file is looked up once, by the open itself.
std::FILE* OpenRegularFileForReading(const std::string& Path);

// The size of the regular file that File has open, in 64 bits on every platform (a long, which
// ftell gives, has 32 on Windows); none for a pipe, a device or a terminal.
std::optional<std::uint64_t> RegularFileSize(std::FILE* File);

// Creates Path for writing, in binary mode, only when no file of that name exists (EEXIST then);
// nullptr with errno set when it cannot.
std::FILE* CreateNewFile(const std::string& Path);

// Whether Path names a device or a pipe (/dev/null, a FIFO; NUL or a named pipe on Windows), which a
// save writes into as it is: replacing it with a regular file would break it for everyone else.
bool IsDeviceOrPipe(const std::string& Path);

// Opens Path for writing into it as it is, in binary mode: created when missing, truncated
// otherwise. For a device or a pipe, which a save must not replace by a file; nullptr with errno
// set when it cannot.
std::FILE* OpenFileForWriting(const std::string& Path);

// Writes Size bytes from Bytes to File, after the bytes that File's buffer holds; 0, or the errno of
// the failure. On Windows they go to the file's handle directly and a failure is the system's own
// error: the C runtime words a write that the disk runs out of room in the middle of (part of the
// bytes taken) as an invalid argument under wine.
int WriteToFile(std::FILE* File, const char* Bytes, std::size_t Size);

// Flushes File and hands its bytes to the disk; 0, or the errno of the failure.
int SyncFile(std::FILE* File);

// Gives File the owner, group and permission bits of the file at Path, when there is one, as far
// as this process may set them: the owner only as root (POSIX; nothing on Windows).
void CopyPermissions(const std::string& Path, std::FILE* File);

// 0 when Path names no file or one that this user may write; otherwise the errno that a write
// would meet (EACCES for a read-only file: its mode, or the read-only attribute on Windows).
int CheckWritable(const std::string& Path);

// Takes an exclusive lock on the open File, so that no other process takes the file for a leftover
// while it is written, in whatever PID namespace or on whatever machine that process runs. The lock
// is held through a descriptor of its own (Lock), so that it outlasts File's close, until
// ReleaseFileLock. Returns 0, or the errno of a failure: EWOULDBLOCK when another process holds the
// lock and ENOENT when the file was removed meanwhile (then another name is to be tried), any other
// errno when no descriptor could be had. Where the file system has no such locks, Lock is -1 and
// the file goes unlocked: no other process can lock it either, so none removes it. On Windows Lock
// is -1 too: the open handle, without delete sharing, keeps the file from being removed.
int LockOpenFile(std::FILE* File, int& Lock);
void ReleaseFileLock(int Lock);

// Removes the file at Path when the save that wrote it is no more: on POSIX when its lock can be
// taken; on Windows when OwnerId, the process that made it, has ended and no handle holds the file.
// True when it was removed.
bool RemoveAbandonedFile(const std::string& Path, std::uint32_t OwnerId);

// Renames From over To, replacing a file of that name in one step; 0, or the errno of the failure.
// On Windows a target held open by another program (a spreadsheet, a virus scanner) is tried
// again for about half a second.
int ReplaceFile(const std::string& From, const std::string& To);

// Hands a folder's entries (a rename, a removal) to the disk, where the platform allows; best
// effort, as the file itself is already in place.
void SyncFolder(const std::string& Folder);

// Removes the file Path; 0, or the errno of the failure.
int RemoveFile(const std::string& Path);

// The names of the regular files in Folder (an empty text is the current folder); none when it
// cannot be read.
std::vector<std::string> FilesInFolder(const std::string& Folder);

// This process's id, and whether the process of that id has ended (false when that cannot be
// known, as for a process of another user).
std::uint32_t CurrentProcessId();
bool ProcessHasEnded(std::uint32_t ProcessId);
