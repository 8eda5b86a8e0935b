// The picture held to numbers written down from the program's intended look, not computed from its
// constants: palette bytes at fixed pixels and the ink of every label in its cell, for the first
// frame, the File menu open, the New submenu shown and the Edit menu open. Every other test reads the
// model's names; this one is what keeps those names on the intended picture.
#include "gl_window.h"
#include "items.h"
#include "literal_layout.h"
#include "main.h"
#include "menu_input.h"

#include <functional>
#include <string>
#include <vector>

namespace oracle {
namespace {

struct Spot {
  std::string what;
  int col, row;
  Bytes want;
};
struct Label {
  std::string cell;
  Box box;
  Ink want;
};
struct Screen {
  const char* name;
  std::function<void()> reach;  // from the first frame, by the real handlers at window pixels
  std::vector<Spot> spots;
  std::vector<Label> labels;
};

// The same on every screen: the filler, the background right of the menus and below them, just
// under the longest dropdown's last cell and far below it.
std::vector<Spot> always() {
  const Box& bottom = last_row(Menu::file).box;
  return {
      {"bar filler", 300, 25, white_bytes},         {"bar filler near its left edge", 205, 25, white_bytes},
      {"right of the menus", 225, 125, gray_bytes}, {"right of the menus", 400, 300, gray_bytes},
      {"below the menus", (bottom.c0 + bottom.c1) / 2, bottom.r1 + 26, gray_bytes},
      {"below the menus", 150, 400, gray_bytes},
  };
}

/* the items' part of a screen, from their rows in the item table */

std::string text_of(const Item& i) { return item_name(i); }
// A spot near the top of the cell and one near its bottom-left corner, away from label and strokes.
void add_cells(Screen& s, Menu m, Bytes fill, const Item* lit = nullptr) {
  for (const Item* i : menu_rows(m)) {
    const Bytes f = i == lit ? blue_bytes : fill;
    const std::string name = text_of(*i);
    s.spots.push_back({name, (i->box.c0 + i->box.c1) / 2, i->box.r0 + 5, f});
    s.spots.push_back({name, i->box.c0 + 3, i->box.r1 - 3, f});
    s.labels.push_back({name, i->box, i->ink});
  }
}
// The line between each two cells of the menu, drawn left to right along the top of the lower one.
void add_lines_between(Screen& s, Menu m) {
  const auto rows = menu_rows(m);
  for (std::size_t k = 1; k < rows.size(); ++k) {
    const Box& b = rows[k]->box;
    s.spots.push_back({text_of(*rows[k - 1]) + " | " + text_of(*rows[k]), (b.c0 + b.c1) / 2,
                       testkit::stroke_box(line_above(*rows[k])).r0, black_bytes});
  }
}
// The column under EDIT below the menu's last cell: background down to the bottom of the dropdowns.
void add_below(Screen& s, Menu m, const char* name) {
  const Box& last = menu_rows(m).back()->box;
  if (last.r1 + 50 > dropdown_bottom()) return;
  s.spots.push_back({name, (last.c0 + last.c1) / 2, last.r1 + 6, gray_bytes});
  s.spots.push_back({name, last.c1 - 3, dropdown_bottom() - 3, gray_bytes});
  s.labels.push_back({name, {last.c0, last.c1, last.r1 + 1, last.r1 + 50}, no_ink});
}

// Built once the strokes are measured: a spot on a stroke lies where this driver draws it.
std::vector<Screen> screens() {
  const int divider = column_of(-150, 250, -150, 200), border = column_of(-150, 250, -150, 0);
  const auto sub = menu_rows(Menu::submenu);
  const int submenu_left = column_of(-150, 250 - sub.front()->box.r0, -150, 250 - sub.back()->box.r1 - 1);
  // the bottom of the dropdowns is the bottom of the File column's last cell; the column border is
  // probed beside the File items it runs along
  const Box& bottom = last_row(Menu::file).box;
  const Item &new_row = row(::new_item), &exit_row = row(::exit_item);
  std::vector<Screen> out = {
      {"first frame",
       [] {},
       {{"FILE", 50, 5, white_bytes},
        {"EDIT", 150, 5, white_bytes},
        {"header divider", divider, 25, black_bytes},
        {"under FILE", 50, 75, gray_bytes},
        {"under FILE, bottom", bottom.c0 + 3, bottom.r1 - 3, gray_bytes},
        {"under EDIT", 150, 75, gray_bytes},
        {"under EDIT, bottom", 196, bottom.r1 - 3, gray_bytes},
        {"column border", border, 125, gray_bytes}},
       {{"FILE", file_header_box, file_ink},
        {"EDIT", edit_header_box, edit_ink},
        {"NEW > cell", file_row(1), no_ink},
        {"first cell under EDIT", edit_row(1), no_ink}}},
      {"File menu open",
       [] { press(file_bar.at); },
       {{"FILE", 50, 5, pressed_bytes},
        {"EDIT", 150, 5, white_bytes},
        {"header divider", divider, 25, black_bytes},
        {"column border at NEW >", border, new_row.y, black_bytes},
        {"column border at EXIT", border, exit_row.y, black_bytes},
        {"under EDIT", 150, 55, gray_bytes},
        {"under EDIT, top row", 150, 50, gray_bytes},
        {"under EDIT, bottom", 150, bottom.r1 - 3, gray_bytes}},
       {{"FILE", file_header_box, file_ink}, {"EDIT", edit_header_box, edit_ink}, {"first cell under EDIT", edit_row(1), no_ink}}},
      {"New submenu shown",
       [] { press(file_bar.at), move_to(row(::new_item).at()); },
       {{"FILE", 50, 5, pressed_bytes},
        {"EDIT", 150, 5, white_bytes},
        {"header divider", divider, 25, black_bytes},
        {"submenu top row", 150, 50, white_bytes},
        {"left of the submenu", submenu_left, 75, black_bytes},
        {"left of the submenu", submenu_left, 125, black_bytes}},
       {}},
      {"Edit menu open",
       [] { press(edit_bar.at); },
       {{"FILE", 50, 5, white_bytes},
        {"EDIT", 150, 5, pressed_bytes},
        {"header divider", divider, 25, black_bytes},
        {"top of the dropdown", 150, row_of(-50, 200, -150, 200), black_bytes},
        {"File column", 50, 105, gray_bytes},
        {"File column, right edge", 99, 75, gray_bytes}},
       {{"FILE", file_header_box, file_ink}, {"EDIT", edit_header_box, edit_ink}, {"NEW > cell", file_row(1), no_ink}}},
  };
  add_cells(out[1], Menu::file, white_bytes);
  add_lines_between(out[1], Menu::file);
  add_cells(out[2], Menu::file, white_bytes, item_row(::new_item));
  add_cells(out[2], Menu::submenu, white_bytes);
  add_lines_between(out[2], Menu::submenu);
  add_below(out[2], Menu::submenu, "under the submenu");
  add_cells(out[3], Menu::edit, white_bytes);
  add_lines_between(out[3], Menu::edit);
  add_below(out[3], Menu::edit, "under the Edit items");
  return out;
}

using PictureTest = GlWindowTest;

// The item table takes every box from the model's cells; the literal grid says where they must lie: the
// headers in the bar, and the items of each menu one under the other from the first row under the bar,
// the File items in the File column, the Edit items and the submenu in the column under EDIT.
TEST_F(PictureTest, EveryCellLiesOnTheLiteralGrid) {
  auto same = [](const Box& a, const Box& b) { return a.c0 == b.c0 && a.c1 == b.c1 && a.r0 == b.r0 && a.r1 == b.r1; };
  auto text = [](const Box& b) {
    return std::to_string(b.c0) + ".." + std::to_string(b.c1) + " x " + std::to_string(b.r0) + ".." + std::to_string(b.r1);
  };
  EXPECT_TRUE(same(file_bar.box, file_header_box)) << "FILE's cell in window pixels is " << text(file_bar.box);
  EXPECT_TRUE(same(edit_bar.box, edit_header_box)) << "EDIT's cell in window pixels is " << text(edit_bar.box);
  for (Menu m : {Menu::file, Menu::submenu, Menu::edit}) {
    int n = 0;
    for (const Item* i : menu_rows(m)) {
      const Box want = m == Menu::file ? file_row(++n) : edit_row(++n);
      EXPECT_TRUE(same(i->box, want)) << item_name(*i) << ", row " << n << " of its menu: its cell in window pixels is "
                                      << text(i->box) << ", the grid's " << text(want);
      EXPECT_TRUE(want.c0 < i->x && i->x < want.c1 && want.r0 < i->y && i->y < want.r1)
          << item_name(*i) << ": a user points at (" << i->x << ", " << i->y << "), off its cell " << text(want);
    }
  }
}

TEST_F(PictureTest, ScreensHoldTheirColoursAndLabelsToThePixel) {
  for (const Screen& s : screens()) {
    SCOPED_TRACE(s.name);
    menu_drop = edit_drop = drop_new = 0;
    glClear(GL_COLOR_BUFFER_BIT);
    display();
    s.reach();
    const testkit::Image img = shot();
    ASSERT_EQ(img.width, 500);
    ASSERT_EQ(img.height, 500);
    std::vector<Spot> spots = always();
    spots.insert(spots.end(), s.spots.begin(), s.spots.end());
    for (const Spot& p : spots) {
      const testkit::Pixel got = img.at(p.col, p.row);
      EXPECT_TRUE(near(got, p.want)) << p.what << " at (" << p.col << ", " << p.row << "): expected " << p.want.r << " "
                                     << p.want.g << " " << p.want.b << " +-1 step, observed " << testkit::describe(got);
    }
    for (const Label& l : s.labels) {
      const Ink got = ink_in(img, l.box);
      EXPECT_TRUE(got == l.want) << l.cell << ": expected " << l.want.text << ", " << describe(l.want) << "; observed "
                                 << describe(got);
    }
  }
}

}  // namespace
}  // namespace oracle
