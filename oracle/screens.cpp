#include "screens.h"

#include <algorithm>

#include "items.h"
#include "menu_probes.h"
#include "model.h"

namespace oracle {

void Shows::add(const Check& r) {
  if (!r) failures_ += std::string("\n") + r.message();
}

Shows& Shows::cell(const Cell& c, Rgb fill) {
  named_.push_back(c.rect);
  add(probe_cell(img_, c.text, c, fill));
  add(probe_label(img_, c, fill));
  return *this;
}

Shows& Shows::area(const char* name, const Rect& r, Rgb fill) {
  if (!(fill.r == background_gray.r && fill.g == background_gray.g && fill.b == background_gray.b))
    named_.push_back(r);  // background needs no exception from rest_background
  add(probe_rect(img_, name, r, fill));
  return *this;
}

Shows& Shows::stroke(const char* name, const Segment& s, Rgb c) {
  strokes_.push_back(s);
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

Shows& Shows::may_stroke(const Segment& s) {
  strokes_.push_back(s);
  return *this;
}

// What a user would call the place of a window pixel in the dropdown area: the items whose cells hold
// it, else its column and row.
static std::string place_of(PixelPos p) {
  std::string names;
  for (const Item& i : items)
    if (i.box.c0 <= p.col && p.col <= i.box.c1 && i.box.r0 <= p.row && p.row <= i.box.r1)
      names += (names.empty() ? "" : " / ") + item_name(i);
  if (!names.empty()) return "the cell of " + names;
  const int rows_of_cells = file_bar.box.r1 - file_bar.box.r0 + 1;  // a row of cells is a bar high
  return std::string(p.col < edit_bar.box.c0 ? "the File column" : "the column under EDIT") + ", row " +
         std::to_string(p.row / rows_of_cells);
}

Shows& Shows::rest_background() {
  auto named = [&](int wx, int wy) {
    for (const Rect& r : named_)
      if (r.x0 <= wx && wx < r.x1 && r.y0 <= wy && wy < r.y1) return true;
    return false;
  };
  auto on_stroke = [&](PixelPos p) {
    for (const Segment& s : strokes_) {
      const PixelBox b = stroke_box(s);
      if (b.c0 <= p.col && p.col <= b.c1 && b.r0 <= p.row && p.row <= b.r1) return true;
    }
    return false;
  };
  struct Left {
    std::string place;
    PixelPos first;
    Pixel seen;
    int count;
  };
  // The one exception every view makes: the File column's right border, which print_exit draws and only
  // print_edit erases (up to the bar), may stand on either side of x = -150, as the driver puts it; on
  // the Edit column's side it stays there under REDO and under the submenu.
  strokes_.push_back(file_right_border);
  std::vector<Left> left;
  for (int wy = dropdown_area.y1 - 1; wy >= dropdown_area.y0; --wy)
    for (int wx = dropdown_area.x0; wx < dropdown_area.x1; ++wx) {
      if (named(wx, wy)) continue;
      const PixelPos at = pixel_of(img_, wx, wy);
      const PixelPos p{wx + world_half, world_half - 1 - wy};  // in a 500 x 500 window, as the items are given
      if (on_stroke(p)) continue;
      const Pixel seen = img_.at(at.col, at.row);
      if (matches(seen, background_gray)) continue;
      const std::string place = place_of(p);
      auto same = std::find_if(left.begin(), left.end(), [&](const Left& l) { return l.place == place; });
      if (same != left.end())
        ++same->count;
      else
        left.push_back({place, at, seen, 1});
    }
  for (const Left& l : left)
    add(Fail() << "left on screen in " << l.place << ", which this view does not show: "
                                      << l.count << " pixels not background gray, the first at (" << l.first.col << ", "
                                      << l.first.row << "): expected " << testkit::describe(background_gray) << ", observed "
                                      << describe(l.seen));
  return *this;
}

// A new item without its row is named first: the views take the menus from the item table, so every
// cell below it differs for that alone.
Check Shows::result() const {
  if (failures_.empty()) return Pass();
  return Fail() << rows_missing() << failures_;
}

static Rgb lit_or_white(const Cell* lit, const Cell& c) { return lit == &c ? highlight_blue : white; }

// The line between two cells of a column, one above the other (items.h).
static Segment line_between(const Item& below) {
  const testkit::Line l = line_above(below);
  return {l.x0, l.y0, l.x1, l.y1};
}
static std::string between(const Item* above, const Item* below) {
  return item_name(*above) + " | " + item_name(*below);
}

Shows& file_items(Shows& s, const Cell* lit) {
  const auto rows = menu_rows(Menu::file);
  for (const Item* i : rows) s.cell(*i->cell, lit_or_white(lit, *i->cell));
  for (std::size_t k = 1; k < rows.size(); ++k)
    s.stroke(between(rows[k - 1], rows[k]).c_str(), line_between(*rows[k]));
  const Rect& top = rows.front()->cell->rect;
  // print_new draws the top of the column under EDIT, which a submenu painted after it covers; print_exit
  // draws the column's border, which print_edit erases
  return s.may_stroke({top.x1, top.y1, top.x1, rows.back()->cell->rect.y0}).may_stroke(edit_top_line);
}

Shows& edit_items(Shows& s, const Cell* lit) {
  const auto rows = menu_rows(Menu::edit);
  for (const Item* i : rows) s.cell(*i->cell, lit_or_white(lit, *i->cell));
  for (std::size_t k = 1; k < rows.size(); ++k)
    s.stroke(between(rows[k - 1], rows[k]).c_str(), line_between(*rows[k]));
  s.area("File column", file_column_rect, background_gray);
  // With REDO lit, the items above it are painted after it, and the first of them covers the top edge
  // that print_redo drew where this driver draws that edge on the first item's top row; a picture that
  // still shows it was read between the two painters' flushes.
  const Item& first = *rows.front();
  if (lit != &redo_item || first.cell == &redo_item) {
    s.stroke("top of the Edit dropdown", edit_top_line);
  } else if (stroke_box(edit_top_line_back).r0 == top_row(first)) {
    s.no_stroke(("top of the Edit dropdown, covered by " + std::string(first.cell->text)).c_str(), edit_top_line_back);
  }
  return s;
}

Shows& submenu(Shows& s, const Cell* lit) {
  const auto rows = menu_rows(Menu::submenu);
  for (const Item* i : rows) s.cell(*i->cell, lit_or_white(lit, *i->cell));
  for (std::size_t k = 1; k < rows.size(); ++k)
    s.stroke(between(rows[k - 1], rows[k]).c_str(), line_between(*rows[k]));
  const Rect& top = rows.front()->cell->rect;
  return s.stroke("left of the submenu", {top.x0, top.y1, top.x0, rows.back()->cell->rect.y0});
}

Check headers(const Image& img, Rgb file, Rgb edit) {
  return Shows(img).header(file_header, file).header(edit_header, edit).area("bar filler", bar_filler, white);
}

Check new_submenu_lit(const Image& img, const Cell* lit) {
  Shows s(img);
  file_items(s.header(file_header, pressed_gray), &new_item);
  return submenu(s, lit).rest_background();
}

Check file_menu_open(const Image& img) {
  Shows s(img);
  return file_items(s.header(file_header, pressed_gray), nullptr)
      .stroke("File column border", file_right_border)
      .stroke("header divider", header_divider)
      .rest_background();
}

// The Edit items that stay on screen once the File menu opens over the Edit menu: every one but the
// first, whose cell print_exit erases (the submenu's first cell, the top of the column under EDIT).
static Shows& edit_items_left_by_the_file_menu(Shows& s) {
  const auto rows = menu_rows(Menu::edit);
  for (std::size_t k = 1; k < rows.size(); ++k) s.cell(*rows[k]->cell, white);
  return s;
}

Check file_menu_open_over_edit(const Image& img) {
  Shows s(img);
  file_items(s.header(file_header, pressed_gray).header(edit_header, pressed_gray), nullptr)
      .stroke("File column border", file_right_border)
      .stroke("header divider", header_divider);
  return edit_items_left_by_the_file_menu(s).rest_background();
}

Check switched_to_file(const Image& img) {
  Shows s(img);
  file_items(s.header(file_header, pressed_gray).header(edit_header, pressed_gray));
  return edit_items_left_by_the_file_menu(s).rest_background();
}

Check switched_to_edit(const Image& img) {
  Shows s(img);
  return edit_items(s.header(file_header, pressed_gray).header(edit_header, highlight_blue)).rest_background();
}

Check edit_menu_open(const Image& img) {
  Shows s(img);
  return edit_items(s.header(edit_header, pressed_gray), nullptr).rest_background();
}

Check bar_only(const Image& img) {
  Shows s(img);
  s.header(file_header, white)
      .header(edit_header, white)
      .area("bar filler", bar_filler, white)
      .stroke("header divider", header_divider)
      .area("File column", file_column_rect, background_gray)
      .area("Edit column", edit_column_rect, background_gray)
      .area("right of the menus", {edit_x1, world_half, dropdown_y0, bar_y0}, background_gray)
      .area("below the menus", {-world_half, world_half, -world_half, dropdown_y0}, background_gray);
  for (const Item& i : items) s.no_label(*i.cell);
  return s.rest_background();
}

}  // namespace oracle
