// menu: a pull-down menu bar in a GLUT window. Start here: main creates the window, sets up OpenGL,
// registers the routines and hands over to the toolkit's event loop.
#include "main.h"
#include "menu_input.h"
#include "menu_model.h"
#include "platform.h"

#include <GL/glut.h>

int main(int argc, char** argv) {
  prepare_process();
  glutInit(&argc, argv);  // takes the toolkit's own options; the program has none
  glutInitWindowSize(window_size, window_size);
  glutInitWindowPosition(main_window_x, main_window_y);
  glutInitDisplayMode(GLUT_SINGLE | GLUT_RGB);  // no double buffering: every change is drawn and flushed
  glutCreateWindow("Menu");
  prepare_window();
  myinit();
  glutDisplayFunc(display);
  glutMouseFunc(mouse_func);
  glutPassiveMotionFunc(hover);
  glutMainLoop();
  return 0;
}
