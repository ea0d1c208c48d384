#pragma once

// A built program of ours run as a process of its own (POSIX): what the tests of its start and
// of its exit status see, with standard output and standard error caught whole; and a piece of a
// test run in a child process under a limit of address space.

#include <cstddef>
#include <filesystem>
#include <functional>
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
    // Starts the program with its standard output a pipe whose reader has gone, as in "| head -1"
    // after head has ended; SIGPIPE as a shell leaves it, whatever this process does with it.
    bool StandardOutputReaderGone = false;
    // The file the program reads as its standard input ("< file"); empty for this process's own.
    std::filesystem::path StandardInput;
    // When set, standard input is a pipe that this is given the write end of while the program
    // runs; the end is closed when it returns, and then the program's end is waited for.
    std::function<void(int writeEnd)> FeedStandardInput;
};

struct ChildResult
{
    int Status = -1; // the exit status, or -1 when a signal ended the program
    std::string Out;
    std::string Err;
};

// Runs program with arguments and waits for its end; throws std::runtime_error when it cannot be
// started.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     const ChildSetup& setup = {});

// Runs Body in a child process of its own whose address space may grow by at most Allowance bytes
// beyond what it holds when Body starts, and returns the child's exit status: Body's result, or -1
// when a signal ended it. None when the address space cannot be read or limited here (the caller
// skips). Body runs in a forked copy of this process: what it changes stays there.
std::optional<int> RunUnderAddressLimit(std::size_t allowance, const std::function<int()>& body);

} // namespace testsupport
