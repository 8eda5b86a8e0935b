// A GL trace as `apitrace dump --multiline=false` prints it, call by call: the one reading of a dump
// for the call test (tests/trace_test.cpp) and the page's test's tool that prints a trace's calls per
// event (tests/web/trace_calls.cpp).
#pragma once

#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace testkit {

struct Call {
  long number = 0;
  std::string name;
  std::map<std::string, std::string> args;  // by the argument's name, as printed
  std::string line;
};

// "123 glVertex2i(x = -250, y = 200)": the arguments split where no brace, bracket or quote is open.
inline bool parse_call(const std::string& line, Call& c) {
  std::size_t sp = line.find(' '), open = line.find('(');
  if (sp == std::string::npos || open == std::string::npos || open < sp || line.empty() ||
      !std::isdigit(static_cast<unsigned char>(line[0])))
    return false;
  c.number = std::strtol(line.c_str(), nullptr, 10);
  c.name = line.substr(sp + 1, open - sp - 1);
  c.line = line;
  c.args.clear();
  int depth = 0;
  bool quoted = false;
  std::size_t start = open + 1, i = open + 1;
  auto take = [&](std::size_t end) {
    const std::string a = line.substr(start, end - start);
    const std::size_t eq = a.find(" = ");
    if (eq != std::string::npos) c.args[a.substr(0, eq)] = a.substr(eq + 3);
  };
  for (; i < line.size(); ++i) {
    const char ch = line[i];
    if (quoted) {
      if (ch == '\\')
        ++i;
      else if (ch == '"')
        quoted = false;
    } else if (ch == '"') {
      quoted = true;
    } else if (ch == '{' || ch == '[' || ch == '(') {
      ++depth;
    } else if (ch == '}' || ch == ']') {
      --depth;
    } else if (ch == ')') {
      if (depth == 0) break;
      --depth;
    } else if (ch == ',' && depth == 0) {
      take(i);
      start = i + 2;
    }
  }
  if (i > start) take(i);
  return true;
}

inline int int_arg(const Call& c, const char* name) {
  const auto a = c.args.find(name);
  return a == c.args.end() ? 0 : static_cast<int>(std::strtod(a->second.c_str(), nullptr));
}
inline float float_arg(const Call& c, const char* name) {
  const auto a = c.args.find(name);
  return a == c.args.end() ? 0.0f : std::strtof(a->second.c_str(), nullptr);
}
inline std::string arg(const Call& c, const char* name) {
  const auto a = c.args.find(name);
  return a == c.args.end() ? "" : a->second;
}

// What the toolkit calls on its own: windows and contexts, its default reshape, the front buffer of a
// single-buffered window, and the pixel store around each glyph of glutBitmapCharacter.
inline bool toolkits(const std::string& name) {
  static const std::set<std::string> own = {"glViewport",        "glScissor",     "glDrawBuffer",
                                            "glReadBuffer",      "glPixelStorei", "glPushClientAttrib",
                                            "glPopClientAttrib", "glGetError",    "glGetString"};
  return name.rfind("glX", 0) == 0 || own.count(name) != 0;
}

}  // namespace testkit
