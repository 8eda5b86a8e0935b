// menu: a pull-down menu bar in a GLUT window. Start here: main creates the window, sets up OpenGL,
// registers the routines and hands over to the toolkit's event loop.
#include "main.h"
#include "menu_input.h"
#include "menu_model.h"

#include <GL/glut.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

// The console and the driver, before the toolkit starts.
static void prepare_process() {
  // Every message reaches a pipe or a file as soon as it is printed, not only at exit: `menu | grep Save`.
  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
  // A reader that has gone away (`menu | head -n 2`) must not end the program: the write fails, the
  // message is dropped and the menus keep answering. Every other signal keeps its default.
  std::signal(SIGPIPE, SIG_IGN);
  // Mesa's software rasteriser answers these small draws about three times faster without its worker
  // threads; a user's own setting wins, and a GPU driver ignores it.
  setenv("LP_NUM_THREADS", "0", 0);
  quiet_readback_errors();
}

int main(int argc, char** argv) {
  prepare_process();
  glutInit(&argc, argv);  // takes the toolkit's own options; the program has none
  glutInitWindowSize(window_size, window_size);
  glutInitWindowPosition(main_window_x, main_window_y);
  glutInitDisplayMode(GLUT_SINGLE | GLUT_RGB);  // no double buffering: every change is drawn and flushed
  glutCreateWindow("Menu");
  myinit();
  glutDisplayFunc(display);
  glutMouseFunc(mouse_func);
  glutPassiveMotionFunc(hover);
  glutMainLoop();
  return 0;
}
