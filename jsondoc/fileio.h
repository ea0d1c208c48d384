#pragma once

// File operations on paths held as UTF-8 bytes, alike on every platform. On Windows the bytes
// become a wide path (the ANSI code page would misread every letter outside ASCII); on POSIX they
// pass unchanged. A failed operation leaves its errno, which OsErrorText words as the C runtime
// does on both platforms.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The path whose UTF-8 bytes are Utf8, as std::filesystem and the platform's file calls take it,
// and back. A narrow string alone would be read in the ANSI code page on Windows.
std::filesystem::path PathFromUtf8(std::string_view Utf8);
std::string Utf8FromPath(const std::filesystem::path& Path);

// Whether Path names an existing regular file (through a symbolic link too).
bool IsExistingFile(const std::string& Path);

// Whether both paths name one existing file.
bool IsSameFile(const std::string& First, const std::string& Second);

// Opens Path for reading, in binary mode; nullptr with errno set when it cannot (EISDIR for a
// folder).
std::FILE* OpenFileForReading(const std::string& Path);

// Creates Path for writing, in binary mode, only when no file of that name exists (EEXIST then);
// nullptr with errno set when it cannot.
std::FILE* CreateNewFile(const std::string& Path);

// Opens Path for writing into it as it is, in binary mode: created when missing, truncated
// otherwise. For a device or a pipe, which a save must not replace by a file; nullptr with errno
// set when it cannot.
std::FILE* OpenFileForWriting(const std::string& Path);

// Flushes File and hands its bytes to the disk; 0, or the errno of the failure.
int SyncFile(std::FILE* File);

// Gives File the permission bits of the file at Path, when there is one (POSIX; nothing on Windows).
void CopyPermissions(const std::string& Path, std::FILE* File);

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

// The message of every failed file operation: Unable to <What> file "<FileName>": <OsError>, What
// being "open", "create" or "write".
std::string FileMessage(std::string_view What, const std::string& FileName, const std::string& OsError);

// The operating system's text for the errno value Error.
std::string OsErrorText(int Error);
