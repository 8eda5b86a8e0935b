// The program's GL calls per event, from a trace that Debian's apitrace recorded, in the plain form the
// page's "Show the calls" gives its own recording (web/calls.js), so that the page's test can hold one
// to the other call for call: a line "event" where a routine begins (a pointer routine with its query
// of the viewport, display with its glClear), then each call the routine made, one a line, as
// "glVertex2i(-250, 200)"; a glyph as "glBitmap(xmove = 14)". What the toolkit calls itself, the
// queries other than the viewport's, and the set-up before the first event are left out.
//   apitrace dump --color=never --multiline=false TRACE | trace_calls
#include "trace_dump.h"

#include <cstdio>
#include <iostream>
#include <string>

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

}  // namespace

int main() {
  bool begun = false;
  Call c;
  for (std::string line; std::getline(std::cin, line);) {
    if (!parse_call(line, c)) continue;
    const bool viewport = c.name == "glGetIntegerv" && arg(c, "pname") == "GL_VIEWPORT";
    if (viewport || c.name == "glClear") {
      std::cout << "event\n";
      begun = true;
    }
    if (!begun || toolkits(c.name) || (c.name.rfind("glGet", 0) == 0 && !viewport)) continue;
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
    std::cout << text << "\n";
  }
  return std::cout.good() ? 0 : 1;
}
