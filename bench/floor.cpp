// The floor program: a bare 500 x 500 single-buffered GLUT window whose passive-motion routine fills
// one cell, alternating its colour, and flushes: the least any program can do to answer a motion.
#include "menu_draw.h"
#include "menu_model.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glut.h>

#include <cstdlib>

static int lit = 0;

static void floor_display() {
  glClear(GL_COLOR_BUFFER_BIT);
  glFlush();
}

static void floor_motion(int, int) {
  lit = !lit;
  fill(lit ? highlight_blue : white, file_header.rect);
  glFlush();
}

int main(int argc, char** argv) {
  setenv("LP_NUM_THREADS", "0", 0);  // the driver setting the program itself starts with
  glutInit(&argc, argv);
  glutInitWindowSize(window_size, window_size);
  glutInitWindowPosition(main_window_x, main_window_y);
  glutInitDisplayMode(GLUT_SINGLE | GLUT_RGB);
  glutCreateWindow("Menu");  // the same title, so the same code finds it
  glClearColor(background_gray.r, background_gray.g, background_gray.b, clear_alpha);
  glMatrixMode(GL_PROJECTION);
  gluOrtho2D(-world_half, world_half, -world_half, world_half);
  glMatrixMode(GL_MODELVIEW);
  glutDisplayFunc(floor_display);
  glutPassiveMotionFunc(floor_motion);
  glutMainLoop();
}
