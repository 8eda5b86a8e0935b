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

struct Probe {
  const char* name;
  int col, row;
};
// A probe near the top and one near the bottom-left of every cell, away from its label and its
// strokes; one on every stroke, where this driver draws it; a few on the background that nothing may
// paint. Built once the strokes are measured.
std::vector<Probe> make_probes() {
  const int column_line = column_of(-150, 200, -150, 0);
  const int edit_top = row_of(-150, 200, -50, 200);
  return {
      {"FILE", 50, 5},
      {"FILE, bottom left", 3, 46},
      {"EDIT", 150, 5},
      {"EDIT, bottom left", 103, 46},
      {"bar filler", 300, 25},
      {"bar filler, near its left edge", 205, 25},
      {"NEW >", 50, 55},
      {"NEW >, bottom left", 3, 96},
      {"OPEN", 50, 105},
      {"OPEN, bottom left", 3, 146},
      {"SAVE", 50, 155},
      {"SAVE, bottom left", 3, 196},
      {"EXIT", 50, 205},
      {"EXIT, bottom left", 3, 246},
      {"Edit column row 1", 150, 55},
      {"Edit column row 1, bottom left", 103, 96},
      {"Edit column row 2", 150, 105},
      {"Edit column row 2, bottom left", 103, 146},
      {"Edit column row 3", 150, 155},
      {"Edit column row 3, bottom left", 103, 196},
      {"Edit column row 4", 150, 205},
      {"Edit column row 4, bottom left", 103, 246},
      {"header divider", column_of(-150, 250, -150, 200), 25},
      {"column line at row 1", column_line, 75},
      {"column line at row 2", column_line, 125},
      {"column line at row 3", column_line, 175},
      {"column line at row 4", column_line, 225},
      {"NEW > | OPEN", 50, row_of(-250, 150, -150, 150)},
      {"OPEN | SAVE", 50, row_of(-250, 100, -150, 100)},
      {"SAVE | EXIT", 50, row_of(-250, 50, -150, 50)},
      {"top of the Edit column", 150, edit_top},
      {"Edit column rows 1 | 2", 150, row_of(-150, 150, -50, 150)},
      {"right of the menus", 225, 125},
      {"right of the menus", 400, 300},
      {"below the menus", 100, 275},
      {"below the menus", 150, 450},
  };
}
const std::vector<Probe>& probes() {
  static const std::vector<Probe> all = make_probes();
  return all;
}

enum Slot {
  file_hdr,
  edit_hdr,
  row1_file,
  row2_file,
  row3_file,
  row4_file,
  row1_edit,
  row2_edit,
  row3_edit,
  row4_edit,
  slot_count
};
const Box slot_box[slot_count] = {file_header, edit_header, file_row(1), file_row(2), file_row(3),
                                  file_row(4), edit_row(1), edit_row(2), edit_row(3), edit_row(4)};
