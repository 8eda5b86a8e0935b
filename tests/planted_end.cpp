// Tests planted for end_of_run_test, which runs this program and reads how it ends: one that fails, and
// one that ends the program from inside, as a press on EXIT does. It is built as every in-process test
// program is (gl_main.cpp: the window opened and prepared as the program's), and ctest never runs it.
#include <gtest/gtest.h>

#include <cstdlib>

TEST(Planted, Fails) { FAIL() << "planted failure"; }

TEST(Planted, EndsTheProgram) {
  std::exit(0);  // as mouse_func ends the program on EXIT
}

TEST(Planted, Passes) { SUCCEED(); }
