#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

// Row name of a table case; every case struct carries a `name` (and a PrintTo giving it, so that
// failures name the row instead of dumping its bytes).
template <typename Case> std::string CaseName(const testing::TestParamInfo<Case>& Info)
{
    return Info.param.name;
}

// Matches a callable that throws exactly E with exactly Msg.
template <typename E> auto ThrowsWith(std::string_view Msg)
{
    return testing::ThrowsMessage<E>(testing::StrEq(std::string(Msg)));
}
