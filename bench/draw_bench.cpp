// What each routine costs on a real GL window: display, every hover branch and every press branch that
// neither opens a window nor exits, each beside two floors measured in the same run: a bare glFlush and
// a one-cell repaint. Every iteration ends with glFinish, so the driver's work is counted.
#include "items.h"
#include "main.h"
#include "menu_draw.h"
#include "menu_input.h"
#include "menu_model.h"

#include <GL/gl.h>
#include <GL/glut.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace oracle;

double floor_flush_ns = 0, floor_cell_ns = 0;

void bare_flush() { glFlush(); }
void one_cell() {
  fill(white, file_header.rect);
  glFlush();
}

double time_ns(const std::function<void()>& f, int n) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) {
    f();
    glFinish();
  }
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / n;
}

void run(benchmark::State& state, int menu, int edit, int sub, const std::function<void()>& f) {
  std::size_t n = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    menu_drop = menu, edit_drop = edit, drop_new = sub;  // every call starts from the same state
    f();
    glFinish();
    ++n;
  }
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / n;
  state.counters["x_flush"] = ns / floor_flush_ns;
  state.counters["x_cell"] = ns / floor_cell_ns;
}

// at places the item table gives (oracle/items.h)
struct Case {
  std::string name;
  Place at;
  Flags flags;
};

// An item's name in a benchmark's: its label up to a space ("NEW >" is NEW), a submenu item's with
// "sub_" in front.
std::string case_name(const Item& i) {
  const std::string label = i.cell->text;
  return (i.menu == Menu::submenu ? "sub_" : "") + label.substr(0, label.find(' '));
}

// The headers' branches and the nothing branch, then every item of the table in its menu.
std::vector<Case> hovers() {
  std::vector<Case> out = {
      {"hover/FILE", file_bar.at, none_open},          {"hover/FILE_switch", file_bar.at, edit_open},
      {"hover/EDIT", edit_bar.at, none_open},          {"hover/EDIT_switch", edit_bar.at, file_open},
      {"hover/nothing_file_open", background, file_open}, {"hover/nothing", background, none_open},
  };
  for (const Item& i : items) out.push_back({"hover/" + case_name(i), i.at(), i.open});
  return out;
}
// Every press that draws: the headers, the items but OPEN (a new window) and EXIT (the end), and
// a press on the background.
std::vector<Case> presses() {
  std::vector<Case> out = {{"press/open_FILE", file_bar.at, none_open}, {"press/open_EDIT", edit_bar.at, none_open}};
  for (const Item& i : items)
    if (i.press != OnPress::opens_window && i.press != OnPress::ends_program)
      out.push_back({"press/" + case_name(i), i.at(), i.open});
  out.push_back({"press/close", background, file_open});
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  glutInit(&argc, argv);
  glutInitWindowSize(window_size, window_size);
  glutInitWindowPosition(main_window_x, main_window_y);
  glutInitDisplayMode(GLUT_SINGLE | GLUT_RGB);
  glutCreateWindow("menu bench");
  myinit();
  time_ns(one_cell, 200);  // warm-up
  floor_flush_ns = time_ns(bare_flush, 2000);
  floor_cell_ns = time_ns(one_cell, 2000);
  std::fprintf(stderr, "floors: glFlush %.1f us, one-cell repaint %.1f us\n", floor_flush_ns / 1000, floor_cell_ns / 1000);

  benchmark::RegisterBenchmark("floor/glFlush", [](benchmark::State& s) { run(s, 0, 0, 0, bare_flush); });
  benchmark::RegisterBenchmark("floor/one_cell", [](benchmark::State& s) { run(s, 0, 0, 0, one_cell); });
  benchmark::RegisterBenchmark("display", [](benchmark::State& s) { run(s, 0, 0, 0, display); });
  for (const Case& c : hovers())
    benchmark::RegisterBenchmark(c.name.c_str(), [c](benchmark::State& s) {
      run(s, c.flags.menu, c.flags.edit, c.flags.sub, [c] { hover(c.at.x, c.at.y); });
    });
  for (const Case& c : presses())
    benchmark::RegisterBenchmark(c.name.c_str(), [c](benchmark::State& s) {
      run(s, c.flags.menu, c.flags.edit, c.flags.sub, [c] { mouse_func(GLUT_LEFT_BUTTON, GLUT_DOWN, c.at.x, c.at.y); });
    });
  benchmark::Initialize(&argc, argv);
  // the table goes to standard error; standard output, where the item messages go, is silenced
  benchmark::ConsoleReporter table(benchmark::ConsoleReporter::OO_Tabular);
  table.SetOutputStream(&std::cerr);
  table.SetErrorStream(&std::cerr);
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
  benchmark::RunSpecifiedBenchmarks(&table);
  benchmark::Shutdown();
}
