// A test program that ends before its tests have finished fails, whatever the status it ends with.
// An in-process test that reaches code of the program under test that calls exit(0) ends the whole
// test program with it; without this a runner that judges by the status would count that as a pass,
// and the rest of the tests would never have run. Shared by every test program's main().
#pragma once

#include <string>

namespace testkit {

// Runs the tests (RUN_ALL_TESTS). Should the program end through exit() while they run, from inside a
// test or between two, it fails with status 1 instead, and says so on standard output as a failure of
// the test it was in (suite.name), with what the test was doing (its SCOPED_TRACE) and what an end
// there means (EndMeans below), and on standard error. A death test's child, which is meant to end,
// ends as it was told to.
int run_tests_to_their_end();

// While it lives, what an end of the program would mean, for the failure above: a test that drives
// code meant not to end says which code an end there would have come from.
class EndMeans {
 public:
  explicit EndMeans(std::string meaning);
  ~EndMeans();
  EndMeans(const EndMeans&) = delete;
  EndMeans& operator=(const EndMeans&) = delete;

 private:
  std::string before_;
};

}  // namespace testkit
