// A program that opens its windows as the program does, with the program's own end at exit, then ends
// through exit() with the status its command line gives, as any caller of exit() may: the toolkit's
// fatal errors, or a change to EXIT. It leaves a message without a line feed, which only the end's
// flush brings out. exit_status_test runs it and reads how it ends; ctest never runs it.
//   exits_with STATUS in-loop|before-loop|after-open
#include "main.h"
#include "menu_model.h"
#include "platform.h"

#include <GL/glut.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

static int status = 0;

// A window's first repaint, from inside the toolkit's event loop.
static void end_here() {
  display();
  std::printf("exit(%d)", status);
  std::exit(status);
}

int main(int argc, char** argv) {
  prepare_process();
  glutInit(&argc, argv);
  prepare_toolkit();
  if (argc != 3) {
    std::fprintf(stderr, "usage: exits_with STATUS in-loop|before-loop|after-open\n");
    return 2;
  }
  status = std::atoi(argv[1]);
  glutInitWindowSize(window_size, window_size);
  glutInitWindowPosition(main_window_x, main_window_y);
  glutInitDisplayMode(GLUT_SINGLE | GLUT_RGB);
  const int main_window = glutCreateWindow("Menu");
  prepare_window();
  myinit();
  if (std::strcmp(argv[2], "before-loop") == 0) {
    std::printf("exit(%d)", status);
    std::exit(status);
  }
  if (std::strcmp(argv[2], "after-open") == 0) {  // a second window, as OPEN opens it
    glutInitWindowPosition(open_window_x, open_window_y);
    glutCreateWindow("Open Menu");
    glutDisplayFunc(end_here);  // whichever of the two is shown first
    prepare_window();
    glutSetWindow(main_window);
  }
  glutDisplayFunc(end_here);
  glutMainLoop();
  return 0;
}
