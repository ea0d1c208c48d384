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
template <typename E> auto ThrowsWith(std::string_view msg)
{
    return testing::ThrowsMessage<E>(testing::StrEq(std::string(msg)));
}

#if !defined(_WIN32)
// Lowers the soft limit of one resource of this process while it lives.
class TSoftLimit
{
public:
    TSoftLimit(int resource, rlim_t value) : FResource(resource)
    {
        getrlimit(FResource, &FSaved);
        rlimit lowered = FSaved;
        lowered.rlim_cur = value;
        if (setrlimit(FResource, &lowered) != 0) {
            ADD_FAILURE() << "setrlimit: " << std::strerror(errno);
        }
    }
    ~TSoftLimit() { setrlimit(FResource, &FSaved); }
    TSoftLimit(const TSoftLimit&) = delete;
    TSoftLimit& operator=(const TSoftLimit&) = delete;

private:
    int FResource;
    rlimit FSaved{};
};

// Files beyond the size limit fail with EFBIG instead of killing the process with SIGXFSZ.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t bytes) : FOldHandler(std::signal(SIGXFSZ, SIG_IGN)), FLimit(RLIMIT_FSIZE, bytes) {}
    ~TFileSizeLimit() { std::signal(SIGXFSZ, FOldHandler); }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    void (*FOldHandler)(int);
    TSoftLimit FLimit;
};
#endif
