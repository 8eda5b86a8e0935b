// Every item the model lists, held to what a change half done leaves out: a row in the item table
// (items.h), and a branch for it in both pointer routines. A press on an item that mouse_func has no
// branch for falls to its last branch and closes the menus, or, where EXIT's band still covers it, ends
// the test program, which fails as an early end; an item that hover has no branch for is not lit. Each
// failure names the item, and the routine or the table that lacks it.
#include "early_end.h"
#include "gl_window.h"
#include "items.h"
#include "menu_input.h"
#include "screens.h"
#include "xsession.h"

#include <GL/freeglut.h>
#include <GL/glx.h>

#include <sstream>

using namespace testkit;

namespace {

struct Listed {
  const Cell* cell;
  Menu menu;
  const char* list;  // its list in the model
};

std::vector<Listed> listed_items() {
  std::vector<Listed> out;
  for (const Cell* c : file_menu_items) out.push_back({c, Menu::file, "file_menu_items"});
  for (const Cell* c : submenu_items) out.push_back({c, Menu::submenu, "submenu_items"});
  for (const Cell* c : edit_menu_items) out.push_back({c, Menu::edit, "edit_menu_items"});
  return out;
}

// The state in which the item is on screen, and the middle of its cell in window pixels.
Flags shown(Menu m) { return m == Menu::file ? file_open : m == Menu::submenu ? file_armed : edit_open; }
int middle_x(const Cell& c) { return (c.rect.x0 + c.rect.x1) / 2 + world_half; }
int middle_y(const Cell& c) { return world_half - (c.rect.y0 + c.rect.y1) / 2; }

std::string where(const Listed& l) {
  std::ostringstream s;
  s << '"' << l.cell->text << "\" of " << l.list << " (its cell " << l.cell->rect.x0 << ".." << l.cell->rect.x1 << ", "
    << l.cell->rect.y0 << ".." << l.cell->rect.y1 << ", window pixel " << middle_x(*l.cell) << ", " << middle_y(*l.cell)
    << ")";
  return s.str();
}

// What a press leaves in the state `f`: its flags and the picture.
struct Left {
  Flags flags;
  Image picture;
  std::string out;
};
Left press_in(Flags f, int x, int y, XSession& xs) {
  glClear(GL_COLOR_BUFFER_BIT);
  show(f);
  ::testing::internal::CaptureStdout();
  mouse_func(GLUT_LEFT_BUTTON, GLUT_DOWN, x, y);
  Left left{::flags(), {}, ::testing::internal::GetCapturedStdout()};
  if (glutGetWindow() != test_window()) {  // OPEN made a window and the current one: out of the way
    if (xs.ok()) xs.unmap(glXGetCurrentDrawable());
    glutSetWindow(test_window());
  }
  glFinish();
  left.picture = read_front_buffer();
  return left;
}

}  // namespace

using ItemTest = GlWindowTest;

TEST_F(ItemTest, EveryItemTheModelListsHasARowInTheItemTable) {
  for (const Listed& l : listed_items())
    EXPECT_NE(item_row(*l.cell), nullptr)
        << where(l) << " has no row in oracle/items.h: add one saying where it is, what a press on it does and "
        << "writes (mouse_func) and what the pointer resting on it lights (hover)";
}

TEST_F(ItemTest, MouseFuncHasABranchForEveryItemTheModelLists) {
  XSession x;
  for (const Listed& l : listed_items()) {
    const Item* row = item_row(*l.cell);
    if (row != nullptr && row->press == OnPress::ends_program) continue;  // click_test's death test presses it
    SCOPED_TRACE(where(l));
    // A press with no branch of its own falls to the last branch, as a press outside every menu does,
    // and leaves what that leaves: the same flags and the same picture.
    const Left outside = press_in(shown(l.menu), 400, 400, x);
    const Left on_item = [&] {
      const EndMeans ended("mouse_func ran EXIT's branch for a press on \"" + std::string(l.cell->text) +
                           "\": it has no branch of its own for it, or EXIT's band still covers its cell");
      return press_in(shown(l.menu), middle_x(*l.cell), middle_y(*l.cell), x);
    }();
    EXPECT_FALSE(on_item.flags == outside.flags && on_item.picture == outside.picture)
        << "a press on it left the flags " << on_item.flags << " and the picture that a press outside every menu "
        << "leaves: mouse_func has no branch for \"" << l.cell->text << "\"; add one in its place in the order";
    if (row != nullptr) {
      EXPECT_EQ(on_item.out, row->message) << "mouse_func's branch for \"" << l.cell->text << "\"";
    }
  }
}

TEST_F(ItemTest, HoverHasABranchForEveryItemTheModelLists) {
  for (const Listed& l : listed_items()) {
    SCOPED_TRACE(where(l));
    show(shown(l.menu));
    hover(middle_x(*l.cell), middle_y(*l.cell));
    EXPECT_TRUE(Shows(shot()).cell(*l.cell, highlight_blue))
        << "the pointer resting on it did not light it: hover has no branch for \"" << l.cell->text
        << "\"; add one in its place in the order";
    const Item* row = item_row(*l.cell);
    if (row != nullptr) {
      EXPECT_EQ(flags(), row->after_hover) << "hover's branch for \"" << l.cell->text << "\"";
    }
  }
}
