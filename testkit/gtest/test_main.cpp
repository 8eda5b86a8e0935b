// Entry point of the test programs that drive the real program through the X server: a server of
// their own (or the one MENU_TEST_DISPLAY names), where its GL driver puts lines, then the tests.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "early_end.h"
#include "strokes.h"
#include "xserver.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();  // CTest asking for their names: no server
  if (!testkit::use_test_display()) return 1;
  glutInit(&argc, argv);
  if (const auto measured = testkit::measure_strokes_in_own_window(std::chrono::milliseconds(60000)); !measured) {
    std::fprintf(stderr, "%s\n", measured.message());
    return 1;
  }
  return testkit::run_tests_to_their_end();
}
