// Every item of the menus, one row each, written from how it behaves for a user and from how it looks:
// the ink of its label in its cell, what a press on it does and what it writes. Its cell in window
// pixels, where a user points at it, its menu and what the pointer resting on it lights and arms follow
// from its cell in menu_model.h and its menu's list there. The tests, the screen model and the views of
// oracle take every item's place from here; item_test holds every item the model lists (menu_model.h)
// to a row here and to a branch in each pointer routine. A new item is a row of its own
// (docs/extending.md).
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

/* a cell of the model in window pixels of the main window: a pixel shows the unit square below and right
   of its corner, so the pixel column c shows world x c - 250, the pixel row r world y 249 - r */
constexpr Box pixels(const Rect& r) {
  return {r.x0 + world_half, r.x1 - 1 + world_half, world_half - r.y1, world_half - 1 - r.y0};
}
constexpr Place middle(const Box& b) { return {(b.c0 + b.c1 + 1) / 2, (b.r0 + b.r1 + 1) / 2}; }

// The menu whose list (menu_model.h) holds the cell; the File menu for a cell no list holds, which
// item_test names.
inline Menu menu_of(const Cell& c) {
  for (const Cell* e : edit_menu_items)
    if (e == &c) return Menu::edit;
  for (const Cell* s : submenu_items)
    if (s == &c) return Menu::submenu;
  return Menu::file;
}
// The state in which an item of the menu is on screen: its menu open, the submenu armed.
inline Flags shown_in(Menu m) { return m == Menu::file ? file_open : m == Menu::submenu ? file_armed : edit_open; }

// An item's row is what only a user can say of it: its cell, how its label's ink lies in the cell,
// what a press does and what it writes. The rest follows from its cell and its menu's list.
struct Item {
  const Cell* cell;     // the model's cell
  Ink ink;              // its label as it lies in the cell: relative to the cell's top-left pixel
  OnPress press;
  const char* message;  // what a press writes on standard output
  Menu menu = menu_of(*cell);
  Box box = pixels(cell->rect);  // its cell in window pixels, both ends included
  int x = middle(box).x, y = middle(box).y;  // where a user points at it: the middle of its cell
  Flags open = shown_in(menu);  // the state in which it is on screen
  // the flags once the pointer rests on it: NEW > arms the submenu
  Flags after_hover = press == OnPress::shows_submenu ? file_armed : open;
  // lit, then the pointer onto FILE: the open File menu repaints NEW > and EXIT only, every other
  // File item keeps what it showed
  bool stays_lit_on_file = menu == Menu::file && cell != &new_item && cell != &exit_item;
  Place at() const { return {x, y}; }
};

// Ink: the black pixels' bounding box relative to the cell's top-left pixel and their count, in
// Helvetica 18 from the cell's left inset (10 pixels unless its cell gives another) on a baseline
// 10 above its bottom, measured once on llvmpipe (a row written {"LABEL", 0, 0, 0, 0, 0} fails in
// picture_test with the ink it found).
// clang-format off
inline const Item items[] = {
    /* cell          ink                                       press                    message */
    {&new_item,    {"NEW >",            11, 65, 26, 39, 266}, OnPress::shows_submenu,  ""},
    {&open_item,   {"OPEN",             11, 59, 26, 39, 286}, OnPress::opens_window,   "\nOpen \n"},
    {&save_item,   {"SAVE",             11, 58, 26, 39, 255}, OnPress::erases_submenu, "\nSave \n"},
    {&exit_item,   {"EXIT",             11, 50, 26, 39, 202}, OnPress::ends_program,   "\nExit \n"},
    {&sub_file,    {"FILE (submenu)",   11, 46, 26, 39, 190}, OnPress::nothing_drawn,  "\nNew -> File\n"},
    {&sub_project, {"PROJECT",          11, 94, 26, 39, 432}, OnPress::nothing_drawn,  "\nNew -> Project\n"},
    {&undo_item,   {"UNDO",             11, 62, 26, 39, 292}, OnPress::lights_itself,  "\nUNDO\n"},
    {&redo_item,   {"REDO",             11, 59, 26, 39, 296}, OnPress::lights_itself,  "\nREDO\n"},
};
// clang-format on

// The two headers of the bar, as the items are given: the cell, its pixels, its label and a place on it.
struct Header {
  const Cell* cell;
  const Ink* ink;
  Box box = pixels(cell->rect);
  Place at = middle(box);
};
inline const Header file_bar{&file_header, &file_ink};
inline const Header edit_bar{&edit_header, &edit_ink};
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
