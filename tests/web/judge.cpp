// The page's judge: the screen model's own, for the page's test (run.mjs). It makes the runs the test
// plays (the scripted sessions the end-to-end tests play and a seeded random walk of motions, presses
// and covers in the window, each event with the message it must bring) and then judges each picture
// of the page it is handed with matches_model, as the native tests judge the window: the same code,
// tolerance and words.
//   judge [--seed N] [--events N]      (default: the walk's seed 20261222, 300 events)
// First writes the runs as one line of JSON on standard output:
//   {"renderer", "runs": [{"name", "events": [{"act": "move" | "press" | "tap" | "cover", "x", "y",
//    "message", "ended"}, ...]}, ...]}
// A cover's place is outside the window: the pointer goes there, then the window is covered and
// uncovered. Then it reads requests from standard input, one a line, until it ends:
//   PLAYER RUN EVENTS PNG   the picture in the file PNG, of a player (any number the test picks for one
//                           page) that has played the first EVENTS events of run RUN (from 0)
// and answers each with one line of JSON: {"held": true | false, "message": "..."}, the message
// matches_model's. The lines are measured on the GL of an X server of its own, as the tests measure
// them (MENU_TEST_DISPLAY names another).
#include "json.h"
#include "model.h"
#include "probe.h"
#include "scenario.h"
#include "strokes.h"
#include "xserver.h"

#include <GL/freeglut.h>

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

enum class Input { move, press, tap, cover };
const char* const act_names[] = {"move", "press", "tap", "cover"};

struct Event {
  Input act;
  int x, y;
};

// The model fed one event as the end-to-end session feeds the program: a motion only where the pointer
// comes to rest in the window at a new place. A finger or a pen brings a motion to where it lands, then
// the press, as a mouse brings both. A cover takes the pointer out of the window, which is covered and
// uncovered.
struct Player {
  Model model;
  std::optional<PixelPos> at;
  Player() { model.display(); }
  void play(const Event& e) {
    const bool inside = 0 <= e.x && e.x < window_size && 0 <= e.y && e.y < window_size;
    const bool moved = !(at && at->col == e.x && at->row == e.y);
    model.out.clear();
    switch (e.act) {
      case Input::move:
        if (inside && moved) model.hover(e.x, e.y);
        if (inside)
          at = PixelPos{e.x, e.y};
        else
          at.reset();
        break;
      case Input::press:
      case Input::tap:
        if ((inside || e.act == Input::tap) && moved) model.hover(e.x, e.y);
        at = PixelPos{e.x, e.y};
        model.press(e.x, e.y);
        break;
      case Input::cover:
        at.reset();
        model.display();
        break;
    }
  }
};

// One run of events from the first frame, each with what the model wrote after it.
class Run {
 public:
  explicit Run(std::string name) : name_(std::move(name)) {}
  void move(int x, int y) { add({Input::move, x, y}); }
  void press(int x, int y) { add({Input::press, x, y}); }
  void tap(int x, int y) { add({Input::tap, x, y}); }
  void cover(int x, int y) { add({Input::cover, x, y}); }
  const Model& model() const { return player_.model; }
  const std::vector<Event>& events() const { return events_; }
  std::string json() const {
    std::ostringstream s;
    s << "{\"name\": " << json_string(name_) << ", \"events\": [";
    for (std::size_t i = 0; i < events_.size(); ++i)
      s << (i ? ", " : "") << "{\"act\": \"" << act_names[static_cast<int>(events_[i].act)] << "\", \"x\": "
        << events_[i].x << ", \"y\": " << events_[i].y << ", \"message\": " << json_string(messages_[i])
        << ", \"ended\": " << (ended_[i] ? "true" : "false") << "}";
    s << "]}";
    return s.str();
  }

