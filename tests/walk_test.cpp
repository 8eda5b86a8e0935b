// A seeded random walk of pointer events through the real handlers on the real GL window, checked
// after every event against a small model of the screen: what each branch of the two routines paints,
// step by step, and so which cells keep what they showed. The model has its own geometry, in world
// units as the menu is laid out and in the window pixels of literal_layout.h, with each line where
// this GL driver was measured to put it; it shares nothing with the program but the names of the
// routines it drives, and takes what each press writes from the item table (items.h). After every
// event it compares a probe pixel in every cell and on every stroke, the label ink in every cell,
// the three flags and the messages.
//
// MENU_WALK_SEED=N replays another walk; a failure prints the seed, the event and the ones before it.
#include "gl_window.h"
#include "items.h"
#include "literal_layout.h"
#include "main.h"
#include "menu_input.h"

#include <array>
#include <climits>
#include <cstdlib>
#include <deque>
#include <random>
#include <sstream>
#include <string>

namespace literal {
namespace {

/* the screen model: the colour at each probe pixel and the label in each cell */

// The cells that can hold a label: the two headers, the cell of every item in the table (an Edit
// item and a submenu item in the same place share one), and the rows of the column under EDIT down
// to the bottom of the dropdowns that no item has.
struct SlotCell {
  std::string name;
  Box box;
};
std::vector<SlotCell> make_slots() {
  std::vector<SlotCell> out = {{"File header", file_header}, {"Edit header", edit_header}};
  auto add = [&](const std::string& name, Box b) {
    for (SlotCell& s : out)
      if (s.box.c0 == b.c0 && s.box.r0 == b.r0) {
        s.name += " / " + name;
        return;
      }
    out.push_back({name, b});
  };
  for (const Item& i : items) add(item_name(i) + " cell", i.box);
  for (int n = 1; edit_row(n).r1 <= menus.r1; ++n) {
    bool taken = false;
    for (const SlotCell& s : out) taken = taken || (s.box.c0 == edit_row(n).c0 && s.box.r0 == edit_row(n).r0);
    if (!taken) out.push_back({"Edit column row " + std::to_string(n), edit_row(n)});
  }
  return out;
}
const std::vector<SlotCell>& slots() {
  static const std::vector<SlotCell> all = make_slots();
  return all;
}
const int file_hdr = 0, edit_hdr = 1;
// The slot of the item's cell.
int slot_of(const Box& b) {
  for (std::size_t s = 0; s < slots().size(); ++s)
    if (slots()[s].box.c0 == b.c0 && slots()[s].box.r0 == b.r0) return static_cast<int>(s);
  return -1;
}

struct Probe {
  std::string name;
  int col, row;
};
// A probe near the top and one near the bottom-left of every cell, away from its label and its
// strokes; one on every stroke, where this driver draws it; a few on the background that nothing may
// paint. Built once the strokes are measured.
std::vector<Probe> make_probes() {
  const int column_line = column_of(-150, 200, -150, 0);
  const int edit_top = row_of(-150, 200, -50, 200);
  std::vector<Probe> out = {
      {"bar filler", 300, 25},
      {"bar filler, near its left edge", 205, 25},
      {"header divider", column_of(-150, 250, -150, 200), 25},
      {"top of the Edit column", 150, edit_top},
      {"right of the menus", 225, 125},
      {"right of the menus", 400, 300},
      {"below the menus", 100, 275},
      {"below the menus", 150, 450},
  };
  for (const SlotCell& s : slots()) {
    out.push_back({s.name, (s.box.c0 + s.box.c1) / 2, s.box.r0 + 5});
    out.push_back({s.name + ", bottom left", s.box.c0 + 3, s.box.r1 - 3});
    // the line along its top, unless it is a header or the first row; the column line beside a File cell
    if (s.box.r0 > file_header.r1 + 1) {
      const int y = 250 - s.box.r0;
      out.push_back({"line along the top of the " + s.name, (s.box.c0 + s.box.c1) / 2,
                     row_of(s.box.c0 - 250, y, s.box.c1 + 1 - 250, y)});
    }
    if (s.box.c1 < edit_header.c0 && s.box.r0 > file_header.r1)
      out.push_back({"column line beside the " + s.name, column_line, (s.box.r0 + s.box.r1) / 2});
  }
  return out;
}
const std::vector<Probe>& probes() {
  static const std::vector<Probe> all = make_probes();
  return all;
}

// What a press on the item writes, as its row in the item table says.
std::string said(const Cell& item) { return item_row(item)->message; }

/* the branches of the two routines, in their order */
enum class PressBranch { open_file_menu, open_edit_menu, show_submenu, open_window, save, exit, new_file, new_project,
                         undo, redo, close_menus, count };
const char* const press_branch_names[] = {"open the File menu", "open the Edit menu", "show the New submenu", "OPEN",
                                          "SAVE", "EXIT", "New, then File", "New, then Project", "UNDO", "REDO",
                                          "close the menus"};
enum class HoverBranch { file_header, edit_header, undo, redo, new_item, sub_file, sub_project, open, save, exit,
                         nothing, count };
const char* const hover_branch_names[] = {"the File header", "the Edit header", "UNDO", "REDO", "NEW >",
                                          "the submenu File cell", "the submenu Project cell", "OPEN", "SAVE", "EXIT",
                                          "nothing"};

// How often each branch ran.
template <class Branch>
struct Taken {
  std::array<int, static_cast<std::size_t>(Branch::count)> runs{};
  int& operator[](Branch b) { return runs[static_cast<std::size_t>(b)]; }
};

struct Screen {
  std::vector<Bytes> colour = std::vector<Bytes>(probes().size());  // at each probe
  std::vector<const Ink*> label = std::vector<const Ink*>(slots().size());
};

class Model {
 public:
  int menu_drop = 0, edit_drop = 0, drop_new = 0;
  Screen screen{};
  std::string out;                                   // what the last event wrote
  Taken<PressBranch> press_taken;
  Taken<HoverBranch> hover_taken;

