// The program's GL calls per event, from a trace that Debian's apitrace recorded, in the plain form the
// page's "Show the calls" gives its own recording (web/calls.js), so that the page's test can hold one
// to the other call for call: a line "event" where a routine begins (a pointer routine with its query
// of the viewport, display with its glClear), then each call the routine made, one a line, as
// "glVertex2i(-250, 200)"; a glyph as "glBitmap(xmove = 14)". What the toolkit calls itself, the
// queries other than the viewport's, and the set-up before the first event are left out.
//   apitrace dump --color=never --multiline=false TRACE | trace_calls [--steps STEPS.json]
// (with --steps on the X server in DISPLAY). Given the steps the trace was made through (tour
// --steps), each line "event" names the routine and the branch the call test's table
// (tests/painter_calls.h) gives that event, with the way its flags took, the flags as the table's
// branches before it left them: "event hover: the File header (the File menu open)", "event
// mouse_func: open the File menu", "event display"; "event again hover: ..." for a motion to where
// the pointer already was, which the X server passed on.
#include "trace_dump.h"

#include "painter_calls.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace testkit;

namespace {

std::string number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", static_cast<double>(v));
  return text;
}

std::string floats(const Call& c, std::initializer_list<const char*> names) {
  std::string out;
  for (const char* n : names) out += (out.empty() ? "" : ", ") + number(float_arg(c, n));
  return out;
}

/* the pointer events a session of steps brings about, as the oracle's session sends them */

struct Sent {
  bool press;  // mouse_func for a press; else hover
  int x, y;    // window pixels
  // a motion to where the pointer already is: the X server may pass it on (Xvfb 21.1 does) or not
  bool maybe;
};

// The steps as tour --steps prints them, one a line: along the way, onto the step's place, then its
// press (a release calls nothing) or its cover (the repaint is in the trace as display's).
bool read_steps(const std::string& file, std::vector<Sent>& sent, std::string& problem) {
  std::ifstream in(file);
  if (!in) return problem = "cannot read " + file, false;
  const std::regex step(R"re("act": "(\w+)", "x": (-?\d+), "y": (-?\d+), .*"way": \[(.*)\]\})re");
  const std::regex point(R"re(\[(-?\d+), (-?\d+)\])re");
  bool at = false;
  int at_x = 0, at_y = 0;
  auto move = [&](int x, int y) {
    const bool inside = 0 <= x && x < window_size && 0 <= y && y < window_size;
    if (inside) sent.push_back({false, x, y, at && at_x == x && at_y == y});
    at = inside, at_x = x, at_y = y;
  };
  std::size_t steps = 0;
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, step)) continue;
    ++steps;
    const std::string way = m[4];
    for (auto p = std::sregex_iterator(way.begin(), way.end(), point); p != std::sregex_iterator(); ++p)
      move(std::stoi((*p)[1]), std::stoi((*p)[2]));
    const int x = std::stoi(m[2]), y = std::stoi(m[3]);
    move(x, y);
    if (m[1] == "press") sent.push_back({true, x, y, false});
  }
  if (steps == 0) problem = file + " holds no step that tour --steps prints";
  return steps > 0;
}

// The branch each traced event took by the table, from the flags the menu starts with: the pointer
// events one to one with those sent, the motions to where the pointer was either all passed on by the
// X server or none (a server that passes some would need the calls to tell which).
bool branches(const std::vector<Sent>& sent, const std::vector<bool>& displays, std::vector<std::string>& names,
              std::string& problem) {
  std::size_t pointer = 0, maybe = 0;
  for (bool d : displays) pointer += d ? 0 : 1;
  for (const Sent& s : sent) maybe += s.maybe ? 1 : 0;
  if (pointer != sent.size() && pointer != sent.size() - maybe) {
    std::ostringstream o;
    o << "the trace holds " << pointer << " pointer events, the steps send " << sent.size() << ", " << maybe
      << " of them motions to where the pointer was: which of those reached the program is not known";
    return problem = o.str(), false;
  }
  const bool passed = pointer == sent.size();
  oracle::Flags f = oracle::none_open;
  std::size_t next = 0;
  for (bool display : displays) {
    if (display) {
      names.push_back("display");
      continue;
    }
    while (!passed && sent[next].maybe) ++next;
    const Sent& s = sent[next++];
    const std::string again = s.maybe ? "again " : "";
    const long long wx = s.x - world_half, wy = world_half - s.y;  // the pointer mapping, at 500 x 500
    const calls::Branch* b = &calls::branch_taking(s.press, wx, wy, f);
    calls::Expect e(f);
    b->paint(e);
    names.push_back(again + (s.press ? "mouse_func: " : "hover: ") + b->name +
                    (e.path.empty() ? "" : " (" + e.path + ")"));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Sent> sent;
  const bool named = argc == 3 && std::string(argv[1]) == "--steps";
  if (argc != 1 && !named) {
    std::cerr << "usage: apitrace dump --color=never --multiline=false TRACE | trace_calls [--steps STEPS.json]\n";
    return 2;
  }
  std::string problem;
  // the table measures labels as the toolkit does, which wants to be started first (on DISPLAY)
  if (named) glutInit(&argc, argv);
  if (named && !read_steps(argv[2], sent, problem)) {
    std::cerr << "trace_calls: " << problem << "\n";
    return 1;
  }
  // each event's calls, and whether it is display's
  std::vector<std::vector<std::string>> events;
  std::vector<bool> displays;
  Call c;
  for (std::string line; std::getline(std::cin, line);) {
    if (!parse_call(line, c)) continue;
    const bool viewport = c.name == "glGetIntegerv" && arg(c, "pname") == "GL_VIEWPORT";
    if (viewport || c.name == "glClear") {
      events.emplace_back();
      displays.push_back(!viewport);
    }
    if (events.empty() || toolkits(c.name) || (c.name.rfind("glGet", 0) == 0 && !viewport)) continue;
    std::string text;
    if (viewport) {
      text = "glGetIntegerv(GL_VIEWPORT)";
    } else if (c.name == "glColor3f") {
      text = "glColor3f(" + floats(c, {"red", "green", "blue"}) + ")";
    } else if (c.name == "glClearColor") {
      text = "glClearColor(" + floats(c, {"red", "green", "blue", "alpha"}) + ")";
    } else if (c.name == "glBegin" || c.name == "glMatrixMode") {
      text = c.name + "(" + arg(c, "mode") + ")";
    } else if (c.name == "glClear") {
      text = "glClear(" + arg(c, "mask") + ")";
    } else if (c.name == "glVertex2i" || c.name == "glRasterPos2i") {
      text = c.name + "(" + std::to_string(int_arg(c, "x")) + ", " + std::to_string(int_arg(c, "y")) + ")";
    } else if (c.name == "glBitmap") {
      text = "glBitmap(xmove = " + number(float_arg(c, "xmove")) + ")";
    } else if (c.name == "glEnd" || c.name == "glFlush" || c.name == "glLoadIdentity") {
      text = c.name + "()";
    } else {
      text = c.line.substr(c.line.find(' ') + 1);  // as traced: no call the page's layer has
    }
    events.back().push_back(text);
  }
  std::vector<std::string> names;
  if (named && !branches(sent, displays, names, problem)) {
    std::cerr << "trace_calls: " << problem << "\n";
    return 1;
  }
  for (std::size_t i = 0; i < events.size(); ++i) {
    std::cout << "event" << (named ? " " + names[i] : "") << "\n";
    for (const std::string& call : events[i]) std::cout << call << "\n";
  }
  return std::cout.good() ? 0 : 1;
}
