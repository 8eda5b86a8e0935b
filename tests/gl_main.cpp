// Entry point of the in-process test programs: a server of their own (or the one MENU_TEST_DISPLAY
// names), the window the tests draw into, opened as main opens the program's, and where this GL
// driver puts lines, measured in it before any test draws.
#include <cstdio>
#include <cstdlib>

#include "deadline.h"
#include "early_end.h"
#include "gl_window.h"
#include "main.h"
#include "platform.h"
#include "platform_x11.h"
#include "strokes.h"
#include "xserver.h"

static int window_id = 0;
int test_window() { return window_id; }

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();  // CTest asking for their names: no server
  // a death test's child runs this program anew and so opens its own window and X connection
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  if (!testkit::use_test_display()) return 1;
  quiet_readback_errors();
  glutInit(&argc, argv);
  glutInitWindowSize(window_size, window_size);
  // beside where the Open windows of the click tests open
  glutInitWindowPosition(main_window_x + window_size + 100, main_window_y);
  glutInitDisplayMode(GLUT_SINGLE | GLUT_RGB);
  {
    testkit::Deadline mapped("the X server to map the test window (inside glutCreateWindow)",
                             std::chrono::milliseconds(60000));
    window_id = glutCreateWindow("menu tests");
  }
  prepare_window();  // and so ends as the program does
  myinit();
  glutDisplayFunc(display);
  ::testing::AssertionResult ready = testkit::wait_current_window_placed(std::chrono::milliseconds(20000));
  if (ready) ready = testkit::measure_strokes();
  if (!ready) {
    std::fprintf(stderr, "%s\n", ready.message());
    return 1;
  }
  return testkit::run_tests_to_their_end();
}