  /* drawing steps, in world units: a fill covers the pixels whose centres lie inside, a line the
     pixels where this driver was measured to put it */
  void fill(Bytes c, int x0, int x1, int y0, int y1) {
    const Box b{x0 + 250, x1 + 249, 250 - y1, 249 - y0};
    for (std::size_t i = 0; i < probes().size(); ++i)
      if (inside(b, probes()[i].col, probes()[i].row)) screen.colour[i] = c;
    for (std::size_t s = 0; s < slots().size(); ++s)
      if (overlaps(b, slots()[s].box)) screen.label[s] = nullptr;
  }
  void line(Bytes c, int x0, int y0, int x1, int y1) {
    const testkit::PixelBox p = testkit::stroke_box(testkit::Line{x0, y0, x1, y1});
    const Box b{p.c0, p.c1, p.r0, p.r1};
    for (std::size_t i = 0; i < probes().size(); ++i)
      if (inside(b, probes()[i].col, probes()[i].row)) screen.colour[i] = c;
  }
  void label(int s, const Ink& ink) { screen.label[static_cast<std::size_t>(s)] = &ink; }
  // An item's cell in the given fill, with its label, as its row in the item table gives them.
  void cell(const Item& i, Bytes c) {
    fill(c, i.box.c0 - 250, i.box.c1 + 1 - 250, 249 - i.box.r1, 250 - i.box.r0);
    label(slot_of(i.box), *i.ink);
  }
  static const Item& row(const Cell& c) { return *item_row(c); }

