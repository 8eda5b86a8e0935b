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
using namespace oracle;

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

// Which item's branch a press ran, told by what it wrote, or for NEW > (which writes nothing) by the
// submenu it shows; nothing when it wrote nothing and showed no submenu.
const Item* branch_that_ran(const Left& left) {
  for (const Item& i : items)
    if (*i.message != '\0' && left.out == i.message) return &i;
  if (left.out.empty() && Shows(left.picture).cell(sub_file, white).cell(sub_project, white).result())
    for (const Item& i : items)
      if (i.press == OnPress::shows_submenu) return &i;
  return nullptr;
}

// The item of `l`'s menu whose cell the picture shows lit, `l` itself first, or nothing. (NEW > stays
// lit beside the submenu, so only the item's own menu counts.)
const Cell* lit_cell(const Image& img, const Listed& l) {
  if (Shows(img).cell(*l.cell, highlight_blue).result()) return l.cell;
  for (const Listed& other : listed_items())
    if (other.menu == l.menu && Shows(img).cell(*other.cell, highlight_blue).result()) return other.cell;
  return nullptr;
}

std::string quoted(const Cell* c) { return c != nullptr ? '"' + std::string(c->text) + '"' : "nothing"; }

// What a routine did on the items it was tried on, one line per item that did not get its own branch:
// `took[i]` is the item whose branch ran on item i (nothing when none did). An item whose branch ran
// somewhere else has a branch that did not move with its cell; one whose branch ran nowhere has none.
std::vector<std::string> branches_missed(const char* routine, const std::vector<Listed>& listed,
                                         const std::vector<const Cell*>& took, const std::vector<bool>& tried) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    if (!tried[i] || took[i] == listed[i].cell) continue;
    std::string elsewhere;
    for (std::size_t j = 0; j < listed.size(); ++j)
      if (tried[j] && took[j] == listed[i].cell) elsewhere = where(listed[j]);
    out.push_back("on " + where(listed[i]) + ", " + routine + " ran " +
                  (took[i] != nullptr ? "the branch of " + quoted(took[i]) : std::string("no item's branch")) + ": " +
                  (elsewhere.empty() ? std::string(routine) + " has no branch for \"" + listed[i].cell->text +
                                           "\"; add one in its place in the order"
                                     : "its branch runs on " + elsewhere +
                                           " instead; the bands of its branch did not move with its cell (a new item "
                                           "above it moves its branch to the next row)"));
  }
  return out;
}

}  // namespace

using ItemTest = GlWindowTest;

TEST_F(ItemTest, EveryItemTheModelListsHasARowInTheItemTable) {
  for (const Listed& l : listed_items())
    EXPECT_NE(item_row(*l.cell), nullptr)
        << where(l) << " has no row in oracle/items.h: add one saying where it is, what a press on it does and "
        << "writes (mouse_func) and what the pointer resting on it lights (hover)";
}

// A press with no branch of its own falls to the last branch, as a press outside every menu does, and
// leaves what that leaves: the same flags and the same picture. A press on an item whose band another
// item's branch still holds runs that branch, told by what it writes.
TEST_F(ItemTest, MouseFuncHasABranchForEveryItemTheModelLists) {
  XSession x;
  const std::vector<Listed> listed = listed_items();
  std::vector<const Cell*> took(listed.size(), nullptr);
  std::vector<bool> pressed(listed.size(), false);
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const Listed& l = listed[i];
    const Item* row = item_row(*l.cell);
    if (row != nullptr && row->press == OnPress::ends_program) continue;  // click_test's death test presses it
    const Left outside = press_in(shown(l.menu), 400, 400, x);
    const Left on_item = [&] {
      std::string before;  // what the presses before this one found, since an end cuts the report short
      for (const std::string& m : branches_missed("mouse_func", listed, took, pressed)) before += "\n  " + m;
      const EndMeans ended("mouse_func ran EXIT's branch on " + where(l) +
                           ": it has no branch of its own for it, or EXIT's band still covers its cell" +
                           (before.empty() ? "" : "; the presses before it found:" + before));
      return press_in(shown(l.menu), middle_x(*l.cell), middle_y(*l.cell), x);
    }();
    pressed[i] = true;
    const Item* ran = branch_that_ran(on_item);
    if (ran != nullptr) {
      took[i] = ran->cell;
    } else if (!(on_item.flags == outside.flags && on_item.picture == outside.picture)) {
      took[i] = l.cell;  // a branch that is no other item's: its own, held to its row below
    }
    if (row != nullptr && took[i] == l.cell) {
      EXPECT_EQ(on_item.out, row->message) << "mouse_func's branch for \"" << l.cell->text << "\", on " << where(l);
    }
  }
  for (const std::string& m : branches_missed("mouse_func", listed, took, pressed)) ADD_FAILURE() << m;
}

