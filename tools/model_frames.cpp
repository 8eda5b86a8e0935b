// What the screen model paints, event by event, for a player of the program elsewhere (the page's
// test): the scripted sessions the end-to-end tests play and a seeded random walk of motions, presses
// and repaints in the window, each event with the message it must bring and the model's frame after it.
// Prints JSON on standard output:
//   {"renderer", "areas": [[c0, c1, r0, r1], ...] (the pixels the model judges: the bar and the
//    dropdowns), "slots": [{"name", "box": [c0, c1, r0, r1]}, ...] (the cells that hold a label),
//    "frames": [{"rows": [[colour, run, colour, run, ...], ...] (each row of the window, colours as
//    "rrggbb"), "labels": [{"text", "box": [c0, c1, r0, r1], "count"} or null, ...] (per slot)}, ...],
//    "runs": [{"name", "events": [{"act": "move" | "press" | "tap" | "cover", "x", "y", "message", "frame"}]}]}
// A frame is given once and named by its index wherever it comes again; frame 0 is the first frame,
// which every run starts from. A cover's place is outside
// the window: the pointer goes there, then the window is covered and uncovered.
//   model_frames [--seed N] [--events N]      (default: the walk's seed 20261222, 300 events)
// The strokes are measured on the GL of the X server in DISPLAY, as the tour measures them.
#include "json.h"
#include "model.h"
#include "scenario.h"
#include "strokes.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace testkit;
using namespace oracle;

namespace {

std::string box_json(const Box& b) {
  return "[" + std::to_string(b.c0) + ", " + std::to_string(b.c1) + ", " + std::to_string(b.r0) + ", " +
         std::to_string(b.r1) + "]";
}

// The model's frame as JSON, rows run-length coded.
std::string frame_json(const oracle::Model& m) {
  std::ostringstream s;
  s << "{\"rows\": [";
  char hex[8];
  for (int r = 0; r <= dropdown_bottom(); ++r) {
    s << (r ? ", " : "") << "[";
    int c = 0;
    bool first = true;
    while (c < window_size) {
      const Bytes b = m.at(c, r);
      int n = 1;
      while (c + n < window_size) {
        const Bytes o = m.at(c + n, r);
        if (o.r != b.r || o.g != b.g || o.b != b.b) break;
        ++n;
      }
      std::snprintf(hex, sizeof hex, "%02x%02x%02x", b.r, b.g, b.b);
      s << (first ? "" : ", ") << "\"" << hex << "\", " << n;
      first = false;
      c += n;
    }
    s << "]";
  }
  s << "], \"labels\": [";
  for (std::size_t i = 0; i < oracle::slots().size(); ++i) {
    const Ink* ink = m.label(i);
    s << (i ? ", " : "");
    if (ink == nullptr)
      s << "null";
    else
      s << "{\"text\": " << json_string(ink->text) << ", \"box\": [" << ink->c0 << ", " << ink->c1 << ", " << ink->r0
        << ", " << ink->r1 << "], \"count\": " << ink->count << "}";
  }
  s << "]}";
  return s.str();
}

struct Frames {
  std::vector<std::string> list;
  std::map<std::string, int> index;
  int of(const oracle::Model& m) {
    std::string f = frame_json(m);
    auto found = index.find(f);
    if (found != index.end()) return found->second;
    list.push_back(f);
    return index[f] = static_cast<int>(list.size()) - 1;
  }
};

// One run of events from the first frame, fed to the model as the end-to-end session feeds it: a
// motion only where the pointer comes to rest in the window at a new place.
class Run {
 public:
  Run(std::string name, Frames& frames) : name_(std::move(name)), frames_(frames) { model_.display(); }
  void move(int x, int y) {
    const bool inside = 0 <= x && x < window_size && 0 <= y && y < window_size;
    model_.out.clear();
    if (inside && !(at_ && at_->col == x && at_->row == y)) model_.hover(x, y);
    if (inside)
      at_ = PixelPos{x, y};
    else
      at_.reset();
    add("move", x, y);
  }
  void press(int x, int y) {
    const bool inside = 0 <= x && x < window_size && 0 <= y && y < window_size;
    model_.out.clear();
    if (inside && !(at_ && at_->col == x && at_->row == y)) model_.hover(x, y);
    at_ = PixelPos{x, y};
    model_.press(x, y);
    add("press", x, y);
  }
  // A finger or a pen: the page gives the program a motion to where it lands, then the press, as a
  // mouse brings both.
  void tap(int x, int y) {
    model_.out.clear();
    if (!(at_ && at_->col == x && at_->row == y)) model_.hover(x, y);
    at_ = PixelPos{x, y};
    model_.press(x, y);
    add("tap", x, y);
  }
  void cover(int x, int y) {  // the pointer out of the window, which is covered and uncovered
    at_.reset();
    model_.out.clear();
    model_.display();
    add("cover", x, y);
  }
  const oracle::Model& model() const { return model_; }
  std::string json() const {
    std::ostringstream s;
    s << "{\"name\": " << json_string(name_) << ", \"events\": [\n";
    for (std::size_t i = 0; i < events_.size(); ++i) s << "    " << events_[i] << (i + 1 < events_.size() ? ",\n" : "\n");
    s << "  ]}";
    return s.str();
  }