  /* the painters */
  void print_file(Bytes c) {
    fill(menu_drop ? pressed : c, -250, -150, 200, 250);
    label(file_hdr, file_ink);
    line(black, -150, 250, -150, 200);
  }
  void print_edit(Bytes c) {
    fill(edit_drop ? pressed : c, -150, -50, 200, 250);
    fill(white, -50, 250, 200, 250);
    label(edit_hdr, edit_ink);
    line(black, -150, 250, -150, 200);
    line(gray, -150, 200, -150, 0);
  }
  // An item's own painter: its cell, then the strokes of its own that NEW >, EXIT and REDO draw.
  void print(const Item& i, Bytes c) {
    if (i.cell == &::exit_item) return print_exit(c);
    if (i.cell == &::redo_item) return print_redo(c);
    cell(i, c);
    if (i.cell == &::new_item) line(black, -150, 200, -50, 200);
  }
  void print_exit(Bytes c) {
    cell(row(::exit_item), c);
    fill(gray, -150, -50, 150, 200);
    separators();
    line(black, -150, 250, -150, 0);
    line(black, -150, 250, -150, 200);
  }
  // Every File item white but `lit`, EXIT last: its lines go on top of the others' fills. The routines
  // paint them in orders of their own; the cells do not overlap, so the order shows only in the lines.
  void file_items(const Cell* lit = nullptr) {
    for (const Item* i : menu_rows(Menu::file))
      if (i->cell != &::exit_item) print(*i, i->cell == lit ? blue : white);
    print_exit(lit == &::exit_item ? blue : white);
  }
  // Every Edit item white but `lit`, in the order the routine paints them: `lit_first` as the press and
  // the hover on an item paint it, the lit one first.
  void edit_items(const Cell* lit, const std::vector<const Item*>& order) {
    for (const Item* i : order) print(*i, i->cell == lit ? blue : white);
  }
  std::vector<const Item*> top_down() const { return menu_rows(Menu::edit); }
  std::vector<const Item*> bottom_up() const {
    auto rows = menu_rows(Menu::edit);
    return {rows.rbegin(), rows.rend()};
  }
  std::vector<const Item*> lit_first(const Cell& lit) const {
    std::vector<const Item*> out = {item_row(lit)};
    for (const Item* i : menu_rows(Menu::edit))
      if (i->cell != &lit) out.push_back(i);
    return out;
  }
  void clearSubNew() {
    print_file(white);
    fill(gray, -150, -50, 0, 200);
    line(gray, -150, 250, -150, 200);
  }
  void clearSubSave() {
    print_file(white);
    fill(gray, -150, -50, 50, 200);
  }
  void print_redo(Bytes c) {
    const Item& r = row(::redo_item);
    fill(c, r.box.c0 - 250, r.box.c1 + 1 - 250, 249 - r.box.r1, 250 - r.box.r0);
    fill(gray, -250, -150, 0, 200);
    label(slot_of(r.box), *r.ink);
    line(black, -150, 150, -50, 150);
    line(black, -50, 200, -150, 200);
  }
  void print_subNew() { submenu(nullptr); }

  void display() {
    fill(gray, -250, 250, -250, 250);
    print_file(white);
    print_edit(white);
  }

  /* the pointer routines, branch by branch in their order */
  void press(long long x, long long y) {
    const long long wx = x - 250, wy = 250 - y;
    out.clear();
    if (file_col(wx) && bar(wy) && menu_drop == 0) {
      ++press_taken[PressBranch::open_file_menu];
      edit_drop = 0, menu_drop = 1;
      print_file(gray);
      file_items();
      separators();
      line(black, -150, 250, -150, 200);
    } else if (edit_col(wx) && bar(wy) && edit_drop == 0) {
      ++press_taken[PressBranch::open_edit_menu];
      print_edit(pressed), edit_items(nullptr, bottom_up());
      menu_drop = 0, edit_drop = 1;
      line(black, -150, 150, -50, 150);
      line(black, -50, 200, -150, 200);
    } else if (file_col(wx) && row(1, wy) && menu_drop == 1) {
      ++press_taken[PressBranch::show_submenu];
      clearSubNew();
      print_subNew();
    } else if (file_col(wx) && row(3, wy) && menu_drop == 1) {  // OPEN (row 2) and EXIT are never pressed
      ++press_taken[PressBranch::save];
      clearSubSave();
      out = said(::save_item);
    } else if (edit_col(wx) && row(1, wy) && menu_drop == 1 && drop_new == 1) {
      ++press_taken[PressBranch::new_file];
      out = said(::sub_file);
    } else if (edit_col(wx) && row(2, wy) && menu_drop == 1 && drop_new == 1) {
      ++press_taken[PressBranch::new_project];
      out = said(::sub_project);
    } else if (edit_col(wx) && row(1, wy) && edit_drop == 1) {
      ++press_taken[PressBranch::undo];
      edit_items(&::undo_item, lit_first(::undo_item));
      out = said(::undo_item);
    } else if (edit_col(wx) && row(2, wy) && edit_drop == 1) {
      ++press_taken[PressBranch::redo];
      edit_items(&::redo_item, lit_first(::redo_item));
      out = said(::redo_item);
    } else {
      ++press_taken[PressBranch::close_menus];
      menu_drop = 0, edit_drop = 0;
      print_edit(white), print_file(white);
      fill(gray, -250, -50, 0, 200);
    }
  }
  // A press that would open a window or end the program.
  bool opens_or_exits(long long x, long long y) const {
    const long long wx = x - 250, wy = 250 - y;
    if (!file_col(wx) || menu_drop != 1) return false;
    if (bar(wy) || row(1, wy)) return false;  // earlier branches take these first
    return row(2, wy) || row(4, wy);
  }

