#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#endif

#include <string>
#include <string_view>

#include "test_support.h"

// Table rows carry a `name`, which names the test and stands for the row in failures.
using testsupport::RowName;
namespace {
using testsupport::PrintTo;
} // namespace

// Matches a callable that throws exactly E with exactly Msg.
template <typename E> auto ThrowsWith(std::string_view Msg)
{
    return testing::ThrowsMessage<E>(testing::StrEq(std::string(Msg)));
}

#if !defined(_WIN32)
// Lowers the soft limit of one resource of this process while it lives.
class SoftLimit
{
public:
    SoftLimit(int Resource, rlim_t Value) : FResource(Resource)
    {
        getrlimit(FResource, &FSaved);
        rlimit lowered = FSaved;
        lowered.rlim_cur = Value;
        if (setrlimit(FResource, &lowered) != 0) {
            ADD_FAILURE() << "setrlimit: " << std::strerror(errno);
        }
    }
    ~SoftLimit() { setrlimit(FResource, &FSaved); }
    SoftLimit(const SoftLimit&) = delete;
    SoftLimit& operator=(const SoftLimit&) = delete;

private:
    int FResource;
    rlimit FSaved{};
};

// Files beyond the size limit fail with EFBIG instead of killing the process with SIGXFSZ.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t Bytes) : FOldHandler(std::signal(SIGXFSZ, SIG_IGN)), FLimit(RLIMIT_FSIZE, Bytes) {}
    ~FileSizeLimit() { std::signal(SIGXFSZ, FOldHandler); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    void (*FOldHandler)(int);
    SoftLimit FLimit;
};
#endif
