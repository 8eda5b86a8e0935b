// Entry point of the test programs that need no X server, or start their own: the tests, run to their end.
#include <gtest/gtest.h>

#include "early_end.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return testkit::run_tests_to_their_end();
}
