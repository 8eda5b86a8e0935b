// menu: a pull-down menu bar in a GLUT window. Start here: main creates the window, sets up OpenGL
// with myinit, registers the routines and hands over to the toolkit's event loop; display repaints.
// A repaint shows only the bar: an open dropdown comes back with the next pointer movement, not here.
#include "main.h"

#include "menu_draw.h"
#include "menu_input.h"
#include "menu_model.h"
#include "platform.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glut.h>

void myinit() {
  glClearColor(background_gray.r, background_gray.g, background_gray.b, clear_alpha);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluOrtho2D(-world_half, world_half, -world_half, world_half);
  glMatrixMode(GL_MODELVIEW);
}

void display() {
  glClear(GL_COLOR_BUFFER_BIT);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // set after the clear: an Open window, which never ran myinit, clears black the first time only
  glClearColor(background_gray.r, background_gray.g, background_gray.b, clear_alpha);
  print_file(white);
  print_edit(white);
  glFlush();
}

// The core library that the tests and the benchmarks link is built from this file too, with
// MENU_NO_ENTRY_POINT defined: their programs bring main() of their own.
#ifndef MENU_NO_ENTRY_POINT
int main(int argc, char** argv) {
  prepare_process();
  glutInit(&argc, argv);  // takes the toolkit's own options; the program has none
  prepare_toolkit();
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
#endif
