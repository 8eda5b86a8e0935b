// Entry point of the in-process test programs: opens the window the tests draw into, as main does.
#include "gl_window.h"
#include "main.h"

static int window_id = 0;
int test_window() { return window_id; }

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // a death test's child runs this program anew and so opens its own window and X connection
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  glutInit(&argc, argv);
  glutInitWindowSize(window_size, window_size);
  // beside where the program's own windows open, so that end-to-end tests running alongside see theirs
  glutInitWindowPosition(main_window_x + window_size + 100, main_window_y);
  glutInitDisplayMode(GLUT_SINGLE | GLUT_RGB);
  window_id = glutCreateWindow("menu tests");
  myinit();
  glutDisplayFunc(display);
  return RUN_ALL_TESTS();
}