// The pointer resting on an item lights it; resting on an item whose band another item's branch still
// holds lights that item instead.
TEST_F(ItemTest, HoverHasABranchForEveryItemTheModelLists) {
  const std::vector<Listed> listed = listed_items();
  std::vector<const Cell*> took(listed.size(), nullptr);
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const Listed& l = listed[i];
    show(shown(l.menu));
    hover(middle_x(*l.cell), middle_y(*l.cell));
    took[i] = lit_cell(shot(), l);
    const Item* row = item_row(*l.cell);
    if (row != nullptr && took[i] == l.cell) {
      EXPECT_EQ(flags(), row->after_hover) << "hover's branch for \"" << l.cell->text << "\", on " << where(l);
    }
  }
  for (const std::string& m : branches_missed("hover", listed, took, std::vector<bool>(listed.size(), true)))
    ADD_FAILURE() << m;
}

// Every label fits its cell, its edges kept free for the lines: measured by drawing the label alone on
// the cleared window where the program draws it, so that ink past the cell's edge is seen wherever it
// lands. The verdict needs nothing else of a window.
TEST_F(ItemTest, EveryLabelFitsItsCell) {
  std::vector<const Cell*> cells = {&file_header, &edit_header};
  for (const Listed& l : listed_items()) cells.push_back(l.cell);
  for (const Cell* c : cells) {
    glClear(GL_COLOR_BUFFER_BIT);
    label(black, *c);
    glFinish();
    const Image img = read_front_buffer();
    int c0 = img.width, c1 = -1, r0 = img.height, r1 = -1;
    for (int r = 0; r < img.height; ++r)
      for (int col = 0; col < img.width; ++col)
        if (matches(img.at(col, r), black)) c0 = std::min(c0, col), c1 = std::max(c1, col), r0 = std::min(r0, r), r1 = std::max(r1, r);
    ASSERT_GE(c1, c0) << '"' << c->text << "\" drew no ink";
    // the cell in window pixels, both ends included (pixel column c shows world x c - 250)
    const int x0 = c->rect.x0 + world_half, x1 = c->rect.x1 - 1 + world_half;
    const int y0 = world_half - c->rect.y1, y1 = world_half - 1 - c->rect.y0;
    const int from = c->label_x() + world_half - x0;  // the inset, in pixels from the cell's left column
    EXPECT_TRUE(x0 < c0 && c1 < x1)
        << '"' << c->text << "\" does not fit its cell: its ink is " << c1 - c0 + 1 << " px wide, from column " << c0 - x0
        << " of its cell to column " << c1 - x0 << ", and its cell (" << x1 - x0 + 1 << " px wide, its edges kept for the "
        << "lines) leaves " << x1 - x0 - from << " px at its inset of " << from << " px: shorten the label or give its "
        << "Cell a smaller left_inset (docs/extending.md)";
    EXPECT_TRUE(y0 < r0 && r1 < y1) << '"' << c->text << "\" runs out of its cell at the top or the bottom: its ink lies in rows "
                                    << r0 - y0 << ".." << r1 - y0 << " of its cell, which has rows 0.." << y1 - y0;
  }
}