 private:
  void add(const char* act, int x, int y) {
    std::ostringstream s;
    s << "{\"act\": \"" << act << "\", \"x\": " << x << ", \"y\": " << y
      << ", \"message\": " << json_string(model_.out) << ", \"frame\": " << (model_.ended ? -1 : frames_.of(model_))
      << "}";
    events_.push_back(s.str());
  }
  std::string name_;
  Frames& frames_;
  oracle::Model model_;
  std::optional<PixelPos> at_;
  std::vector<std::string> events_;
};

void play(Run& run, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    for (const PixelPos& p : step.via) run.move(p.col, p.row);
    if (step.act == Act::press)
      run.press(step.x, step.y);
    else if (step.act == Act::cover)
      run.cover(step.x, step.y);
    else
      run.move(step.x, step.y);
  }
}

// The edges of every hit band and the pixels on either side, from the item table, inside the window.
std::vector<int> band_edges() {
  std::set<int> e;
  auto add = [&](const Box& b) {
    for (int v : {b.c0, b.c1, b.c1 + 1, b.r0, b.r1, b.r1 + 1})
      for (int d : {-1, 0, 1})
        if (0 <= v + d && v + d < window_size) e.insert(v + d);
  };
  add(file_bar.box), add(edit_bar.box);
  for (const Item& i : items) add(i.box);
  return {e.begin(), e.end()};
}

// A walk of pointer events a browser can deliver to the window: every place inside it, mostly over the
// menus and on the edges of their bands; presses everywhere but OPEN and EXIT, which the tests of
// their own play; now and then the window covered and uncovered.
// Whether a press on the item opens a window or ends the program, which the walk leaves out.
bool opens_or_exits(const Item* i) {
  return i != nullptr && (i->press == OnPress::opens_window || i->press == OnPress::ends_program);
}

void walk(Run& run, unsigned seed, int count) {
  std::mt19937 rng(seed);
  const std::vector<int> edges = band_edges();
  const int right = edit_bar.box.c1 + 1, bottom = dropdown_bottom() + 1;
  int last_x = -1, last_y = -1;  // where the last motion or press was; none after a cover
  for (int i = 0; i < count; ++i) {
    const oracle::Model& m = run.model();
    const bool open = m.menu_drop || m.edit_drop;
    int x, y;
    const unsigned k = rng() % 20;
    if (k < 12) {
      x = static_cast<int>(rng() % (right + 1)), y = static_cast<int>(rng() % (bottom + 1));
    } else if (k < 17) {
      x = rng() % 2 ? edges[rng() % edges.size()] : static_cast<int>(rng() % (right + 1));
      y = rng() % 2 ? edges[rng() % edges.size()] : static_cast<int>(rng() % (bottom + 1));
    } else {
      x = static_cast<int>(rng() % window_size), y = static_cast<int>(rng() % window_size);
    }
    if (!open && rng() % 4 == 0) x = static_cast<int>(rng() % 200), y = static_cast<int>(rng() % 50);
    bool into_submenu = false;
    if (m.menu_drop && m.drop_new && rng() % 2 == 0) {  // as a user does: from NEW > into its submenu
      x = 100 + static_cast<int>(rng() % 101), y = 50 + static_cast<int>(rng() % 101);
      into_submenu = true;
    } else if (m.menu_drop && rng() % 3 == 0) {  // and down the File menu's items
      x = static_cast<int>(rng() % 100), y = 50 + static_cast<int>(rng() % 200);
    } else if (m.edit_drop && rng() % 3 == 0) {  // and down the Edit menu's
      x = 100 + static_cast<int>(rng() % 100), y = 50 + static_cast<int>(rng() % 100);
    }
    if (x == last_x && y == last_y) x = (x + 1) % window_size;  // a motion goes somewhere new
    const unsigned e = rng() % 100;
    const bool quits = opens_or_exits(oracle::press_branches()[m.press_branch(x, y)].item);
    if (e < 2) {
      run.cover(-50, window_size / 2);
      last_x = last_y = -1;
      continue;
    }
    if (e < (into_submenu ? 40u : open ? 16u : 26u) && !quits)
      run.press(x, y);
    else
      run.move(x, y);
    last_x = x, last_y = y;
  }
}

}  // namespace

