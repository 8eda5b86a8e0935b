// In-process tests draw into one real GLUT window on the test's X server, opened once per test
// program by gl_main.cpp and set up by myinit like the program's main window.
#pragma once

#include "gl_picture.h"
#include "gtest_check.h"
#include "items.h"
#include "main.h"
#include "menu_draw.h"
#include "menu_input.h"
#include "menu_model.h"
#include "model.h"
#include "painter_calls.h"

#include <GL/gl.h>
#include <GL/glut.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace oracle;  // the item table, the model and the views, for every in-process test

int test_window();  // the window's GLUT id

std::string half_done();

// Each test starts from the program's start state: all flags 0, the window cleared to background. An
// item the model lists without its row in the item table or its painter in painter_calls.h fails
// every test first, by its name, and no further: the test would paint with a painter not there.
class GlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    menu_drop = edit_drop = drop_new = 0;
    glutSetWindow(test_window());
    glClear(GL_COLOR_BUFFER_BIT);
    if (const std::string h = half_done(); !h.empty()) FAIL() << "a new item is half done:" << h;
  }
  static testkit::Image shot() { return testkit::read_front_buffer(); }
};

inline Flags flags() { return {menu_drop, edit_drop, drop_new}; }
inline void set_flags(Flags f) {
  menu_drop = f.menu;
  edit_drop = f.edit;
  drop_new = f.sub;
}

// The program's painter of an item's cell (menu_draw.h), from the painters' table of the call test;
// none for the submenu's cells, which print_subNew paints whole.
using Painter = void (*)(Rgb);
inline Painter painter(const Item& i) {
  const calls::ItemPainter* p = calls::item_painter(*i.cell);
  return p != nullptr ? p->program : nullptr;
}

// What a new item still lacks in the oracle and here, one line each: its row in the item table, and
// for a File or Edit item its painter.
inline std::string half_done() {
  std::string out = oracle::rows_missing() + calls::painters_missing();
  return out;
}

// The screen a state shows before a pointer event: the bar, and the open menu as a click leaves it,
// painted item by item from the item table.
inline void show(Flags f) {
  set_flags(f);
  display();
  auto paint_white = [](Menu m) {
    for (const Item* i : menu_rows(m))
      if (Painter paint = painter(*i)) paint(white);
  };
  if (f.menu) {
    paint_white(Menu::file);
    print_exit(white);  // the separators and the border on top, as every repaint of the File items ends
    if (f.sub) print_subNew();
  }
  if (f.edit) paint_white(Menu::edit);
  glFinish();
}

// A press of the button at the place, as the toolkit hands it to the program.
inline void press(Place p, int button = GLUT_LEFT_BUTTON) { mouse_func(button, GLUT_DOWN, p.x, p.y); }

// The pointer moved to the place, as the toolkit hands the motion to the program.
inline void move_to(Place p) { hover(p.x, p.y); }

// The window shows what the screen model paints after the same events (oracle/model.h).
inline ::testing::AssertionResult shows_model(const oracle::Model& m) {
  return oracle::matches_model(m, testkit::read_front_buffer());
}

// What `f` writes to standard output.
template <class F>
std::string stdout_of(F f) {
  ::testing::internal::CaptureStdout();
  f();
  return ::testing::internal::GetCapturedStdout();
}