const char* const slot_name[slot_count] = {
    "File header", "Edit header",       "NEW > cell",        "OPEN cell",         "SAVE cell",
    "EXIT cell",   "Edit column row 1", "Edit column row 2", "Edit column row 3", "Edit column row 4"};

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
  std::array<const Ink*, slot_count> label{};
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
    for (int s = 0; s < slot_count; ++s)
      if (overlaps(b, slot_box[s])) screen.label[s] = nullptr;
  }
  void line(Bytes c, int x0, int y0, int x1, int y1) {
    const testkit::PixelBox p = testkit::stroke_box({x0, y0, x1, y1});
    const Box b{p.c0, p.c1, p.r0, p.r1};
    for (std::size_t i = 0; i < probes().size(); ++i)
      if (inside(b, probes()[i].col, probes()[i].row)) screen.colour[i] = c;
  }
  void label(Slot s, const Ink& ink) { screen.label[s] = &ink; }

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
  void print_new(Bytes c) {
    fill(c, -250, -150, 150, 200);
    label(row1_file, new_ink);
    line(black, -150, 200, -50, 200);
  }
  void print_open(Bytes c) {
    fill(c, -250, -150, 100, 150);
    label(row2_file, open_ink);
  }
  void print_save(Bytes c) {
    fill(c, -250, -150, 50, 100);
    label(row3_file, save_ink);
  }
  void print_exit(Bytes c) {
    fill(c, -250, -150, 0, 50);
    fill(gray, -150, -50, 150, 200);
    label(row4_file, exit_ink);
    separators();
    line(black, -150, 250, -150, 0);
    line(black, -150, 250, -150, 200);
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
  void print_undo(Bytes c) {
    fill(c, -150, -50, 150, 200);
    label(row1_edit, undo_ink);
  }
  void print_redo(Bytes c) {
    fill(c, -150, -50, 100, 150);
    fill(gray, -250, -150, 0, 200);
    label(row2_edit, redo_ink);
    line(black, -150, 150, -50, 150);
    line(black, -50, 200, -150, 200);
  }
  void print_subNew() { submenu(white, white); }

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
      print_new(white), print_open(white), print_save(white), print_exit(white);
      separators();
      line(black, -150, 250, -150, 200);
    } else if (edit_col(wx) && bar(wy) && edit_drop == 0) {
      ++press_taken[PressBranch::open_edit_menu];
      print_edit(pressed), print_redo(white), print_undo(white);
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
      print_undo(blue), print_redo(white);
      out = said(::undo_item);
    } else if (edit_col(wx) && row(2, wy) && edit_drop == 1) {
      ++press_taken[PressBranch::redo];
      print_redo(blue), print_undo(white);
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
      if (menu_drop) clearSubNew(), print_new(white), print_exit(white);
      if (edit_drop) {
        menu_drop = 1, edit_drop = 0;
        print_file(gray);
        print_new(white), print_open(white), print_save(white), print_exit(white);
        separators();
        line(black, -150, 250, -150, 200);
      }
    } else if (edit_col(wx) && bar(wy)) {
      ++hover_taken[HoverBranch::edit_header];
      print_file(white), print_edit(blue);
      if (menu_drop) print_undo(white), print_redo(white), menu_drop = 0, edit_drop = 1;
    } else if (edit_col(wx) && row(1, wy) && edit_drop == 1) {
      ++hover_taken[HoverBranch::undo];
      print_undo(blue), print_redo(white);
    } else if (edit_col(wx) && row(2, wy) && edit_drop == 1) {
      ++hover_taken[HoverBranch::redo];
      print_redo(blue), print_undo(white);
    } else if (file_col(wx) && row(1, wy) && menu_drop == 1) {
      ++hover_taken[HoverBranch::new_item];
      drop_new = 1;
      clearSubNew();
      print_new(blue), print_open(white), print_save(white), print_exit(white);
      print_subNew();
    } else if (edit_col(wx) && row(1, wy) && menu_drop == 1 && drop_new == 1) {
      ++hover_taken[HoverBranch::sub_file];
      submenu(blue, white);
    } else if (edit_col(wx) && row(2, wy) && menu_drop == 1 && drop_new == 1) {
      ++hover_taken[HoverBranch::sub_project];
      submenu(white, blue);
    } else if (file_col(wx) && row(2, wy) && menu_drop == 1) {
      ++hover_taken[HoverBranch::open];
      drop_new = 0;
      clearSubSave();
      print_open(blue), print_new(white), print_save(white), print_exit(white);
    } else if (file_col(wx) && row(3, wy) && menu_drop == 1) {
      ++hover_taken[HoverBranch::save];
      clearSubSave();
      print_save(blue), print_open(white), print_new(white), print_exit(white);
      drop_new = 0;
    } else if (file_col(wx) && row(4, wy) && menu_drop == 1) {
      ++hover_taken[HoverBranch::exit];
      clearSubSave();
      print_save(white), print_open(white), print_new(white), print_exit(blue);
    } else {
      ++hover_taken[HoverBranch::nothing];
      drop_new = 0;
      if (menu_drop) {
        clearSubNew();
        print_save(white), print_open(white), print_new(white), print_exit(white);
      } else if (edit_drop) {
        clearSubNew();
        print_undo(white), print_redo(white);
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

  void separators() {
    line(black, -250, 150, -150, 150);
    line(black, -250, 100, -150, 100);
    line(black, -250, 50, -150, 50);
  }
  // the submenu's two cells in the given fills, its strokes and its labels
  void submenu(Bytes file_cell, Bytes project_cell) {
    fill(file_cell, -150, -50, 150, 200);
    fill(project_cell, -150, -50, 100, 150);
    line(black, -150, 150, -50, 150);
    line(black, -150, 200, -150, 100);
    label(row1_edit, sub_file_ink);
    label(row2_edit, project_ink);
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
    if (m.menu_drop && m.drop_new && rng_() % 5 < 2)  // and go from NEW > into its submenu
      e.x = 100 + static_cast<int>(rng_() % 101), e.y = 50 + static_cast<int>(rng_() % 101);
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
  for (int slot = 0; slot < slot_count; ++slot) {
    const Ink& want = m.screen.label[slot] != nullptr ? *m.screen.label[slot] : no_ink;
    const Ink got = ink_in(img, slot_box[slot]);
    if (!(got == want))
      s << "\n  " << slot_name[slot] << ": expected " << want.text << ", observed " << literal::describe(got);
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
