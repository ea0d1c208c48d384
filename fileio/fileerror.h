#pragma once

// The error of a file operation and its message, for every layer that opens, creates or writes a
// file.

#include <stdexcept>
#include <string>
#include <string_view>

// A file that could not be created, written or opened; the message names the file and gives the
// operating system's text.
class EFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The message of every failed file operation: Unable to <What> file "<FileName>": <OsError>, What
// being "open", "create" or "write".
std::string FileMessage(std::string_view What, const std::string& FileName, const std::string& OsError);

// The operating system's text for the errno value Error.
std::string OsErrorText(int Error);
