// The kit's checks as GoogleTest's results: EXPECT_TRUE(check) reports the check's message, and a
// function that returns ::testing::AssertionResult may return a Check. For the tests only.
#pragma once

#include <gtest/gtest.h>

#include "check.h"

namespace testkit {

template <>
struct ResultOf<::testing::AssertionResult> {
  static ::testing::AssertionResult from(const Check& c) {
    return c ? ::testing::AssertionSuccess() << c.message() : ::testing::AssertionFailure() << c.message();
  }
};

}  // namespace testkit
