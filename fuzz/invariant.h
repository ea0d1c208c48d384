#pragma once

// A broken invariant stops the fuzzer: it prints what broke and aborts, and libFuzzer keeps the
// input that did it.

#include <cstdio>
#include <cstdlib>
#include <string_view>

[[noreturn]] inline void InvariantBroken(std::string_view What, const char* File, int Line)
{
    std::fprintf(stderr, "%s:%d: invariant broken: %.*s\n", File, Line, static_cast<int>(What.size()), What.data());
    std::abort();
}

#define REQUIRE(condition)                                                                                             \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            InvariantBroken(#condition, __FILE__, __LINE__);                                                           \
        }                                                                                                              \
    } while (false)
