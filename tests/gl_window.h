// In-process tests draw into one real GLUT window on the test's X server, opened once per test
// program by gl_main.cpp and set up by myinit like the program's main window.
#pragma once

#include "gl_picture.h"
#include "menu_model.h"

#include <GL/gl.h>
#include <GL/glut.h>
#include <gtest/gtest.h>

int test_window();  // the window's GLUT id

// Each test starts from the program's start state: all flags 0, the window cleared to background.
class GlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    menu_drop = edit_drop = drop_new = 0;
    glutSetWindow(test_window());
    glClear(GL_COLOR_BUFFER_BIT);
  }
  static testkit::Image shot() { return testkit::read_front_buffer(); }
};
