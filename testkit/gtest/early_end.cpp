// The end of a test program while its tests run, made a failure that names the test.
#include "early_end.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace testkit {

namespace {

bool finished = false;
int real_stdout = -1;  // a copy of standard output as the tests found it
std::string meaning;   // EndMeans's, innermost

// Runs first among the handlers exit() runs, having been registered last: after the toolkit's and,
// in the in-process tests, after the program's own, which ends the process with the status it was given.
void fail_the_end(int status, void*) {
  if (finished || ::testing::internal::InDeathTestChild()) return;
  // Whatever a test had captured of standard output goes where it was going, and the failure below
  // to standard output itself, where the test runner reads it.
  std::fflush(nullptr);
  if (real_stdout >= 0) dup2(real_stdout, 1);
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string said = "the test program ended through exit(" + std::to_string(status) + ") ";
  said += test != nullptr
              ? std::string("inside ") + test->test_suite_name() + "." + test->name() + ", before the test had finished"
              : std::string("between its tests, before they had finished");
  if (!meaning.empty()) said += ": " + meaning;
  if (test != nullptr) ADD_FAILURE() << said;  // with the test's SCOPED_TRACE, if it has one
  std::fflush(nullptr);
  std::fprintf(stderr, "%s; the rest did not run\n", said.c_str());
  std::fflush(nullptr);
  _exit(1);
}

}  // namespace

int run_tests_to_their_end() {
  real_stdout = fcntl(1, F_DUPFD_CLOEXEC, 3);  // not passed on to the programs the tests start
  on_exit(fail_the_end, nullptr);
  const int result = RUN_ALL_TESTS();
  finished = true;
  // A program that opened its window as the program does (prepare_window) ends at exit with the
  // status of the program's own ends, 0 unless an X error came first, not with the one main returns:
  // a run with a failure ends here, with its status, before those handlers run.
  if (result != 0) {
    std::fflush(nullptr);
    _exit(result);
  }
  return result;
}

EndMeans::EndMeans(std::string m) : before_(std::exchange(meaning, std::move(m))) {}
EndMeans::~EndMeans() { meaning = std::move(before_); }

}  // namespace testkit
