#include "model.h"
#include "menu_world.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <sstream>

namespace oracle {

namespace {

constexpr int size = 500;  // pixels a side of the main window; world units run from -250 to 250
constexpr int half = size / 2;


/* the layout, from the item table: the bar's headers and the items' cells, in window pixels */
const Box& bar() { return file_bar.box; }  // the bar's rows: the headers are a bar high
Box file_column() { return {file_bar.box.c0, file_bar.box.c1, bar().r1 + 1, dropdown_bottom()}; }
Box edit_column() { return {edit_bar.box.c0, edit_bar.box.c1, bar().r1 + 1, dropdown_bottom()}; }
Box bar_filler() { return {edit_bar.box.c1 + 1, size - 1, bar().r0, bar().r1}; }

/* world units of the edges, for the strokes: x of a column's left edge, y of a row's top and bottom */
int left_x(const Box& b) { return b.c0 - half; }
int right_x(const Box& b) { return b.c1 + 1 - half; }
int top_y(const Box& b) { return half - b.r0; }
int bottom_y(const Box& b) { return half - 1 - b.r1; }
int split() { return left_x(edit_bar.box); }  // the File column | the column under EDIT

bool inside(const Box& b, int c, int r) { return b.c0 <= c && c <= b.c1 && b.r0 <= r && r <= b.r1; }
bool overlaps(const Box& a, const Box& b) { return a.c0 <= b.c1 && b.c0 <= a.c1 && a.r0 <= b.r1 && b.r0 <= a.r1; }

/* hit bands at a window pixel, closed at both ends: a band takes the pixel row and column just past
   its cell's box */
bool file_col(long long x) { return file_bar.box.c0 <= x && x <= right_col(file_bar); }
bool edit_col(long long x) { return edit_bar.box.c0 <= x && x <= right_col(edit_bar); }
bool on_bar(long long y) { return top_row(file_bar) <= y && y <= bottom_row(file_bar); }

std::vector<Slot> make_slots() {
  std::vector<Slot> out = {{"File header", file_bar.box}, {"Edit header", edit_bar.box}};
  auto add = [&](const std::string& name, Box b) {
    for (Slot& s : out)
      if (s.box.c0 == b.c0 && s.box.r0 == b.r0) {
        s.name += " / " + name;
        return;
      }
    out.push_back({name, b});
  };
  for (const Item& i : items) add(item_name(i) + " cell", i.box);
  const int h = bar().r1 - bar().r0 + 1;  // a cell is a bar high
  for (int n = 1, r0 = bar().r1 + 1; r0 + h - 1 <= dropdown_bottom(); ++n, r0 += h) {
    const Box b{edit_bar.box.c0, edit_bar.box.c1, r0, r0 + h - 1};
    bool taken = false;
    for (const Slot& s : out) taken = taken || (s.box.c0 == b.c0 && s.box.r0 == b.r0);
    if (!taken) out.push_back({"Edit column row " + std::to_string(n), b});
  }
  return out;
}

std::size_t slot_of(const Box& b) {
  for (std::size_t s = 0; s < slots().size(); ++s)
    if (slots()[s].box.c0 == b.c0 && slots()[s].box.r0 == b.r0) return s;
  return 0;
}

}  // namespace

const std::vector<Slot>& slots() {
  static const std::vector<Slot> all = make_slots();
  return all;
}

Model::Model() : colour_(static_cast<std::size_t>(size) * size, gray_bytes), label_(slots().size(), nullptr), drawn_(slots().size()) {}

/* drawing steps: a fill covers the pixels whose centres lie inside, a line the pixels where this
   driver was measured to put it */
void Model::fill(Bytes c, const Box& b) {
  for (int r = std::max(b.r0, 0); r <= std::min(b.r1, size - 1); ++r)
    for (int col = std::max(b.c0, 0); col <= std::min(b.c1, size - 1); ++col)
      colour_[static_cast<std::size_t>(r) * size + col] = c;
  for (std::size_t s = 0; s < slots().size(); ++s)
    if (overlaps(b, slots()[s].box)) label_[s] = nullptr;
}
void Model::line(Bytes c, int x0, int y0, int x1, int y1) {
  const testkit::PixelBox p = testkit::stroke_box(testkit::Line{x0, y0, x1, y1});
  for (int r = std::max(p.r0, 0); r <= std::min(p.r1, size - 1); ++r)
    for (int col = std::max(p.c0, 0); col <= std::min(p.c1, size - 1); ++col)
      colour_[static_cast<std::size_t>(r) * size + col] = c;
}
void Model::show_label(std::size_t slot, const Ink* ink) {
  label_[slot] = ink;
  if (std::find(drawn_[slot].begin(), drawn_[slot].end(), ink) == drawn_[slot].end()) drawn_[slot].push_back(ink);
}
void Model::cell(const Item& i, Bytes c) {
  fill(c, i.box);
  show_label(slot_of(i.box), &i.ink);
}

/* the painters */
void Model::print_file(Bytes c) {
  fill(menu_drop ? pressed_bytes : c, file_bar.box);
  show_label(slot_of(file_bar.box), file_bar.ink);
  line(black_bytes, split(), top_y(bar()), split(), bottom_y(bar()));  // the header divider
}
void Model::print_edit(Bytes c) {
  fill(edit_drop ? pressed_bytes : c, edit_bar.box);
  fill(white_bytes, bar_filler());
  show_label(slot_of(edit_bar.box), edit_bar.ink);
  line(black_bytes, split(), top_y(bar()), split(), bottom_y(bar()));
  line(gray_bytes, split(), bottom_y(bar()), split(), bottom_y(file_column()));  // erases the File column's border
}
// An item's own painter: its cell, then the strokes of its own that NEW >, EXIT and REDO draw.
// Each Edit item but the first draws the line along its top, between it and the item above.
void Model::print(const Item& i, Bytes c) {
  if (i.cell == &::exit_item) return print_exit(c);
  if (i.cell == &::redo_item) return print_redo(c);
  cell(i, c);
  if (i.cell == &::new_item) line(black_bytes, split(), bottom_y(bar()), right_x(edit_bar.box), bottom_y(bar()));
  if (i.menu == Menu::edit) line_on_top(i);
}
void Model::line_on_top(const Item& i) {
  if (&i == menu_rows(i.menu).front()) return;
  const testkit::Line l = line_above(i);
  line(black_bytes, l.x0, l.y0, l.x1, l.y1);
}
void Model::print_exit(Bytes c) {
  cell(row(::exit_item), c);
  fill(gray_bytes, menu_rows(Menu::submenu).front()->box);  // the submenu's first cell
  separators();
  line(black_bytes, split(), top_y(bar()), split(), bottom_y(file_column()));  // the File column's border
  line(black_bytes, split(), top_y(bar()), split(), bottom_y(bar()));
}
void Model::print_redo(Bytes c) {
  const Item& r = row(::redo_item);
  fill(c, r.box);
  fill(gray_bytes, file_column());
  // and every submenu cell below the Edit items, which the Edit items do not cover (paint_test holds
  // the program to it)
  for (const Item* sub : menu_rows(Menu::submenu))
    if (sub->box.r0 > last_row(Menu::edit).box.r1) fill(gray_bytes, sub->box);
  show_label(slot_of(r.box), &r.ink);
  line_on_top(r);
  line(black_bytes, right_x(edit_bar.box), bottom_y(bar()), split(), bottom_y(bar()));  // the Edit top, right to left
}
// Every File item white but `lit`, EXIT last: its lines go on top of the others' fills. The routines
// paint them in orders of their own; the cells do not overlap, so the order shows only in the lines.
void Model::file_items(const Cell* lit) {
  for (const Item* i : menu_rows(Menu::file))
    if (i->cell != &::exit_item) print(*i, i->cell == lit ? blue_bytes : white_bytes);
  print_exit(lit == &::exit_item ? blue_bytes : white_bytes);
}
void Model::edit_items(const Cell* lit, const std::vector<const Item*>& order) {
  for (const Item* i : order) print(*i, i->cell == lit ? blue_bytes : white_bytes);
}
void Model::clearSubNew() {
  print_file(white_bytes);
  fill(gray_bytes, edit_column());
  line(gray_bytes, split(), top_y(bar()), split(), bottom_y(bar()));
}
void Model::clearSubSave() {  // the column under EDIT, from the bar down to SAVE's bottom
  print_file(white_bytes);
  fill(gray_bytes, {edit_bar.box.c0, edit_bar.box.c1, bar().r1 + 1, row(::save_item).box.r1});
}
// the line along the top of each cell but the first, drawn left to right
void Model::lines_between(Menu m) {
  const auto rows = menu_rows(m);
  for (std::size_t k = 1; k < rows.size(); ++k) {
    const testkit::Line l = line_above(*rows[k]);
    line(black_bytes, l.x0, l.y0, l.x1, l.y1);
  }
}
void Model::separators() { lines_between(Menu::file); }
// the submenu: `lit` blue first, if any, then the other cells white top to bottom, the lines between
// them, its left edge and its labels
void Model::submenu(const Cell* lit) {
  const auto rows = menu_rows(Menu::submenu);
  for (const Item* i : rows)
    if (i->cell == lit) cell(*i, blue_bytes);
  for (const Item* i : rows)
    if (i->cell != lit) cell(*i, white_bytes);
  lines_between(Menu::submenu);
  line(black_bytes, split(), top_y(rows.front()->box), split(), bottom_y(rows.back()->box));
}

void Model::display() {
  fill(gray_bytes, {0, size - 1, 0, size - 1});
  print_file(white_bytes);
  print_edit(white_bytes);
}

void Model::show(Flags f) {
  menu_drop = f.menu, edit_drop = f.edit, drop_new = f.sub;
  display();
  if (f.menu) {
    for (const Item* i : menu_rows(Menu::file)) print(*i, white_bytes);
    print_exit(white_bytes);
    if (f.sub) submenu(nullptr);
  }
  if (f.edit)
    for (const Item* i : menu_rows(Menu::edit)) print(*i, white_bytes);
}

namespace {
std::vector<const Item*> bottom_up() {
  auto rows = menu_rows(Menu::edit);
  return {rows.rbegin(), rows.rend()};
}
std::vector<const Item*> lit_first(const Cell& lit) {
  std::vector<const Item*> out = {&row(lit)};
  for (const Item* i : menu_rows(Menu::edit))
    if (i->cell != &lit) out.push_back(i);
  return out;
}
}  // namespace

/* the pointer routines, branch by branch in their order */

namespace {
// An item's band, with the flags its branch asks for: the File items' with the File menu open, the
// submenu's with it armed too, the Edit items' with the Edit menu open.
bool takes(const Item& i, const Model& m, long long x, long long y) {
  const bool band = i.box.c0 <= x && x <= right_col(i) && top_row(i) <= y && y <= bottom_row(i);
  switch (i.menu) {
    case Menu::file:
      return band && m.menu_drop == 1;
    case Menu::submenu:
      return band && m.menu_drop == 1 && m.drop_new == 1;
    case Menu::edit:
      return band && m.edit_drop == 1;
  }
  return false;
}
std::vector<Branch> branches(const std::vector<const Item*>& order, const char* last) {
  std::vector<Branch> out = {{"the File header", nullptr}, {"the Edit header", nullptr}};
  for (const Item* i : order) out.push_back({item_name(*i), i});
  out.push_back({last, nullptr});
  return out;
}
}  // namespace

const std::vector<Branch>& press_branches() {
  static const std::vector<Branch> all = [] {
    std::vector<const Item*> order;
    for (Menu m : {Menu::file, Menu::submenu, Menu::edit})
      for (const Item* i : menu_rows(m)) order.push_back(i);
    return branches(order, "close the menus");
  }();
  return all;
}

// NEW >'s branch comes before the submenu's, the other File items' after them: on the File column's
// right edge, which the submenu's band shares, an armed submenu takes the pointer.
const std::vector<Branch>& hover_branches() {
  static const std::vector<Branch> all = [] {
    std::vector<const Item*> order = menu_rows(Menu::edit), after;
    bool past_new = false;
    for (const Item* i : menu_rows(Menu::file)) {
      (past_new ? after : order).push_back(i);
      past_new = past_new || i->press == OnPress::shows_submenu;
    }
    for (const Item* i : menu_rows(Menu::submenu)) order.push_back(i);
    order.insert(order.end(), after.begin(), after.end());
    return branches(order, "nothing");
  }();
  return all;
}

namespace {
constexpr std::size_t file_header_branch = 0, edit_header_branch = 1;
}  // namespace

std::size_t Model::press_branch(long long x, long long y) const {
  if (file_col(x) && on_bar(y) && menu_drop == 0) return file_header_branch;
  if (edit_col(x) && on_bar(y) && edit_drop == 0) return edit_header_branch;
  const auto& all = press_branches();
  for (std::size_t b = 2; b + 1 < all.size(); ++b)
    if (takes(*all[b].item, *this, x, y)) return b;
  return all.size() - 1;
}

std::size_t Model::hover_branch(long long x, long long y) const {
  if (file_col(x) && on_bar(y)) return file_header_branch;
  if (edit_col(x) && on_bar(y)) return edit_header_branch;
  const auto& all = hover_branches();
  for (std::size_t b = 2; b + 1 < all.size(); ++b)
    if (takes(*all[b].item, *this, x, y)) return b;
  return all.size() - 1;
}

void Model::press_item(const Item& i) {
  switch (i.press) {
    case OnPress::shows_submenu:
      clearSubNew();
      submenu(nullptr);
      break;
    case OnPress::opens_window:
      ++windows;
      break;
    case OnPress::erases_submenu:
      clearSubSave();
      break;
    case OnPress::ends_program:
      ended = true;
      break;
    case OnPress::lights_itself:
      edit_items(i.cell, lit_first(*i.cell));
      break;
    case OnPress::nothing_drawn:
      break;
  }
  out = i.message;
}

void Model::press(long long x, long long y) {
  out.clear();
  const std::size_t branch = press_branch(x, y);
  ++press_taken[branch];
  if (const Item* i = press_branches()[branch].item) return press_item(*i);
  if (branch == file_header_branch) {
    edit_drop = 0, menu_drop = 1;
    print_file(gray_bytes);
    file_items();
    separators();
    line(black_bytes, split(), top_y(bar()), split(), bottom_y(bar()));
  } else if (branch == edit_header_branch) {
    print_edit(pressed_bytes), edit_items(nullptr, bottom_up());
    menu_drop = 0, edit_drop = 1;
    lines_between(Menu::edit);
    line(black_bytes, right_x(edit_bar.box), bottom_y(bar()), split(), bottom_y(bar()));
  } else {  // close the menus
    menu_drop = 0, edit_drop = 0;
    print_edit(white_bytes), print_file(white_bytes);
    fill(gray_bytes, {file_bar.box.c0, edit_bar.box.c1, bar().r1 + 1, dropdown_bottom()});
  }
}

// NEW > arms the submenu; the other File items disarm it, but EXIT, whose branch leaves drop_new as
// it is. Each File item's branch erases the column under EDIT (clearSubSave, NEW >'s clearSubNew).
void Model::hover_item(const Item& i) {
  switch (i.menu) {
    case Menu::file:
      if (i.press == OnPress::shows_submenu) {
        drop_new = 1;
        clearSubNew();
        file_items(i.cell);
        submenu(nullptr);
      } else {
        if (i.cell != &::exit_item) drop_new = 0;
        clearSubSave();
        file_items(i.cell);
      }
      break;
    case Menu::submenu:
      submenu(i.cell);
      break;
    case Menu::edit:
      edit_items(i.cell, lit_first(*i.cell));
      break;
  }
}

void Model::hover(long long x, long long y) {
  out.clear();
  const std::size_t branch = hover_branch(x, y);
  ++hover_taken[branch];
  if (const Item* i = hover_branches()[branch].item) return hover_item(*i);
  if (branch == file_header_branch) {
    print_file(blue_bytes), print_edit(white_bytes);
    if (menu_drop) clearSubNew(), print(row(::new_item), white_bytes), print_exit(white_bytes);  // the others stay
    if (edit_drop) {
      menu_drop = 1, edit_drop = 0;
      print_file(gray_bytes);
      file_items();
      separators();
      line(black_bytes, split(), top_y(bar()), split(), bottom_y(bar()));
    }
  } else if (branch == edit_header_branch) {
    print_file(white_bytes), print_edit(blue_bytes);
    if (menu_drop) edit_items(nullptr, menu_rows(Menu::edit)), menu_drop = 0, edit_drop = 1;
  } else {  // nothing
    drop_new = 0;
    if (menu_drop) {
      clearSubNew();
      file_items();
    } else if (edit_drop) {
      clearSubNew();
      edit_items(nullptr, menu_rows(Menu::edit));
    }
    print_file(white_bytes), print_edit(white_bytes);
  }
}

/* the comparison */

namespace {

// What a user would call the place of a window pixel: the cell whose box holds it, else the part of
// the window.
std::string place_of(int col, int row) {
  for (const Slot& s : slots())
    if (inside(s.box, col, row)) return "the " + s.name;
  if (inside(bar_filler(), col, row)) return "the bar filler";
  if (inside(file_column(), col, row)) return "the File column";
  if (inside(edit_column(), col, row)) return "the column under EDIT";
  return col > edit_bar.box.c1 ? "the background right of the menus" : "the background below the menus";
}

}  // namespace

// The items the program lists that the table has no row for, said first: the model paints the menus
// from the table, so with one missing it paints them as they were before it, and every cell from that
// item down differs for that reason alone.
std::string rows_missing() {
  std::ostringstream out;
  auto look = [&](const char* list, const Cell* const* begin, const Cell* const* end) {
    for (const Cell* const* c = begin; c != end; ++c)
      if (item_row(**c) == nullptr)
        out << "\n  \"" << (*c)->text << "\" of " << list << " (src/menu_model.h) has no row in oracle/items.h, so "
            << "the model paints the menus as they were without it and the cells below differ for that alone: "
            << "add its row first";
  };
  look("file_menu_items", std::begin(file_menu_items), std::end(file_menu_items));
  look("submenu_items", std::begin(submenu_items), std::end(submenu_items));
  look("edit_menu_items", std::begin(edit_menu_items), std::end(edit_menu_items));
  return out.str();
}

namespace {

bool in_interior(const Box& b, int c, int r) { return b.c0 < c && c < b.c1 && b.r0 < r && r < b.r1; }

// How far a pixel lies from a box, in pixels: 0 inside it.
int distance(const Box& b, int c, int r) {
  const int dc = c < b.c0 ? b.c0 - c : c > b.c1 ? c - b.c1 : 0;
  const int dr = r < b.r0 ? b.r0 - r : r > b.r1 ? r - b.r1 : 0;
  return std::max(dc, dr);
}

// How near a label's ink or a cell's fill must lie to what ran out of it to be named for it: less than
// half a cell, so that ink where no label of the model lies (a row missing from the table) is not
// taken for a neighbour's.
constexpr int near_enough = 20;

// Where the model's label in the slot puts its ink, in window pixels.
Box ink_box(const Slot& s, const Ink& ink) { return {s.box.c0 + ink.c0, s.box.c0 + ink.c1, s.box.r0 + ink.r0, s.box.r0 + ink.r1}; }

// Ink where no label of its own lies: of the label the model has drawn nearest to the pixel, if one
// lies near enough to it and is not the slot's own (`own`, or none).
struct Label {
  const Slot* slot = nullptr;
  const Ink* ink = nullptr;
};
Label ink_from(const Model& m, int c, int r, const Slot* own) {
  Label best;
  int best_d = near_enough;
  auto nearer = [&](std::size_t s, const Ink* ink) {
    const int d = distance(ink_box(slots()[s], *ink), c, r);
    if (d < best_d) best = {&slots()[s], ink}, best_d = d;
  };
  // the labels on screen first, then any drawn before: ink outside its cell lasts when its cell is erased
  for (std::size_t s = 0; s < slots().size(); ++s)
    if (&slots()[s] != own && m.label(s) != nullptr) nearer(s, m.label(s));
  for (std::size_t s = 0; s < slots().size(); ++s)
    if (&slots()[s] != own)
      for (const Ink* ink : m.drawn(s)) nearer(s, ink);
  return best;
}

// A fill that reaches past its cell: the cell of the model beside the pixel, in its row or its column
// and near enough to it, that the model paints in the colour observed there.
const Slot* fill_from(const Model& m, int c, int r, testkit::Pixel seen) {
  const Slot* best = nullptr;
  int best_d = near_enough;
  for (const Slot& s : slots()) {
    const Box& b = s.box;
    if (!(b.r0 <= r && r <= b.r1) && !(b.c0 <= c && c <= b.c1)) continue;
    if (!near(seen, m.at(b.c0 + 3, b.r0 + 3))) continue;  // a corner of the cell, away from its label and lines
    const int d = distance(b, c, r);
    if (d > 0 && d < best_d) best = &s, best_d = d;
  }
  return best;
}

std::string text_of(const Ink& ink) {
  std::string text = ink.text;
  if (const std::size_t paren = text.find(" ("); paren != std::string::npos) text.erase(paren);
  return text;
}
std::string label_name(const Slot& s, const Ink& ink) { return "the label \"" + text_of(ink) + "\" (" + s.name + ")"; }
// The painter of a cell, by the label the model shows in it, or by the cell where it shows none.
std::string painter_name(const Model& m, const Slot& s) {
  const Ink* ink = m.label(static_cast<std::size_t>(&s - slots().data()));
  return ink != nullptr ? text_of(*ink) + "'s painter" : "the painter of the " + s.name;
}

}  // namespace

testkit::Check matches_model(const Model& m, const testkit::Image& img) {
  if (img.width != size || img.height != size)
    return testkit::Fail() << "the window is " << img.width << " x " << img.height << ", the model " << size << " x "
                           << size;
  struct Differs {
    std::string place, cause;  // cause: a label or a fill that ran out of its cell, or nothing
    int col, row;
    Bytes want;
    testkit::Pixel seen;
    int count;
  };
  std::vector<Differs> found;
  // within one step of each channel at the bits the picture was read at, as near()
  const double tr = testkit::channel_tolerance(img.bits.r), tg = testkit::channel_tolerance(img.bits.g),
               tb = testkit::channel_tolerance(img.bits.b);
  auto in_a_slot = [](int c, int r) {
    for (const Slot& s : slots())
      if (inside(s.box, c, r)) return true;
    return false;
  };
  auto look = [&](int c, int r) {
    const std::uint8_t* q = &img.rgb[(static_cast<std::size_t>(r) * size + c) * 3];
    const Bytes want = m.at(c, r);
    if (std::abs(q[0] - want.r) <= tr && std::abs(q[1] - want.g) <= tg && std::abs(q[2] - want.b) <= tb) return;
    const testkit::Pixel p = img.at(c, r);
    if (is_ink(p))  // a label's ink inside a cell with a label, held to the model's below
      for (std::size_t s = 0; s < slots().size(); ++s)
        if (m.label(s) != nullptr && in_interior(slots()[s].box, c, r)) return;
    std::string cause;
    if (!in_a_slot(c, r)) {  // outside every cell: what ran out of its cell to here
      if (const Label from = is_ink(p) ? ink_from(m, c, r, nullptr) : Label{}; from.slot != nullptr)
        cause = label_name(*from.slot, *from.ink) + " runs out of its cell";
      else if (const Slot* filled = fill_from(m, c, r, p))
        cause = painter_name(m, *filled) + ": its fill (" + name(p) + ") runs out of its cell";
    }
    const std::string place = place_of(c, r);
    for (Differs& d : found)
      if (d.place == place && d.cause == cause) {
        ++d.count;
        return;
      }
    found.push_back({place, cause, c, r, want, p, 1});
  };
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < size; ++c) look(c, r);
  std::ostringstream causes, text;
  for (const Differs& d : found) {
    if (d.cause.empty())
      text << "\n  " << d.place << ": " << d.count << " pixels differ from the model, the first at (" << d.col << ", "
           << d.row << "): expected " << name(d.want) << ", observed " << name(d.seen);
    else
      causes << "\n  " << d.cause << " into " << d.place << ": " << d.count << " pixels, the first at (" << d.col
             << ", " << d.row << "), where the model has " << name(d.want);
  }
  for (std::size_t s = 0; s < slots().size(); ++s) {
    const Ink& want = m.label(s) != nullptr ? *m.label(s) : no_ink;
    const Ink got = ink_in(img, slots()[s].box);
    if (got == want) continue;
    // ink where the slot's own label puts none: a neighbour's label that ran into it
    const Slot& slot = slots()[s];
    Label from;
    int first_c = 0, first_r = 0;
    const Box own = m.label(s) != nullptr ? ink_box(slot, want) : Box{0, -1, 0, -1};
    for (int r = slot.box.r0 + 1; r < slot.box.r1 && from.slot == nullptr; ++r)
      for (int c = slot.box.c0 + 1; c < slot.box.c1 && from.slot == nullptr; ++c)
        if (is_ink(img.at(c, r)) && distance(own, c, r) > 0) {
          from = ink_from(m, c, r, &slot);
          first_c = c, first_r = r;
        }
    if (from.slot != nullptr && (m.label(s) == nullptr || distance(own, first_c, first_r) > 2))
      causes << "\n  " << label_name(*from.slot, *from.ink)
             << " runs out of its cell into the " << slot.name << ", the first of its ink at (" << first_c << ", "
             << first_r << ")";
    text << "\n  the " << slot.name << ": expected " << want.text << ", observed " << describe(got);
  }
  if (causes.str().empty() && text.str().empty()) return testkit::Pass();
  return testkit::Fail() << "the window differs from the model:" << rows_missing() << causes.str() << text.str();
}

}  // namespace oracle
