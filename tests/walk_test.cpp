// A seeded random walk of pointer events through the real handlers on the real GL window, checked
// after every event against the screen model (oracle/model.h): what each branch of the two
// routines paints, step by step, and so which cells keep what they showed. After every event the
// window's picture must equal the model's at every pixel of the window, with the label ink in
// every cell, and the three flags and the messages must be the model's.
//
// MENU_WALK_SEED=N replays another walk; a failure prints the seed, the event and the ones before it.
#include "gl_window.h"
#include "items.h"
#include "main.h"
#include "menu_input.h"
#include "model.h"

#include <climits>
#include <cstdlib>
#include <deque>
#include <random>
#include <set>
#include <sstream>
#include <string>

namespace {

using namespace oracle;

using oracle::Model;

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

// The edges of every hit band and the pixels on either side, from the item table, and the window's.
std::vector<int> band_edges() {
  std::set<int> e;
  auto add = [&](const auto& c) {
    for (int v : {c.box.c0, right_col(c), top_row(c), bottom_row(c)})
      for (int d : {-1, 0, 1}) e.insert(v + d);
  };
  add(file_bar), add(edit_bar);
  for (const Item& i : items) add(i);
  e.insert(window_size - 1), e.insert(window_size);
  return {e.begin(), e.end()};
}

// Whether a press there would open a window or end the program, which the walk leaves to tests of
// their own: the model says which branch a press takes.
bool opens_or_exits(const Item* i) {
  return i != nullptr && (i->press == OnPress::opens_window || i->press == OnPress::ends_program);
}
bool opens_or_exits(const Model& m, int x, int y) {
  return opens_or_exits(oracle::press_branches()[m.press_branch(x, y)].item);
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
    else if (k < (open ? 18u : 26u) && !opens_or_exits(m, e.x, e.y))
      e.kind = Event::press;
    return e;
  }

 private:
  // Mostly on the menus, where the branches are: anywhere over the headers and the two columns; then
  // band edges and their neighbours, far outside and the extremes of int.
  void place(int& x, int& y) {
    static const std::vector<int> edges = band_edges();
    static const int extremes[] = {INT_MIN, INT_MIN + 1, -1000000, 1000000, INT_MAX - 1, INT_MAX};
    auto edge = [&] { return edges[rng_() % edges.size()]; };
    const unsigned k = rng_() % 20;
    static const int right = right_col(edit_bar), bottom = bottom_row(last_row(Menu::file));
    auto over_x = [&] { return static_cast<int>(rng_() % (right + 2)); };  // up to the column past them
    auto over_y = [&] { return static_cast<int>(rng_() % (bottom + 2)); };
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
    std::string out, branch;  // branch: the model's branch for the event
    switch (e.kind) {
      case Event::move:
        branch = "hover's branch \"" + oracle::hover_branches()[model.hover_branch(e.x, e.y)].name + '"';
        out = stdout_of([&] { hover(e.x, e.y); });
        model.hover(e.x, e.y);
        break;
      case Event::press:
        branch = "mouse_func's branch \"" + oracle::press_branches()[model.press_branch(e.x, e.y)].name + '"';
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
    if (const auto same = oracle::matches_model(model, shot()); !same) diff += std::string("\n  ") + same.message();
    if (!diff.empty()) {
      if (!branch.empty())  // a branch the program lacks shows first as the one the model took
        diff = "\n  the model took " + branch + " for it" + diff;
      std::ostringstream last;
      for (const std::string& r : recent) last << "\n  " << r;
      FAIL() << "seed " << seed << " (MENU_WALK_SEED), event " << i << ", the last events:" << last.str()
             << "\ndiffers from the model:" << diff;
    }
  }
  // the walk itself: every branch of both routines ran (a press on OPEN or EXIT never does)
  std::ostringstream taken;
  const auto& presses = oracle::press_branches();
  const auto& hovers = oracle::hover_branches();
  for (std::size_t b = 0; b < presses.size(); ++b)
    taken << "\n  press, " << presses[b].name << ": " << model.press_taken[b];
  for (std::size_t b = 0; b < hovers.size(); ++b)
    taken << "\n  hover, " << hovers[b].name << ": " << model.hover_taken[b];
  for (std::size_t b = 0; b < presses.size(); ++b) {
    if (opens_or_exits(presses[b].item)) continue;
    EXPECT_GT(model.press_taken[b], 0) << "mouse_func's branch \"" << presses[b].name << "\" never ran:" << taken.str();
  }
  for (std::size_t b = 0; b < hovers.size(); ++b)
    EXPECT_GT(model.hover_taken[b], 0) << "hover's branch \"" << hovers[b].name << "\" never ran:" << taken.str();
  EXPECT_GT(repaints, 0);
}

}  // namespace
