// The screen model: what the menu paints, branch by branch, after every pointer event and repaint,
// as a picture of the 500 x 500 window. Written from how the menu behaves and from the item table
// (items.h): every cell, band and stroke follows from the items' boxes in window pixels, and each
// line lies where this GL driver was measured to put it (testkit/strokes.h). It shares nothing with
// the program but what the table says; the tests hold the window to it after the same events
// (matches_model), and the walk drives both with thousands of them.
#pragma once

#include "check.h"
#include "items.h"
#include "literal_layout.h"

#include <cstddef>
#include <string>
#include <vector>

namespace oracle {

/* the branches of the two routines, in their order: the headers', one for each item of the table in
   its menu's place, and the last one, which closes the menus (mouse_func) or takes nothing (hover) */
struct Branch {
  std::string name;
  const Item* item;  // the item it is for; nothing for the headers' and the last
};
const std::vector<Branch>& press_branches();  // mouse_func: the headers, the File items, the submenu, the Edit items
const std::vector<Branch>& hover_branches();  // hover: the headers, the Edit items, NEW >, the submenu, the File items
// How often each branch ran, by its place in the list.
using Taken = std::vector<int>;

// A cell that can hold a label: a header, the cell of an item (an Edit item and a submenu item in the
// same place share one), or a row of the column under EDIT that no item has.
struct Slot {
  std::string name;
  Box box;
};
const std::vector<Slot>& slots();

class Model {
 public:
  Model();

  int menu_drop = 0, edit_drop = 0, drop_new = 0;
  std::string out;     // what the last event wrote
  int windows = 0;     // Open windows made
  bool ended = false;  // EXIT pressed_bytes: the program has ended
  Taken press_taken = Taken(press_branches().size());
  Taken hover_taken = Taken(hover_branches().size());

  // The pointer routines at a window pixel, branch by branch in their order, and the repaint.
  std::size_t press_branch(long long x, long long y) const;  // which branch a press there takes
  std::size_t hover_branch(long long x, long long y) const;
  void press(long long x, long long y);
  void hover(long long x, long long y);
  void display();
  // The screen that a state shows before an event, as the in-process tests paint it: the bar, and the
  // open menu as a click leaves it, every item white.
  void show(Flags f);
  Flags flags() const { return {menu_drop, edit_drop, drop_new}; }

  // What the window shows: a colour at every pixel, and the label in each slot.
  Bytes at(int col, int row) const { return colour_[static_cast<std::size_t>(row) * 500 + col]; }
  const Ink* label(std::size_t slot) const { return label_[slot]; }
  // Every label drawn in the slot so far: ink that ran out of its cell stays where no fill reaches.
  const std::vector<const Ink*>& drawn(std::size_t slot) const { return drawn_[slot]; }

 private:
  std::vector<Bytes> colour_;
  std::vector<const Ink*> label_;
  std::vector<std::vector<const Ink*>> drawn_;

  void show_label(std::size_t slot, const Ink* ink);

  void fill(Bytes c, const Box& b);
  void line(Bytes c, int x0, int y0, int x1, int y1);  // world units, as the stroke is drawn
  void cell(const Item& i, Bytes c);
  void press_item(const Item& i);  // what an item's branch does
  void hover_item(const Item& i);
  void print_file(Bytes c);
  void print_edit(Bytes c);
  void print(const Item& i, Bytes c);
  void print_exit(Bytes c);
  void print_redo(Bytes c);
  void file_items(const Cell* lit = nullptr);
  void edit_items(const Cell* lit, const std::vector<const Item*>& order);
  void submenu(const Cell* lit);
  void clearSubNew();
  void clearSubSave();
  void separators();
  void lines_between(Menu m);
  void line_on_top(const Item& i);  // an Edit item's line along its top, for each but the first
};

// The window's picture equals the model's at every pixel of the window, each channel within one step,
// with each cell's label ink as the model has it. On failure it names first each label or fill that ran
// out of its cell and the cell or part of the window it ran into, then each place that differs: the
// cell, its first differing pixel and how many differ. The judge of one picture after one event.
testkit::Check matches_model(const Model& m, const testkit::Image& img);

// The items of the model's lists (menu_model.h) that have no row in the item table, one line each
// naming the item and its list: "" when every item has its row.
std::string rows_missing();

}  // namespace oracle
