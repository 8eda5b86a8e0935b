// Set-up of the main window and the redisplay routine. A repaint shows only the bar: an open
// dropdown comes back with the next pointer movement, not here.
#include "main.h"

#include "menu_draw.h"
#include "menu_model.h"

#include <GL/gl.h>
#include <GL/glu.h>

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