 private:
  void add(const Event& e) {
    player_.play(e);
    events_.push_back(e);
    messages_.push_back(player_.model.out);
    ended_.push_back(player_.model.ended);
  }
  std::string name_;
  Player player_;
  std::vector<Event> events_;
  std::vector<std::string> messages_;
  std::vector<bool> ended_;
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

// A player's run, how many of its events it has played, and the model after them.
struct Played {
  std::size_t run = 0, events = 0;
  Player player;
};

// The picture a player shows, held to the model after the first `events` events of its run: the
// player's model is carried forward from its last request, made anew when it goes back.
std::string judge(std::map<long, Played>& players, const std::vector<Run>& runs, long who, std::size_t run,
                  std::size_t events, const std::string& png) {
  auto answer = [](bool held, const std::string& message) {
    return std::string("{\"held\": ") + (held ? "true" : "false") + ", \"message\": " + json_string(message) + "}";
  };
  if (run >= runs.size() || events > runs[run].events().size())
    return answer(false, "the judge has no run " + std::to_string(run) + " of " + std::to_string(events) + " events");
  auto found = players.find(who);
  if (found == players.end() || found->second.run != run || found->second.events > events) {
    players.erase(who);
    found = players.emplace(who, Played{run, 0, Player()}).first;
  }
  Played& p = found->second;
  for (; p.events < events; ++p.events) p.player.play(runs[run].events()[p.events]);
  const Image img = read_png(png);
  if (img.empty()) return answer(false, "the judge cannot read the picture " + png);
  const Check same = matches_model(p.player.model, img);
  return answer(static_cast<bool>(same), same.message());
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
      std::cerr << "usage: judge [--seed N] [--events N]\n";
      return 2;
    }
  }
  if (!use_test_display()) return 1;
  glutInit(&argc, argv);
  if (const auto measured = measure_strokes_in_own_window(std::chrono::milliseconds(60000)); !measured) {
    std::cerr << "judge: " << measured.message() << "\n";
    return 1;
  }
  std::vector<Run> runs;
  auto session = [&](const std::string& name, const std::vector<Step>& steps) {
    runs.emplace_back(name);
    play(runs.back(), steps);
  };
  session("typical sequence", typical_sequence());
  session("what stays painted on purpose", leftover_steps());
  {
    runs.emplace_back("the Edit menu, and switching menus on the headers");
    Run& r = runs.back();
    play(r, edit_visit());
    r.press(edit_bar.at.x, edit_bar.at.y);
    r.move(file_bar.at.x, file_bar.at.y);
    r.move(edit_bar.at.x, edit_bar.at.y);
    r.move(edit_bar.at.x + 10, edit_bar.at.y);
  }
  session("EXIT", exit_steps());
  {
    runs.emplace_back("taps through FILE, NEW >, PROJECT and EXIT");
    Run& r = runs.back();
    for (const Place& p : {file_bar.at, row(new_item).at(), row(sub_project).at()}) r.tap(p.x, p.y);
    if (!r.model().menu_drop) r.tap(file_bar.at.x, file_bar.at.y);
    r.tap(row(exit_item).x, row(exit_item).y);
  }
  runs.emplace_back("walk of seed " + std::to_string(seed));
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
    std::cerr << "judge: the walk of seed " << seed << " and " << count << " events never ran" << missed
              << " a longer walk or another seed reaches them\n";
    return 1;
  }

  std::cout << "{\"renderer\": " << json_string(measured_renderer()) << ", \"runs\": [";
  for (std::size_t i = 0; i < runs.size(); ++i) std::cout << (i ? ", " : "") << runs[i].json();
  std::cout << "]}" << std::endl;

  std::map<long, Played> players;
  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream in(line);
    long who = 0;
    std::size_t run = 0, events = 0;
    std::string png;
    if (!(in >> who >> run >> events) || !std::getline(in >> std::ws, png) || png.empty()) {
      std::cout << "{\"held\": false, \"message\": " << json_string("the judge cannot read the request " + line) << "}"
                << std::endl;
      continue;
    }
    std::cout << judge(players, runs, who, run, events, png) << std::endl;
  }
  return 0;
}
