/*
 * Groups probes of a picture into the states the menu can be in, and reports every failure of a
 * group at once. A Shows gathers failure texts as probes are chained on it. The group functions
 * add to the Shows they are given and return it, so they can be combined, and returning it as an
 * AssertionResult turns the gathered text into the verdict.
 */
#include "screens.h"

#include "strokes.h"

namespace testkit {

void Shows::add(const ::testing::AssertionResult& r) {
  // Each failure starts on a new line, so a caller can put a step name and a colon in front.
  if (!r) failures_ += std::string("\n") + r.message();
}

Shows& Shows::cell(const Cell& c, Rgb fill) {
  // The label is probed even if the fill failed, so both can be reported.
  add(probe_rect(img_, c.text, c.rect, fill));
  add(probe_label(img_, c, fill));
  return *this;
}

Shows& Shows::area(const char* name, const Rect& r, Rgb fill) {
  add(probe_rect(img_, name, r, fill));
  return *this;
}

Shows& Shows::stroke(const char* name, const Segment& s, Rgb c) {
  add(probe_stroke(img_, name, s, c));
  return *this;
}

Shows& Shows::no_stroke(const char* name, const Segment& s, Rgb c) {
  add(probe_no_stroke(img_, name, s, c));
  return *this;
}

Shows& Shows::no_label(const Cell& c) {
  add(probe_no_label(img_, c));
  return *this;
}

::testing::AssertionResult Shows::result() const {
  // No failures means success, so a Shows that was asked nothing passes too.
  if (failures_.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << failures_;
}

// Compares addresses, not contents: lit must point to the very cell in the menu's table, as a copy
// would count as white. Null matches no cell, leaving all white.
static Rgb lit_or_white(const Cell* lit, const Cell& c) { return lit == &c ? highlight_blue : white; }

Shows& file_items(Shows& s, const Cell* lit) {
  for (const Cell* c : file_menu_items) s.cell(*c, lit_or_white(lit, *c));
  // Separators lie between neighbours, so row starts at 1 and names the items row - 1 and row;
  // three rows would give two separators.
  for (int row = 1; row < file_rows; ++row) {
    const std::string name = std::string(file_menu_items[row - 1]->text) + " | " + file_menu_items[row]->text;
    s.stroke(name.c_str(), file_separator(row));
  }
  return s;
}

Shows& edit_items(Shows& s, const Cell* lit) {
  for (const Cell* c : edit_menu_items) s.cell(*c, lit_or_white(lit, *c));
  s.stroke("Undo | Redo", column_mid_line).area("File column", file_column_rect, background_gray);
  // with REDO lit, UNDO is painted after it and covers the top edge that print_redo drew
  if (lit != &redo_item) s.stroke("top of the Edit dropdown", edit_top_line);
  return s;
}

Shows& submenu(Shows& s, const Cell* lit) {
  return s.cell(sub_file, lit_or_white(lit, sub_file))
      .cell(sub_project, lit_or_white(lit, sub_project))
      .stroke("between the submenu cells", column_mid_line)
      .stroke("left of the submenu", submenu_left_line);
}

::testing::AssertionResult file_menu_open(const Image& img) {
  Shows s(img);
  return file_items(s.header(file_header, pressed_gray), nullptr)
      .stroke("File column border", file_right_border)
      .stroke("header divider", header_divider);
}

::testing::AssertionResult switched_to_file(const Image& img) {
  Shows s(img);
  // Of the old Edit dropdown only REDO is asked about; UNDO's cell is left unprobed.
  return file_items(s.header(file_header, pressed_gray).header(edit_header, pressed_gray)).cell(redo_item, white);
}

::testing::AssertionResult switched_to_edit(const Image& img) {
  Shows s(img);
  return edit_items(s.header(file_header, pressed_gray).header(edit_header, highlight_blue));
}

::testing::AssertionResult edit_menu_open(const Image& img) {
  Shows s(img);
  return edit_items(s.header(edit_header, pressed_gray), nullptr);
}

::testing::AssertionResult bar_only(const Image& img) {
  Shows s(img);
  // The rectangles written out here give the x range first, then the y range, with y growing
  // upwards, so -world_half is the bottom edge.
  s.header(file_header, white)
      .header(edit_header, white)
      .area("bar filler", bar_filler, white)
      .stroke("header divider", header_divider)
      .area("File column", file_column_rect, background_gray)
      .area("Edit column", edit_column_rect, background_gray)
      .area("right of the menus", {edit_x1, world_half, dropdown_y0, bar_y0}, background_gray)
      .area("below the menus", {-world_half, world_half, -world_half, dropdown_y0}, background_gray);
  for (const Cell* c : file_menu_items) s.no_label(*c);
  for (const Cell* c : edit_menu_items) s.no_label(*c);
  return s;
}

}  // namespace testkit
