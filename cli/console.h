#pragma once

// Windows only: standard output and standard error on a console. A console shows bytes in its own
// code page (437, 850, 1252...), which would garble every UTF-8 letter beyond ASCII in a message or
// a printed path; text for a console is therefore handed over as UTF-16. Redirected to a file or a
// pipe, the streams keep their UTF-8 bytes.

#include <memory>
#include <streambuf>

// While it lives, std::cout and std::cerr write to the console as UTF-16 where they are one.
class TConsoleStreams
{
public:
    TConsoleStreams();
    ~TConsoleStreams();
    TConsoleStreams(const TConsoleStreams&) = delete;
    TConsoleStreams& operator=(const TConsoleStreams&) = delete;

    bool ErrIsConsole() const { return FErr != nullptr; }

private:
    std::unique_ptr<std::streambuf> FOut;
    std::unique_ptr<std::streambuf> FErr;
    std::streambuf* FOldOut = nullptr;
    std::streambuf* FOldErr = nullptr;
};
