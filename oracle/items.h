// Every item of the menus, one row each, written from how it behaves for a user and from how it looks:
// its cell in window pixels and the ink of its label, where a user points at it, what a press on it
// does and writes, and what the pointer resting on it lights and arms. The tests, the screen model and
// the views of oracle take every item's place from here; item_test holds every item the model
// lists (menu_model.h) to a row here and to a branch in each pointer routine. A new item is a row of its
// own, and one in the middle of a menu moves the boxes of the rows below it; the screen model needs its
// branch, and the in-process tests its painter beside the others in gl_window.h (docs/extending.md).
#pragma once

#include "literal_layout.h"
#include "menu_model.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace oracle {

/* the three flags as one value, for tables of cases */
struct Flags {
  int menu, edit, sub;  // menu_drop, edit_drop, drop_new
  bool operator==(const Flags& o) const { return menu == o.menu && edit == o.edit && sub == o.sub; }
};
inline std::ostream& operator<<(std::ostream& os, const Flags& f) {
  return os << "{menu_drop " << f.menu << ", edit_drop " << f.edit << ", drop_new " << f.sub << "}";
}
inline constexpr Flags none_open{0, 0, 0}, file_open{1, 0, 0}, file_armed{1, 0, 1}, edit_open{0, 1, 0};

enum class Menu { file, submenu, edit };

enum class OnPress {  // what a press on the item does, besides writing its message
  shows_submenu,    // repaints the submenu, arms nothing
  opens_window,     // one more "Open Menu" window
  erases_submenu,   // clears the column under EDIT down to its bottom row
  ends_program,     // exit(0)
  lights_itself,    // the item in highlight blue, its neighbour white
  nothing_drawn,    // only the message
};

// A place in the window, in pixels (origin top-left, y down), where a test points.
struct Place {
  int x, y;
};

struct Item {
  const Cell* cell;  // the model's cell
  Menu menu;
  Box box;         // its cell in window pixels, both ends included
  const Ink* ink;  // its label as it lies in the cell
  int x, y;                 // where a user points at it: a pixel inside its cell, off every edge
  Flags open;               // the state in which it is on screen: its menu open, the submenu armed
  OnPress press;
  const char* message;     // what a press writes on standard output
  Flags after_hover;       // the flags once the pointer rests on it
  bool stays_lit_on_file;  // lit, then the pointer onto FILE: the open File menu repaints NEW > and EXIT only
  Place at() const { return {x, y}; }
};

// pixel columns: File 0..99, Edit 100..199; rows: bar 0..49, then 50 a row
// clang-format off
inline const Item items[] = {
    /* cell          menu           box (c0 c1 r0 r1)       ink                       x    y    open        press                  message              after hover  stays */
    {&new_item,    Menu::file,    {0, 99, 50, 99},      &new_ink,        50,   75, file_open,  OnPress::shows_submenu,  "",                   file_armed, false},
    {&open_item,   Menu::file,    {0, 99, 100, 149},    &open_ink,       50,  125, file_open,  OnPress::opens_window,   "\nOpen \n",          file_open,  true},
    {&save_item,   Menu::file,    {0, 99, 150, 199},    &save_ink,       50,  175, file_open,  OnPress::erases_submenu, "\nSave \n",          file_open,  true},
    {&exit_item,   Menu::file,    {0, 99, 200, 249},    &exit_ink,       50,  225, file_open,  OnPress::ends_program,   "\nExit \n",          file_open,  false},
    {&sub_file,    Menu::submenu, {100, 199, 50, 99},   &sub_file_ink,  150,   75, file_armed, OnPress::nothing_drawn,  "\nNew -> File\n",    file_armed, false},
    {&sub_project, Menu::submenu, {100, 199, 100, 149}, &project_ink,   150,  125, file_armed, OnPress::nothing_drawn,  "\nNew -> Project\n", file_armed, false},
    {&undo_item,   Menu::edit,    {100, 199, 50, 99},   &undo_ink,      150,   75, edit_open,  OnPress::lights_itself,  "\nUNDO\n",           edit_open,  false},
    {&redo_item,   Menu::edit,    {100, 199, 100, 149}, &redo_ink,      150,  125, edit_open,  OnPress::lights_itself,  "\nREDO\n",           edit_open,  false},
};
// clang-format on

// The two headers of the bar, as the items are given: the cell, its pixels, its label and a place on it.
struct Header {
  const Cell* cell;
  Box box;
  const Ink* ink;
  Place at;
};
inline const Header file_bar{&file_header, file_header_box, &file_ink, {50, 25}};
inline const Header edit_bar{&edit_header, edit_header_box, &edit_ink, {150, 25}};
inline constexpr Place background{400, 400};  // inside the window, far from the menus

// The item's row, or nothing if it has none.
inline const Item* item_row(const Cell& cell) {
  for (const Item& i : items)
    if (i.cell == &cell) return &i;
  return nullptr;
}

inline std::string item_name(const Item& i) {
  return i.menu == Menu::submenu ? std::string("NEW > ") + i.cell->text : i.cell->text;
}

// The rows of one menu, top to bottom.
inline std::vector<const Item*> menu_rows(Menu m) {
  std::vector<const Item*> out;
  for (const Item& i : items)
    if (i.menu == m) out.push_back(&i);
  return out;
}

// The item's row, for an item that has one.
inline const Item& row(const Cell& cell) { return *item_row(cell); }
// The bottom row of a menu.
inline const Item& last_row(Menu m) { return *menu_rows(m).back(); }
// The last row of the longest dropdown, in window pixels (the bar's last row where none is longer).
inline int dropdown_bottom() {
  int r = file_bar.box.r1;
  for (const Item& i : items) r = std::max(r, i.box.r1);
  return r;
}

/* the edges of a cell's hit band, in window pixels: a band is closed at both ends and a pixel shows
   the unit square below and right of its corner, so the band takes the pixel row just below its
   cell's box (shared with the cell below) and the column just right of it (shared with the next) */
template <class C>
int top_row(const C& c) { return c.box.r0; }  // shared with the cell above, or the bar
template <class C>
int bottom_row(const C& c) { return c.box.r1 + 1; }
template <class C>
int right_col(const C& c) { return c.box.c1 + 1; }
// The first place straight below the cell's band, at its x.
inline Place below(const Item& i) { return {i.x, i.box.r1 + 2}; }

// The line between a cell and the one above it in its menu: along the cell's top, drawn left to
// right, in world units (the pixel x shows world x - 250, the pixel row r world y 249 - r).
inline testkit::Line line_above(const Item& below) {
  const Box& b = below.box;
  return {b.c0 - 250, 250 - b.r0, b.c1 + 1 - 250, 250 - b.r0};
}

// The item whose cell holds the window pixel, or nothing.
inline const Item* item_at(Menu m, int col, int row) {
  for (const Item& i : items)
    if (i.menu == m && i.box.c0 <= col && col <= i.box.c1 && i.box.r0 <= row && row <= i.box.r1) return &i;
  return nullptr;
}

}  // namespace oracle
