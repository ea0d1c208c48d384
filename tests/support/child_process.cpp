/*
 * Runs test work in forked children and turns the way each one ended into a return value. One
 * entry point replaces the child with another program, whose output goes to files in a scratch
 * folder that the parent reads once waitpid has returned. The other calls a function in the child
 * under a lowered RLIMIT_AS and gets its int back as the exit status. Both children leave through
 * _exit when no program takes over, so the exit handlers and destructors of the copied test
 * process don't run there.
 */
#include "child_process.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_support.h"

namespace testsupport {

ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments, const ChildSetup& setup)
{
    const TempFolder captures;
    const std::string outPath = (captures.Path() / "stdout").string();
    const std::string errPath = (captures.Path() / "stderr").string();
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // The pointers are taken only once argv is complete, because growing the vector could move its
    // strings. execv needs the null entry at the end.
    std::vector<char*> argvPointers;
    for (std::string& argument : argv) {
        argvPointers.push_back(argument.data());
    }
    argvPointers.push_back(nullptr);

    int inputEnds[2] = {-1, -1};
    if (setup.FeedStandardInput && ::pipe(inputEnds) != 0) {
        throw std::runtime_error("cannot make a pipe for " + program);
    }
    const pid_t child = ::fork();
    if (child == 0) {
        if (setup.FeedStandardInput &&
            (::dup2(inputEnds[0], 0) < 0 || ::close(inputEnds[0]) != 0 || ::close(inputEnds[1]) != 0)) {
            ::_exit(126);
        }
        for (const auto& [name, value] : setup.Environment) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
        const int outFile = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFile = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int pipeEnds[2] = {-1, -1};
        // CloseStandardOutput wins when both switches are set. With either one nothing reaches the
        // "stdout" file, so Out comes back empty.
        const bool outReady = setup.CloseStandardOutput ? ::close(1) == 0
                              : setup.StandardOutputReaderGone
                                  ? ::pipe(pipeEnds) == 0 && ::close(pipeEnds[0]) == 0 && ::dup2(pipeEnds[1], 1) >= 0 &&
                                        ::close(pipeEnds[1]) == 0
                                  : ::dup2(outFile, 1) >= 0;
        ::signal(SIGPIPE, SIG_DFL);
        // Comes after the pipe was put on descriptor 0, so a file named here replaces it. It is
        // opened before the chdir, so a relative path counts from the parent's folder, whereas a
        // relative program path counts from WorkingFolder.
        if (!setup.StandardInput.empty()) {
            const int inFile = ::open(setup.StandardInput.c_str(), O_RDONLY);
            if (inFile < 0 || ::dup2(inFile, 0) < 0) {
                ::_exit(126);
            }
        }
        const bool placed = setup.WorkingFolder.empty() || ::chdir(setup.WorkingFolder.c_str()) == 0;
        if (outFile < 0 || errFile < 0 || !outReady || ::dup2(errFile, 2) < 0 || !placed) {
            ::_exit(126);
        }
        ::execv(argvPointers[0], argvPointers.data());
        ::_exit(127);
    }
    // The write end must be closed before waitpid: a program that reads to the end of its input
    // would otherwise never finish.
    if (setup.FeedStandardInput) {
        ::close(inputEnds[0]);
        if (child > 0) {
            setup.FeedStandardInput(inputEnds[1]);
        }
        ::close(inputEnds[1]);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        throw std::runtime_error("cannot start " + program);
    }
    ChildResult result;
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.Out = ReadBytes(outPath);
    result.Err = ReadBytes(errPath);
    return result;
}

namespace {

// The address space of this process now, in bytes.
std::optional<std::size_t> AddressSpace()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) {
        return std::nullopt;
    }
    unsigned long pages = 0;
    const bool read = std::fscanf(statm, "%lu", &pages) == 1;
    std::fclose(statm);
    if (!read) {
        return std::nullopt;
    }
    // The first field of statm counts pages: 2560 pages of 4096 bytes give 10485760 bytes.
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// The child's status when it could not set its limit.
constexpr int kNoLimit = 125;

} // namespace

std::optional<int> RunUnderAddressLimit(std::size_t allowance, const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const std::optional<std::size_t> before = AddressSpace();
        rlimit limit{};
        if (!before || ::getrlimit(RLIMIT_AS, &limit) != 0) {
            ::_exit(kNoLimit);
        }
        // Only the soft limit changes. With 100 MiB held and an allowance of 16 MiB it becomes 116
        // MiB; a sum above the hard limit makes setrlimit fail, which the caller sees as nullopt.
        limit.rlim_cur = static_cast<rlim_t>(*before + allowance);
        if (::setrlimit(RLIMIT_AS, &limit) != 0) {
            ::_exit(kNoLimit);
        }
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        throw std::runtime_error("cannot start a child process");
    }
    if (!WIFEXITED(status)) {
        return -1;
    }
    // Body must keep 125 free, since that result also reads as "no limit". An exit status holds
    // eight bits, so 256 would return as 0.
    if (WEXITSTATUS(status) == kNoLimit) {
        return std::nullopt;
    }
    return WEXITSTATUS(status);
}

} // namespace testsupport
