/*
 * Forks, sends the child's standard output and error to two files in a scratch folder, and execs
 * the program. The parent waits for the child to end before it reads the files, so output of any
 * length cannot block on a full pipe. A failed setup in the child comes back as status 126 and a
 * failed exec as 127, not as an exception.
 */
#include "child_process.h"

#include <cstdlib>
#include <stdexcept>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_support.h"

namespace testsupport {

ChildResult RunChild(const std::string& Program, const std::vector<std::string>& Arguments, const ChildSetup& Setup)
{
    const TempFolder captures;
    const std::string outPath = (captures.Path() / "stdout").string();
    const std::string errPath = (captures.Path() / "stderr").string();
    std::vector<std::string> argv{Program};
    argv.insert(argv.end(), Arguments.begin(), Arguments.end());
    // execv wants a null-terminated array of writable pointers. They point into argv, which must
    // not change from here on.
    std::vector<char*> argvPointers;
    for (std::string& argument : argv) {
        argvPointers.push_back(argument.data());
    }
    argvPointers.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
        for (const auto& [name, value] : Setup.Environment) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
        const int outFile = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFile = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Both files are open before descriptor 1 is closed, so neither can be given that number.
        const bool outReady = Setup.CloseStandardOutput ? ::close(1) == 0 : ::dup2(outFile, 1) >= 0;
        const bool placed = Setup.WorkingFolder.empty() || ::chdir(Setup.WorkingFolder.c_str()) == 0;
        if (outFile < 0 || errFile < 0 || !outReady || ::dup2(errFile, 2) < 0 || !placed) {
            ::_exit(126);
        }
        ::execv(argvPointers[0], argvPointers.data());
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        throw std::runtime_error("cannot start " + Program);
    }
    ChildResult result;
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.Out = ReadBytes(outPath);
    result.Err = ReadBytes(errPath);
    return result;
}

} // namespace testsupport