int main(int argc, char** argv) {
  unsigned seed = 20261222u;
  int count = 300;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
      seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else if (std::strcmp(argv[i], "--events") == 0 && i + 1 < argc) {
      count = std::atoi(argv[++i]);
    } else {
      std::cerr << "usage: model_frames [--seed N] [--events N]\n";
      return 2;
    }
  }
  glutInit(&argc, argv);
  if (const auto measured = measure_strokes_in_own_window(std::chrono::milliseconds(60000)); !measured) {
    std::cerr << "model_frames: " << measured.message() << "\n";
    return 1;
  }
  Frames frames;
  {
    oracle::Model first;  // the first frame, which every run starts from: frame 0
    first.display();
    frames.of(first);
  }
  std::vector<Run> runs;
  auto session = [&](const std::string& name, const std::vector<Step>& steps) {
    runs.emplace_back(name, frames);
    play(runs.back(), steps);
  };
  session("typical sequence", typical_sequence());
  session("what stays painted on purpose", leftover_steps());
  {
    runs.emplace_back("the Edit menu, and switching menus on the headers", frames);
    Run& r = runs.back();
    play(r, edit_visit());
    r.press(edit_bar.at.x, edit_bar.at.y);
    r.move(file_bar.at.x, file_bar.at.y);
    r.move(edit_bar.at.x, edit_bar.at.y);
    r.move(edit_bar.at.x + 10, edit_bar.at.y);
  }
  session("EXIT", exit_steps());
  {
    runs.emplace_back("taps through FILE, NEW >, PROJECT and EXIT", frames);
    Run& r = runs.back();
    for (const Place& p : {file_bar.at, row(new_item).at(), row(sub_project).at()}) r.tap(p.x, p.y);
    if (!r.model().menu_drop) r.tap(file_bar.at.x, file_bar.at.y);
    r.tap(row(exit_item).x, row(exit_item).y);
  }
  runs.emplace_back("walk of seed " + std::to_string(seed), frames);
  walk(runs.back(), seed, count);
  // the walk reaches every branch of both routines (but a press on OPEN or EXIT, which it leaves out)
  const oracle::Model& walked = runs.back().model();
  std::string missed;
  const auto& presses = oracle::press_branches();
  const auto& hovers = oracle::hover_branches();
  for (std::size_t b = 0; b < presses.size(); ++b)
    if (!opens_or_exits(presses[b].item) && walked.press_taken[b] == 0) missed += " press: " + presses[b].name + ";";
  for (std::size_t b = 0; b < hovers.size(); ++b)
    if (walked.hover_taken[b] == 0) missed += " hover: " + hovers[b].name + ";";
  if (!missed.empty()) {
    std::cerr << "model_frames: the walk of seed " << seed << " and " << count << " events never ran" << missed
              << " a longer walk or another seed reaches them\n";
    return 1;
  }

  std::cout << "{\"renderer\": " << json_string(measured_renderer()) << ",\n \"areas\": ["
            << box_json({0, window_size - 1, file_bar.box.r0, file_bar.box.r1}) << ", "
            << box_json({file_bar.box.c0, edit_bar.box.c1, file_bar.box.r1 + 1, dropdown_bottom()}) << "],\n \"slots\": [";
  for (std::size_t i = 0; i < oracle::slots().size(); ++i)
    std::cout << (i ? ", " : "") << "{\"name\": " << json_string(oracle::slots()[i].name)
              << ", \"box\": " << box_json(oracle::slots()[i].box) << "}";
  std::cout << "],\n \"frames\": [\n";
  for (std::size_t i = 0; i < frames.list.size(); ++i)
    std::cout << "  " << frames.list[i] << (i + 1 < frames.list.size() ? ",\n" : "\n");
  std::cout << " ],\n \"runs\": [\n";
  for (std::size_t i = 0; i < runs.size(); ++i) std::cout << "  " << runs[i].json() << (i + 1 < runs.size() ? ",\n" : "\n");
  std::cout << " ]}\n";
  return 0;
}