  void hover(long long x, long long y) {
    const long long wx = x - 250, wy = 250 - y;
    out.clear();
    if (file_col(wx) && bar(wy)) {
      ++hover_taken[HoverBranch::file_header];
      print_file(blue), print_edit(white);
      if (menu_drop) clearSubNew(), print(row(::new_item), white), print_exit(white);  // the others stay
      if (edit_drop) {
        menu_drop = 1, edit_drop = 0;
        print_file(gray);
        file_items();
        separators();
        line(black, -150, 250, -150, 200);
      }
    } else if (edit_col(wx) && bar(wy)) {
      ++hover_taken[HoverBranch::edit_header];
      print_file(white), print_edit(blue);
      if (menu_drop) edit_items(nullptr, top_down()), menu_drop = 0, edit_drop = 1;
    } else if (edit_col(wx) && row(1, wy) && edit_drop == 1) {
      ++hover_taken[HoverBranch::undo];
      edit_items(&::undo_item, lit_first(::undo_item));
    } else if (edit_col(wx) && row(2, wy) && edit_drop == 1) {
      ++hover_taken[HoverBranch::redo];
      edit_items(&::redo_item, lit_first(::redo_item));
    } else if (file_col(wx) && row(1, wy) && menu_drop == 1) {
      ++hover_taken[HoverBranch::new_item];
      drop_new = 1;
      clearSubNew();
      file_items(&::new_item);
      print_subNew();
    } else if (edit_col(wx) && row(1, wy) && menu_drop == 1 && drop_new == 1) {
      ++hover_taken[HoverBranch::sub_file];
      submenu(&::sub_file);
    } else if (edit_col(wx) && row(2, wy) && menu_drop == 1 && drop_new == 1) {
      ++hover_taken[HoverBranch::sub_project];
      submenu(&::sub_project);
    } else if (file_col(wx) && row(2, wy) && menu_drop == 1) {
      ++hover_taken[HoverBranch::open];
      drop_new = 0;
      clearSubSave();
      file_items(&::open_item);
    } else if (file_col(wx) && row(3, wy) && menu_drop == 1) {
      ++hover_taken[HoverBranch::save];
      clearSubSave();
      file_items(&::save_item);
      drop_new = 0;
    } else if (file_col(wx) && row(4, wy) && menu_drop == 1) {
      ++hover_taken[HoverBranch::exit];
      clearSubSave();
      file_items(&::exit_item);
    } else {
      ++hover_taken[HoverBranch::nothing];
      drop_new = 0;
      if (menu_drop) {
        clearSubNew();
        file_items();
      } else if (edit_drop) {
        clearSubNew();
        edit_items(nullptr, top_down());
      }
      print_file(white), print_edit(white);
    }
  }

 private:
  static bool inside(const Box& b, int c, int r) { return b.c0 <= c && c <= b.c1 && b.r0 <= r && r <= b.r1; }
  static bool overlaps(const Box& a, const Box& b) {
    return a.c0 <= b.c1 && b.c0 <= a.c1 && a.r0 <= b.r1 && b.r0 <= a.r1;
  }
  // hit bands in world units, closed at both ends
  static bool file_col(long long wx) { return -250 <= wx && wx <= -150; }
  static bool edit_col(long long wx) { return -150 <= wx && wx <= -50; }
  static bool bar(long long wy) { return 200 <= wy && wy <= 250; }
  static bool row(int n, long long wy) { return 200 - 50 * n <= wy && wy <= 250 - 50 * n; }

