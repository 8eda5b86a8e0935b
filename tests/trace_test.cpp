// The calls of every event, recorded by a real tracer: the real program runs under Debian's apitrace
// on the test's X server through scripted sessions that reach every branch of both pointer routines,
// and each event's GL calls, as `apitrace dump` prints them, are held to what its branch must call
// (painter_calls.h): the painters in their order, each with its fills, strokes, labels and flushes.
// Order matters even where it leaves no trace on screen, as between cells that do not overlap, or
// with a cell painted and then covered in the same event; only the calls show it.
#include "gtest_check.h"
#include "needs.h"
#include "painter_calls.h"
#include "menu_start.h"
#include "scenario.h"
#include "scratch.h"
#include "trace_dump.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <signal.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>

using namespace testkit;
using namespace oracle;
using calls::Kind;
using calls::Op;
using calls::Painter;

namespace {

constexpr milliseconds dump_limit{120000};  // apitrace dump of a long session, on a slow processor

// The command's path on PATH, as execv wants it; "" where it is not there.
std::string find_command(const std::string& command) {
  const char* env = std::getenv("PATH");
  std::istringstream path(env != nullptr ? env : "/usr/bin:/bin");
  for (std::string dir; std::getline(path, dir, ':');) {
    const std::filesystem::path p = std::filesystem::path(dir) / command;
    if (!dir.empty() && access(p.c_str(), X_OK) == 0) return p.string();
  }
  return "";
}

/* the events: each routine's calls, from its first to the next routine's first */

struct Event {
  bool display = false;  // display; otherwise one of the pointer routines
  std::string drawable;  // of the window current while it ran
  long first_call = 0;
  std::vector<Op> ops;
};

// Every pointer routine starts with the one GL query the program makes, the viewport it maps the
// pointer through (menu_input.cpp), and display with its glClear; a release returns before either, and
// calls nothing. What comes before the first is the set-up (myinit).
std::vector<Event> events_of(const std::string& dump, std::string& problem) {
  std::vector<Event> out;
  std::string drawable;
  std::map<std::string, Rgb> colours;  // the current colour of each window's context
  auto colour = [&]() -> Rgb& { return colours.emplace(drawable, Rgb{1, 1, 1}).first->second; };  // GL's initial
  std::string primitive;
  struct Vertex {
    int x, y;
    Rgb c;
    long call;
  };
  std::vector<Vertex> vertices;
  bool label_open = false;  // the last step was a label, so a glyph may follow
  std::istringstream in(dump);
  Call c;
  for (std::string text; std::getline(in, text);) {
    if (!parse_call(text, c)) continue;
    if (c.name == "glXMakeCurrent" || c.name == "glXMakeContextCurrent") {
      drawable = arg(c, c.name == "glXMakeCurrent" ? "drawable" : "draw");
      continue;
    }
    if (c.name == "glGetIntegerv" && arg(c, "pname") == "GL_VIEWPORT") {
      out.push_back({false, drawable, c.number, {}});
      label_open = false;
      continue;
    }
    if (c.name == "glClear") {
      out.push_back({true, drawable, c.number, {}});
      Op o = calls::plain(Kind::clear);
      o.call = c.number;
      if (arg(c, "mask") != "GL_COLOR_BUFFER_BIT") o.kind = Kind::unknown, o.text = c.line;
      out.back().ops.push_back(o);
      label_open = false;
      continue;
    }
    if (toolkits(c.name) || c.name.rfind("glGet", 0) == 0 || out.empty()) continue;
    std::vector<Op>& ops = out.back().ops;
    auto add = [&](Op o) {
      o.call = c.number;
      ops.push_back(std::move(o));
      label_open = false;
    };
    auto unknown = [&](const std::string& what) {
      Op o;
      o.text = what;
      add(o);
    };
    if (c.name == "glColor3f") {
      colour() = {float_arg(c, "red"), float_arg(c, "green"), float_arg(c, "blue")};
    } else if (c.name == "glBegin") {
      primitive = arg(c, "mode");
      vertices.clear();
    } else if (c.name == "glVertex2i") {
      vertices.push_back({int_arg(c, "x"), int_arg(c, "y"), colour(), c.number});
    } else if (c.name == "glEnd") {
      const long first = vertices.empty() ? c.number : vertices.front().call;
      auto same_colour = [](Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
      if (primitive == "GL_POLYGON" && vertices.size() == 4) {
        // a rectangle: four distinct corners, each neighbour sharing an x or a y with the next
        int x0 = vertices[0].x, x1 = x0, y0 = vertices[0].y, y1 = y0;
        for (const Vertex& v : vertices)
          x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
        std::set<std::pair<int, int>> corners;
        bool rect = true;
        for (std::size_t k = 0; k < 4; ++k) {
          const Vertex &v = vertices[k], &w = vertices[(k + 1) % 4];
          rect = rect && (v.x == x0 || v.x == x1) && (v.y == y0 || v.y == y1) && (v.x == w.x || v.y == w.y) &&
                 same_colour(v.c, vertices[0].c);
          corners.insert({v.x, v.y});
        }
        if (rect && corners.size() == 4) {
          Op o = calls::fill_op(vertices[0].c, {x0, x1, y0, y1});
          o.call = first;
          ops.push_back(o);
          label_open = false;
        } else {
          unknown("a polygon that is no rectangle in one colour, from call " + std::to_string(first));
        }
      } else if (primitive == "GL_LINES" && vertices.size() % 2 == 0) {
        for (std::size_t k = 0; k + 1 < vertices.size(); k += 2) {
          const Vertex &a = vertices[k], &b = vertices[k + 1];
          if (!same_colour(a.c, b.c)) {
            unknown("a line whose ends differ in colour, at call " + std::to_string(a.call));
            continue;
          }
          Op o = calls::line_op(a.c, {a.x, a.y, b.x, b.y});
          o.call = a.call;
          ops.push_back(o);
          label_open = false;
        }
      } else {
        unknown(primitive + " with " + std::to_string(vertices.size()) + " vertices, from call " +
                std::to_string(first));
      }
      primitive.clear();
    } else if (c.name == "glRasterPos2i") {
      Op o;
      o.kind = Kind::label, o.colour = colour(), o.x = int_arg(c, "x"), o.y = int_arg(c, "y");
      add(o);
      label_open = true;
    } else if (c.name == "glBitmap") {
      if (label_open) {
        ops.back().glyphs.push_back({int_arg(c, "height"), int_arg(c, "xmove")});
      } else {
        unknown("a glyph with no raster position just before it: " + c.line);
      }
    } else if (c.name == "glFlush") {
      add(calls::plain(Kind::flush));
    } else if (c.name == "glMatrixMode" && arg(c, "mode") == "GL_MODELVIEW") {
      add(calls::plain(Kind::matrix_mode));
    } else if (c.name == "glLoadIdentity") {
      add(calls::plain(Kind::load_identity));
    } else if (c.name == "glClearColor" && float_arg(c, "alpha") == 0.0f) {
      Op o = calls::plain(Kind::clear_colour);
      o.colour = {float_arg(c, "red"), float_arg(c, "green"), float_arg(c, "blue")};
      add(o);
    } else {
      unknown(c.line);
    }
  }
  if (!primitive.empty()) problem = "the trace ends inside glBegin(" + primitive + ")";
  return out;
}

/* the comparison */

bool same(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

bool same(const Op& a, const Op& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Kind::fill:
      return same(a.colour, b.colour) && a.rect.x0 == b.rect.x0 && a.rect.x1 == b.rect.x1 && a.rect.y0 == b.rect.y0 &&
             a.rect.y1 == b.rect.y1;
    case Kind::line:
      return same(a.colour, b.colour) && a.seg.x0 == b.seg.x0 && a.seg.y0 == b.seg.y0 && a.seg.x1 == b.seg.x1 &&
             a.seg.y1 == b.seg.y1;
    case Kind::label:
      return same(a.colour, b.colour) && a.x == b.x && a.y == b.y && a.glyphs == b.glyphs;
    case Kind::clear_colour:
      return same(a.colour, b.colour);
    case Kind::unknown:
      return false;
    default:
      return true;
  }
}

std::string describe(const Op& o) {
  std::ostringstream s;
  const std::string c = calls::Expect::name(o.colour);
  switch (o.kind) {
    case Kind::fill:
      s << "a fill of x " << o.rect.x0 << " .. " << o.rect.x1 << ", y " << o.rect.y0 << " .. " << o.rect.y1 << " in "
        << c;
      break;
    case Kind::line:
      s << "a line from (" << o.seg.x0 << ", " << o.seg.y0 << ") to (" << o.seg.x1 << ", " << o.seg.y1 << ") in " << c;
      break;
    case Kind::label: {
      s << "a label";
      if (!o.text.empty()) s << " \"" << o.text << "\"";
      s << " at (" << o.x << ", " << o.y << ") in " << c << ", " << o.glyphs.size() << " glyphs (height, advance:";
      for (const auto& g : o.glyphs) s << " " << g.height << "," << g.advance;
      s << ")";
      break;
    }
    case Kind::flush:
      s << "glFlush";
      break;
    case Kind::clear:
      s << "glClear";
      break;
    case Kind::matrix_mode:
      s << "glMatrixMode(GL_MODELVIEW)";
      break;
    case Kind::load_identity:
      s << "glLoadIdentity";
      break;
    case Kind::clear_colour:
      s << "glClearColor(" << c << ")";
      break;
    case Kind::unknown:
      s << o.text;
      break;
  }
  if (o.call >= 0) s << " (call " << o.call << ")";
  return s.str();
}

// Every painter a routine may call, with each fill it may be given, and the steps the routines draw
// themselves: what a run of traced calls is named by when it is not what was expected.
const std::vector<Painter>& known_painters() {
  static const std::vector<Painter> all = [] {
    std::vector<Painter> out;
    for (Flags f : {none_open, Flags{1, 1, 0}}) {  // the override off and on
      calls::Expect e(f);
      for (Rgb c : {white, highlight_blue, background_gray, pressed_gray}) {
        e.print_file(c), e.print_edit(c);
        for (const calls::ItemPainter& p : calls::item_painters) e.paint(*p.cell, c);
      }
      e.clearSubNew(), e.clearSubSave(), e.print_subNew(), e.file_lines(), e.edit_lines(), e.dropdown_area_erased();
      for (const Cell* c : submenu_items) e.submenu(*c);
      e.flush(), e.display_start();
      out.insert(out.end(), e.painters.begin(), e.painters.end());
    }
    return out;
  }();
  return all;
}

// The painter whose calls the traced ones from `from` on begin with, the longest such.
std::string painter_seen(const std::vector<Op>& seen, std::size_t from) {
  if (from >= seen.size()) return "nothing more: the event ends there";
  const Painter* best = nullptr;
  for (const Painter& p : known_painters()) {
    if (p.ops.size() > seen.size() - from || (best != nullptr && p.ops.size() <= best->ops.size())) continue;
    bool all = true;
    for (std::size_t k = 0; all && k < p.ops.size(); ++k) all = same(p.ops[k], seen[from + k]);
    if (all) best = &p;
  }
  if (best != nullptr) return best->name;
  return "calls no painter makes, starting with " + describe(seen[from]);
}

// "" when the event called exactly the painters, in their order; else where it went wrong.
std::string compare(const std::vector<Painter>& want, const std::vector<Op>& seen) {
  std::size_t i = 0;
  for (std::size_t p = 0; p < want.size(); ++p) {
    const std::size_t start = i;
    for (const Op& w : want[p].ops) {
      if (i < seen.size() && same(w, seen[i])) {
        ++i;
        continue;
      }
      std::ostringstream s;
      s << "painter " << p + 1 << " of " << want.size() << ": expected " << want[p].name << ", seen "
        << painter_seen(seen, start) << "\n      the first call that differs: expected " << describe(w) << ", seen "
        << (i < seen.size() ? describe(seen[i]) : std::string("the end of the event"));
      return s.str();
    }
  }
  if (i < seen.size())
    return "after its last painter (" + (want.empty() ? std::string("it has none") : want.back().name) + "), seen " +
           painter_seen(seen, i);
  return "";
}

/* the sessions */

enum class Routine { hover, mouse_func };

// A pointer event the session brought about, as the program must have seen it.
struct Sent {
  Routine routine;
  int x, y;  // window pixels
  std::string step;
  // A motion to where the pointer already is: the X server may pass it on (Xvfb 21.1 does, seen in
  // the trace as a second call of hover at the same place) or not.
  bool maybe = false;
  std::optional<Flags> model_after;  // the screen model's flags after the step, on its last event
};

// Plays steps through the oracle's session, and notes each pointer event it brings about: a motion
// in the window, and a press (a release calls nothing).
class Recorder {
 public:
  Recorder(XSession& x, Window w, Session& s) : session_(s), at_(x.pointer(w)) {}
  std::vector<Sent> sent;

  void move(PixelPos p, const std::string& step) {
    const bool inside = 0 <= p.col && p.col < window_size && 0 <= p.row && p.row < window_size;
    const bool same = at_ && at_->col == p.col && at_->row == p.row;
    if (inside) sent.push_back({Routine::hover, p.col, p.row, step, same, {}});
    if (inside)
      at_ = p;
    else
      at_.reset();
  }
  void press(Place p, const std::string& step) {
    move({p.x, p.y}, step);
    sent.push_back({Routine::mouse_func, p.x, p.y, step, false, {}});
  }
  // Notes the step's events, then plays it with its checks of messages and pictures.
  Check play(const Step& step) {
    for (const PixelPos& p : step.via) move(p, step.name);
    if (step.act == Act::press)
      press({step.x, step.y}, step.name);
    else
      move({step.x, step.y}, step.name);
    const Check r = session_.play(step, patience);
    if (!sent.empty()) sent.back().model_after = session_.model().flags();
    return r;
  }

 private:
  Session& session_;
  std::optional<PixelPos> at_;
};

// The tour's steps, in its order (tools/tour.cpp): through the File menu and its submenu, the Edit
// menu, what stays painted on purpose, and the end through EXIT.
std::vector<Step> tour_steps() {
  std::vector<Step> steps = typical_sequence();
  for (auto more : {edit_visit(), leftover_steps(), exit_steps()}) steps.insert(steps.end(), more.begin(), more.end());
  return steps;
}

// Every item of the item table but OPEN and EXIT (played apart), from the bare bar: its menu opened,
// the pointer onto it along its way inside the open menus (route), a press on it, the menus closed.
// So every item's hover and press branches are reached, wherever it lies.
std::vector<Step> item_presses() {
  std::vector<Step> steps;
  for (const Item& i : items) {
    if (i.press == OnPress::opens_window || i.press == OnPress::ends_program) continue;
    const std::string name = item_name(i);
    const Header& header = i.menu == Menu::edit ? edit_bar : file_bar;
    steps.push_back({"press " + std::string(header.cell->text), Act::press, header.at});
    PixelPos at{header.at.x, header.at.y};
    auto onto = [&](const Item& to, const std::string& what) {
      std::vector<PixelPos> way = route(at, {to.x, to.y});
      way.pop_back();  // the step's own motion
      steps.push_back({what, Act::move, to.at(), "", nullptr, way});
      at = {to.x, to.y};
    };
    if (i.menu == Menu::submenu)
      for (const Item& opener : items)
        if (opener.press == OnPress::shows_submenu) onto(opener, "rest on " + item_name(opener));
    onto(i, "onto " + name);
    steps.push_back({"press " + name, Act::press, i.at(), i.message});
    steps.push_back({"press the background", Act::press, background});
  }
  steps.push_back({"press FILE", Act::press, file_bar.at});  // for OPEN and EXIT
  return steps;
}

struct Traced {
  std::vector<Sent> sent;
  std::string dump;
};

// The program under apitrace, through the steps; then, where asked, a press on OPEN, whose window is
// moved off the main one, and the end through EXIT. The trace is dumped once the program has ended.
Traced trace_session(XSession& x, const std::string& apitrace, const std::vector<Step>& steps, bool open_and_exit) {
  Traced t;
  Scratch scratch("menu-trace");
  EXPECT_FALSE(scratch.dir.empty());
  const std::string file = (scratch.dir / "menu.trace").string();
  // AddressSanitizer wants its runtime first of the libraries a program starts with, and apitrace's
  // wrapper is preloaded before it: built with the sanitizer, the program would refuse to start.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string asan_options = std::string("ASAN_OPTIONS=") +
                                   (asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : "") +
                                   "verify_asan_link_order=0";
  Started started = start_menu(x, {apitrace, {"trace", "--api", "gl", "--output", file, menu_binary()}, {asan_options}});
  EXPECT_TRUE(started) << "under apitrace: " << started.failure;
  if (!started) return t;
  Child& menu = *started.program;
  const Window w = started.window;
  EXPECT_TRUE(wait_first_frame(x, w, patience)) << "no first frame";
  Session session(x, menu, w);
  Recorder rec(x, w, session);
  // The first step that fails ends the session: every later one starts from a screen the model does not
  // have and would only wait out its patience. The program and its tracer end with it, untraced.
  auto stop = [&](const std::string& why) {
    ADD_FAILURE() << why;
    kill(-menu.pid(), SIGKILL);  // apitrace and the program it started, one process group
    menu.wait_exit(patience);
    return t;
  };
  for (std::size_t k = 0; k < steps.size(); ++k)
    if (const Check played = rec.play(steps[k]); !played)
      return stop("stopped at step " + std::to_string(k + 1) + " of " + std::to_string(steps.size()) + ": " +
                  played.message());
  if (open_and_exit) {
    const auto open_windows = x.windows_titled("Open Menu");
    const std::size_t from = menu.output().size();
    rec.press(row(open_item).at(), "press OPEN");
    session.click(row(open_item).at(), patience);
    if (!menu.wait_output("\nOpen \n", patience, from)) return stop("press OPEN: no \"\\nOpen \\n\"");
    const Window open = x.wait_window("Open Menu", patience, open_windows);
    if (open == 0) return stop("press OPEN: no Open window");
    if (open != 0 && x.under_sway()) {
      // sway puts it right over the main window and moves no window on request: once it has been
      // drawn, it is hidden instead
      const auto drawn = x.wait_image(open, [](const Image& i) {
        const auto c = i.at(i.width / 2, i.height / 2);
        return matches(c, black) || matches(c, background_gray);
      }, patience);
      EXPECT_TRUE(drawn.second) << "the Open window was never drawn";
      x.unmap(open);
    } else if (open != 0) {
      x.move_window(open, 650, 0);  // on a bare server it lands over the main window
    }
    rec.move({row(exit_item).x, row(exit_item).y}, "onto EXIT");
    session.move(row(exit_item).at());
    rec.press(row(exit_item).at(), "press EXIT");
    session.click(row(exit_item).at(), patience);
    EXPECT_TRUE(menu.wait_output("\nExit \n", patience, from));
  }
  const auto status = menu.wait_exit(patience);
  EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
      << "the program did not end with status 0 after EXIT; apitrace and the program said: " << menu.errors();
  t.sent = std::move(rec.sent);
  Child dump(apitrace, {"dump", "--verbose", "--color=never", "--multiline=false", file}, {}, Stdout::pipe);
  const auto dumped = dump.wait_exit(dump_limit);
  EXPECT_TRUE(dumped && WIFEXITED(*dumped) && WEXITSTATUS(*dumped) == 0) << "apitrace dump: " << dump.errors();
  t.dump = dump.output();
  return t;
}

std::string where(const Sent& s) {
  std::ostringstream o;
  o << "step \"" << s.step << "\": " << (s.routine == Routine::hover ? "hover" : "mouse_func") << " at (" << s.x << ", "
    << s.y << ")";
  return o.str();
}

/* the events against the table */

struct Expected {
  std::vector<Painter> painters;
  std::string name;    // the event and its branch, for a failure
  std::string branch;  // the routine and the branch, with the path its flags took
  std::string row;     // the routine and the branch alone
};

// What the event must call, given the flags before it; `f` becomes the flags after it.
Expected expect_pointer(const Sent& s, Flags& f) {
  const bool hover = s.routine == Routine::hover;
  const long long wx = s.x - world_half, wy = world_half - s.y;  // the pointer mapping, at 500 x 500
  const calls::Branch* b = &calls::branch_taking(!hover, wx, wy, f);
  calls::Expect e(f);
  b->paint(e);
  if (hover) e.flush();
  Expected x;
  x.painters = std::move(e.painters);
  x.row = std::string(hover ? "hover" : "mouse_func") + ": " + b->name;
  x.branch = x.row + (e.path.empty() ? "" : " (" + e.path + ")");
  x.name = where(s) + ", branch \"" + b->name + "\"" + (e.path.empty() ? "" : " (" + e.path + ")");
  return x;
}

Expected expect_display(const Event& ev, const std::string& main_window, Flags& f) {
  calls::Expect e(f);
  calls::display(e);
  Expected x;
  x.painters = std::move(e.painters);
  x.name =
      std::string("display, the repaint of ") + (ev.drawable == main_window ? "the main window" : "an Open window");
  return x;
}

// Whether the events from `ev` on are exactly what the sent events from `si` on must call, and which
// of the motions that may be passed on or not were: each repaint wherever the toolkit called it.
bool fits(const std::vector<Event>& events, std::size_t ev, const std::vector<Sent>& sent, std::size_t si, Flags f,
          const std::string& main_window, std::vector<char>& passed) {
  for (; ev < events.size() && events[ev].display; ++ev)
    if (!compare(expect_display(events[ev], main_window, f).painters, events[ev].ops).empty()) return false;
  if (si == sent.size()) return ev == events.size();
  if (sent[si].maybe) {
    Flags g = f;
    if (ev < events.size() && compare(expect_pointer(sent[si], g).painters, events[ev].ops).empty()) {
      passed[si] = 1;
      if (fits(events, ev + 1, sent, si + 1, g, main_window, passed)) return true;
    }
    passed[si] = 0;
    return fits(events, ev, sent, si + 1, f, main_window, passed);
  }
  if (ev == events.size()) return false;
  if (!compare(expect_pointer(sent[si], f).painters, events[ev].ops).empty()) return false;
  return fits(events, ev + 1, sent, si + 1, f, main_window, passed);
}

// Holds each traced event to its branch's painters, in the order of the trace: the pointer events one
// to one with those the session sent, each repaint wherever the toolkit called it, with the flags as
// the branches before it left them. Notes the branches taken; failures name event, branch and painter.
void check_events(const std::string& session, const Traced& t, std::set<std::string>& reached) {
  std::string problem;
  const std::vector<Event> events = events_of(t.dump, problem);
  EXPECT_EQ(problem, "");
  if (t.dump.empty()) return;  // the session stopped, and said where
  ASSERT_FALSE(events.empty()) << session << ": the trace holds no event; apitrace dump printed:\n"
                               << t.dump.substr(0, 2000);
  const std::string main_window = events.front().drawable;
  // Which motions to where the pointer was reached the program: those with which every event fits
  // or, where none do (a fault), each one whose calls are those its branch must make.
  std::vector<char> passed(t.sent.size(), 1);
  if (!fits(events, 0, t.sent, 0, none_open, main_window, passed)) {
    Flags f = none_open;
    std::size_t ev = 0;
    for (std::size_t si = 0; si < t.sent.size(); ++si) {
      for (; ev < events.size() && events[ev].display; ++ev) expect_display(events[ev], main_window, f);
      Flags g = f;
      const bool same = ev < events.size() && compare(expect_pointer(t.sent[si], g).painters, events[ev].ops).empty();
      passed[si] = !t.sent[si].maybe || same;
      if (passed[si]) f = g, ++ev;
    }
  }
  Flags f = none_open;
  std::size_t next = 0, failures = 0;
  for (std::size_t n = 0; n < events.size(); ++n) {
    const Event& ev = events[n];
    Expected want;
    if (ev.display) {
      want = expect_display(ev, main_window, f);
      reached.insert(want.name);
    } else {
      while (next < t.sent.size() && !passed[next]) ++next;
      if (next >= t.sent.size()) {
        ADD_FAILURE() << session << ", event " << n + 1 << " (call " << ev.first_call
                      << "): a pointer routine ran after every event the session sent";
        break;
      }
      const Sent& s = t.sent[next++];
      EXPECT_EQ(ev.drawable, main_window) << session << ": " << where(s) << " ran with another window current";
      want = expect_pointer(s, f);
      reached.insert(want.branch);
      reached.insert(want.row);
      if (s.model_after) {
        EXPECT_EQ(f, *s.model_after) << session << ": after " << where(s)
                                     << ", the flags of the table differ from the screen model's";
      }
    }
    const std::string differs = compare(want.painters, ev.ops);
    if (!differs.empty() && ++failures <= 8)
      ADD_FAILURE() << session << ", event " << n + 1 << " (from call " << ev.first_call << "), " << want.name
                    << ":\n    " << differs;
  }
  while (next < t.sent.size() && !passed[next]) ++next;
  EXPECT_EQ(next, t.sent.size()) << session << ": the trace ends before the program answered "
                                 << (next < t.sent.size() ? where(t.sent[next]) : "");
  EXPECT_LE(failures, 8u) << session << ": " << failures << " events differ in all, the first 8 above";
}

}  // namespace

TEST(Calls, EveryEventCallsItsBranchsPaintersInTheirOrder) {
  NEEDS_TOOLS("apitrace");
  if (windows_program(menu_binary()))
    GTEST_SKIP() << "apitrace traces the native program; " << menu_binary() << " runs under Wine";
  const std::string apitrace = find_command("apitrace");
  // A new item the tables below lack is named first: every call that differs would follow from it.
  const std::string half_done = oracle::rows_missing() + calls::painters_missing() + calls::branches_missing();
  ASSERT_TRUE(half_done.empty()) << "a new item is half done in the call table:" << half_done;
  XSession x;
  ASSERT_TRUE(x.ok());
  std::set<std::string> reached;
  {
    SCOPED_TRACE("the tour");
    const Traced t = trace_session(x, apitrace, tour_steps(), false);
    check_events("the tour", t, reached);
    if (t.dump.empty()) return;  // it stopped at a step, and said which: the window is wrong there
  }
  {
    SCOPED_TRACE("every item");
    const Traced t = trace_session(x, apitrace, item_presses(), true);
    check_events("every item", t, reached);
    if (t.dump.empty()) return;
  }
  // every branch of both routines, and each way through those whose steps depend on the flags
  std::vector<std::string> want;
  for (const auto& b : calls::press_table()) want.push_back(std::string("mouse_func: ") + b.name);
  for (const auto& b : calls::hover_table()) want.push_back(std::string("hover: ") + b.name);
  for (const char* p :
       {"hover: the File header (the File menu open)", "hover: the File header (the Edit menu open: switch)",
        "hover: the Edit header (the File menu open: switch)", "hover: nothing (the File menu open)",
        "hover: nothing (the Edit menu open)"})
    want.push_back(p);
  // the first frame and the repaint after a cover, and the Open window's own
  want.push_back("display, the repaint of the main window");
  want.push_back("display, the repaint of an Open window");
  for (const std::string& b : want) EXPECT_EQ(reached.count(b), 1u) << "no session reached " << b;
}
