#pragma once

// A built program of ours run as a process of its own (POSIX): what the tests of its start and
// of its exit status see, with standard output and standard error caught whole.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct ChildSetup
{
    // Each variable is set to its value, or unset when it has none; the others are inherited.
    std::map<std::string, std::optional<std::string>> Environment;
    // Where the program starts; empty for this process's working folder.
    std::filesystem::path WorkingFolder;
    // Starts the program with its standard output closed, as after ">&-".
    bool CloseStandardOutput = false;
};

struct ChildResult
{
    int Status = -1; // the exit status, or -1 when a signal ended the program
    std::string Out;
    std::string Err;
};

// Runs Program with Arguments and waits for its end; throws std::runtime_error when it cannot be
// started.
ChildResult RunChild(const std::string& Program, const std::vector<std::string>& Arguments,
                     const ChildSetup& Setup = {});

} // namespace testsupport
