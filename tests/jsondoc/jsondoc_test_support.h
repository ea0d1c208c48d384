#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
