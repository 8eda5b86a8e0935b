// In-process tests draw into one real GLUT window on the test's X server, opened once per test
// program by gl_main.cpp and set up by myinit like the program's main window.
#pragma once

#include "gl_picture.h"
#include "main.h"
#include "menu_draw.h"
#include "menu_model.h"

#include <GL/gl.h>
#include <GL/glut.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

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

/* the three flags as one value, for tables of cases */
struct Flags {
  int menu, edit, sub;  // menu_drop, edit_drop, drop_new
  bool operator==(const Flags& o) const { return menu == o.menu && edit == o.edit && sub == o.sub; }
};
inline std::ostream& operator<<(std::ostream& os, const Flags& f) {
  return os << "{menu_drop " << f.menu << ", edit_drop " << f.edit << ", drop_new " << f.sub << "}";
}
inline Flags flags() { return {menu_drop, edit_drop, drop_new}; }
inline void set_flags(Flags f) {
  menu_drop = f.menu;
  edit_drop = f.edit;
  drop_new = f.sub;
}

// The screen a state shows before a pointer event: the bar, and the open menu as a click leaves it.
inline void show(Flags f) {
  set_flags(f);
  display();
  if (f.menu) {
    print_new(white), print_open(white), print_save(white), print_exit(white);
    if (f.sub) print_subNew();
  }
  if (f.edit) print_redo(white), print_undo(white);
  glFinish();
}

constexpr Flags none_open{0, 0, 0}, file_open{1, 0, 0}, file_armed{1, 0, 1}, edit_open{0, 1, 0};

// What `f` writes to standard output.
template <class F>
std::string stdout_of(F f) {
  ::testing::internal::CaptureStdout();
  f();
  return ::testing::internal::GetCapturedStdout();
}