  // the line along the top of each cell but the first, drawn left to right
  void lines_between(Menu m) {
    const auto rows = menu_rows(m);
    for (std::size_t k = 1; k < rows.size(); ++k) {
      const Box& b = rows[k]->box;
      line(black, b.c0 - 250, 250 - b.r0, b.c1 + 1 - 250, 250 - b.r0);
    }
  }
  void separators() { lines_between(Menu::file); }
  // the submenu: `lit` blue first, if any, then the other cells white top to bottom, the lines between
  // them, its left edge and its labels
  void submenu(const Cell* lit) {
    const auto rows = menu_rows(Menu::submenu);
    for (const Item* i : rows)
      if (i->cell == lit) cell(*i, blue);
    for (const Item* i : rows)
      if (i->cell != lit) cell(*i, white);
    lines_between(Menu::submenu);
    line(black, -150, 250 - rows.front()->box.r0, -150, 249 - rows.back()->box.r1);
  }
};

/* the walk */

struct Event {
  enum Kind { move, press, release, repaint } kind;
  int x, y, button;
};
std::string describe(const Event& e) {
  std::ostringstream s;
  switch (e.kind) {
    case Event::move:
      s << "move to (" << e.x << ", " << e.y << ")";
      break;
    case Event::press:
      s << "press button " << e.button << " at (" << e.x << ", " << e.y << ")";
      break;
    case Event::release:
      s << "release button " << e.button << " at (" << e.x << ", " << e.y << ")";
      break;
    case Event::repaint:
      s << "repaint";
      break;
  }
  return s.str();
}

class Walk {
 public:
  explicit Walk(unsigned seed) : rng_(seed) {}

  Event next(const Model& m) {
    Event e{Event::move, 0, 0, static_cast<int>(rng_() % 5)};
    const bool open = m.menu_drop || m.edit_drop;
    if (!open && rng_() % 4 == 0) {  // as a user does: press a header to open its menu
      e.kind = Event::press, e.x = static_cast<int>(rng_() % 201), e.y = static_cast<int>(rng_() % 51);
      return e;
    }
    place(e.x, e.y);
    if (m.menu_drop && m.drop_new && rng_() % 5 < 2) {  // and go from NEW > into its submenu, to any of its cells
      const auto sub = menu_rows(Menu::submenu);
      const Box& top = sub.front()->box;
      const Box& bottom = sub.back()->box;
      e.x = top.c0 + static_cast<int>(rng_() % static_cast<unsigned>(top.c1 - top.c0 + 2));
      e.y = top.r0 + static_cast<int>(rng_() % static_cast<unsigned>(bottom.r1 - top.r0 + 2));
    }
    // While a menu is open, presses come less often than movements, so that the walk spends its
    // time among the items and the submenu.
    const unsigned k = rng_() % 100;
    if (k < 2)
      e.kind = Event::repaint;
    else if (k < 6)
      e.kind = Event::release;
    else if (k < (open ? 18u : 26u) && !m.opens_or_exits(e.x, e.y))
      e.kind = Event::press;
    return e;
  }

