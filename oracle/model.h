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

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace oracle {

using literal::Box;
using literal::Bytes;
using literal::Ink;

/* the branches of the two routines, in their order */
enum class PressBranch {
  open_file_menu,
  open_edit_menu,
  show_submenu,
  open_window,
  save,
  exit,
  new_file,
  new_project,
  undo,
  redo,
  close_menus,
  count
};
extern const char* const press_branch_names[];
enum class HoverBranch {
  file_header,
  edit_header,
  undo,
  redo,
  new_item,
  sub_file,
  sub_project,
  open,
  save,
  exit,
  nothing,
  count
};
extern const char* const hover_branch_names[];

// How often each branch ran.
template <class Branch>
struct Taken {
  std::array<int, static_cast<std::size_t>(Branch::count)> runs{};
  int& operator[](Branch b) { return runs[static_cast<std::size_t>(b)]; }
  int operator[](Branch b) const { return runs[static_cast<std::size_t>(b)]; }
};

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
  bool ended = false;  // EXIT pressed: the program has ended
  Taken<PressBranch> press_taken;
  Taken<HoverBranch> hover_taken;

  // The pointer routines at a window pixel, branch by branch in their order, and the repaint.
  PressBranch press_branch(long long x, long long y) const;  // which branch a press there takes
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

 private:
  std::vector<Bytes> colour_;
  std::vector<const Ink*> label_;

  void fill(Bytes c, const Box& b);
  void line(Bytes c, int x0, int y0, int x1, int y1);  // world units, as the stroke is drawn
  void cell(const Item& i, Bytes c);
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
};

// The window's picture equals the model's over every pixel the menus can reach (the bar and the
// dropdown area), each channel within one step, with each cell's label ink as the model has it. On
// failure it names each place that differs: the cell, its first differing pixel and how many differ.
testkit::Check matches_model(const Model& m, const testkit::Image& img);

}  // namespace oracle
