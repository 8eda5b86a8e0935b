// How an in-process test program ends, read from outside as ctest reads it: a failing test fails the
// program, and an end of the program inside a test fails it too, naming the test, whatever status the
// end was given. The program prepares its window as the program does, and with it the program's own
// end at exit, which must not turn either into a pass.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "child.h"

using namespace testkit;

namespace {

struct Ended {
  int status = -1;  // the exit status, or -1 if it did not end by exiting
  std::string output;
};

Ended run_planted(const std::string& test) {
  Child planted(PLANTED_END_PATH, {"--gtest_filter=Planted." + test}, {}, Stdout::pipe);
  Ended r;
  const auto status = planted.wait_exit(std::chrono::milliseconds(120000));
  r.output = planted.output() + planted.errors();
  if (status && WIFEXITED(*status)) r.status = WEXITSTATUS(*status);
  return r;
}

}  // namespace

TEST(EndOfRun, APassingRunEndsWithStatusZero) {
  const Ended r = run_planted("Passes");
  EXPECT_EQ(r.status, 0) << r.output;
}

TEST(EndOfRun, AFailingTestEndsTheRunWithAFailingStatus) {
  const Ended r = run_planted("Fails");
  EXPECT_NE(r.output.find("planted failure"), std::string::npos) << r.output;
  EXPECT_NE(r.status, 0) << "a run with a failing test ended with status 0:\n" << r.output;
  EXPECT_NE(r.status, -1) << "it did not end by exiting:\n" << r.output;
}

TEST(EndOfRun, AnEndInsideATestFailsTheRunNamingTheTest) {
  const Ended r = run_planted("EndsTheProgram");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("ended through exit(0) inside Planted.EndsTheProgram"), std::string::npos) << r.output;
}