 private:
  // Mostly on the menus, where the branches are: anywhere over the headers and the two columns; then
  // band edges and their neighbours, far outside and the extremes of int.
  void place(int& x, int& y) {
    static const int edges[] = {-1,  0,   1,   49,  50,  51,  99,  100, 101, 149,
                                150, 151, 199, 200, 201, 249, 250, 251, 499, 500};
    static const int extremes[] = {INT_MIN, INT_MIN + 1, -1000000, 1000000, INT_MAX - 1, INT_MAX};
    auto edge = [&] { return edges[rng_() % std::size(edges)]; };
    const unsigned k = rng_() % 20;
    auto over_x = [&] { return static_cast<int>(rng_() % (menus.c1 + 2)); };  // up to the column past them
    auto over_y = [&] { return static_cast<int>(rng_() % (menus.r1 + 2)); };
    if (k < 12) {  // over the menus
      x = over_x(), y = over_y();
    } else if (k < 16) {  // on an edge, one way or both
      x = rng_() % 2 ? edge() : over_x();
      y = rng_() % 2 ? edge() : over_y();
    } else if (k < 19) {  // anywhere, the background included
      x = static_cast<int>(rng_() % 540) - 20, y = static_cast<int>(rng_() % 540) - 20;
    } else {
      x = extremes[rng_() % std::size(extremes)], y = extremes[rng_() % std::size(extremes)];
    }
  }
  std::mt19937 rng_;
};

// Every difference between the model and the picture, one line each; empty when they agree.
std::string differences(const Model& m, const testkit::Image& img) {
  std::ostringstream s;
  for (std::size_t i = 0; i < probes().size(); ++i) {
    const Probe& p = probes()[i];
    const testkit::Pixel got = img.at(p.col, p.row);
    if (!near(got, m.screen.colour[i]))
      s << "\n  " << p.name << " at (" << p.col << ", " << p.row << "): expected "
        << name(m.screen.colour[i]) << ", observed " << name(got);
  }
  for (std::size_t slot = 0; slot < slots().size(); ++slot) {
    const Ink& want = m.screen.label[slot] != nullptr ? *m.screen.label[slot] : no_ink;
    const Ink got = ink_in(img, slots()[slot].box);
    if (!(got == want))
      s << "\n  " << slots()[slot].name << ": expected " << want.text << ", observed " << literal::describe(got);
  }
  return s.str();
}

unsigned walk_seed() {
  const char* s = std::getenv("MENU_WALK_SEED");
  return s != nullptr ? static_cast<unsigned>(std::strtoul(s, nullptr, 10)) : 20261222u;
}

using WalkTest = GlWindowTest;

TEST_F(WalkTest, ARandomWalkShowsWhatTheModelPaintsAfterEveryEvent) {
  const unsigned seed = walk_seed();
  Walk walk(seed);
  Model model;
  display();  // the first frame, from the start state
  model.display();
  std::deque<std::string> recent;
  int repaints = 0;
  for (int i = 0; i < 4000; ++i) {
    const Event e = walk.next(model);
    recent.push_back(describe(e));
    if (recent.size() > 8) recent.pop_front();
    const int drop_new_before = drop_new;
    std::string out;
    switch (e.kind) {
      case Event::move:
        out = stdout_of([&] { hover(e.x, e.y); });
        model.hover(e.x, e.y);
        break;
      case Event::press:
        out = stdout_of([&] { mouse_func(e.button, GLUT_DOWN, e.x, e.y); });
        model.press(e.x, e.y);
        ASSERT_EQ(drop_new, drop_new_before) << "a press wrote drop_new: " << recent.back();
        break;
      case Event::release:
        out = stdout_of([&] { mouse_func(e.button, GLUT_UP, e.x, e.y); });
        model.out.clear();
        break;
      case Event::repaint:
        display();
        model.display();
        model.out.clear();
        ++repaints;
        break;
    }
    // the flag rules, and then the flags, messages and picture the model expects
    ASSERT_TRUE(menu_drop == 0 || menu_drop == 1) << i;
    ASSERT_TRUE(edit_drop == 0 || edit_drop == 1) << i;
    ASSERT_TRUE(drop_new == 0 || drop_new == 1) << i;
    ASSERT_FALSE(menu_drop == 1 && edit_drop == 1) << "both menus open after " << recent.back();
    std::string diff;
    if (!(flags() == Flags{model.menu_drop, model.edit_drop, model.drop_new}))
      diff += "\n  flags: expected " +
              ::testing::PrintToString(Flags{model.menu_drop, model.edit_drop, model.drop_new}) + ", observed " +
              ::testing::PrintToString(flags());
    if (out != model.out)
      diff +=
          "\n  output: expected " + ::testing::PrintToString(model.out) + ", observed " + ::testing::PrintToString(out);
    diff += differences(model, shot());
    if (!diff.empty()) {
      std::ostringstream last;
      for (const std::string& r : recent) last << "\n  " << r;
      FAIL() << "seed " << seed << " (MENU_WALK_SEED), event " << i << ", the last events:" << last.str()
             << "\ndiffers from the model:" << diff;
    }
  }
  // the walk itself: every branch of both routines ran (a press on OPEN or EXIT never does)
  std::ostringstream taken;
  for (std::size_t b = 0; b < static_cast<std::size_t>(PressBranch::count); ++b)
    taken << "\n  press, " << press_branch_names[b] << ": " << model.press_taken.runs[b];
  for (std::size_t b = 0; b < static_cast<std::size_t>(HoverBranch::count); ++b)
    taken << "\n  hover, " << hover_branch_names[b] << ": " << model.hover_taken.runs[b];
  for (std::size_t b = 0; b < static_cast<std::size_t>(PressBranch::count); ++b) {
    const auto branch = static_cast<PressBranch>(b);
    if (branch == PressBranch::open_window || branch == PressBranch::exit) continue;
    EXPECT_GT(model.press_taken[branch], 0) << "mouse_func's branch \"" << press_branch_names[b] << "\" never ran:" << taken.str();
  }
  for (std::size_t b = 0; b < static_cast<std::size_t>(HoverBranch::count); ++b)
    EXPECT_GT(model.hover_taken.runs[b], 0) << "hover's branch \"" << hover_branch_names[b] << "\" never ran:" << taken.str();
  EXPECT_GT(repaints, 0);
}

}  // namespace
}  // namespace literal
