// The program through the X server, beside the floor program: start-up (exec to first painted frame,
// peak resident memory), latency of one real motion until the one pixel it changes shows it, and
// throughput of a flood of motions with the CPU time each costs the program and the X server
// (XSERVER_PID).
#include "items.h"
#include "menu_model.h"
#include "program.h"
#include "xsession.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace testkit;
using namespace oracle;

namespace {

const milliseconds patience{20000};

double cpu_seconds(pid_t pid) {  // utime + stime from /proc/PID/stat
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream rest(s.substr(s.rfind(')') + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Figures {
  double startup_ms = 0, peak_mib = 0, median_ms = 0, p90_ms = 0, events_per_s = 0, cpu_us = 0, server_cpu_us = 0;
};

Figures measure(XSession& x, const std::string& binary, pid_t server) {
  Figures f;
  const auto others = x.windows_titled("Menu");
  const auto t0 = Clock::now();
  Child child(binary, {});
  const Window w = x.wait_window("Menu", patience, others);
  // first painted frame: the window reads as background gray in its middle
  x.wait_image(w, [](const Image& i) { return matches(i.at(i.width / 2, i.height / 2), background_gray); }, patience);
  f.startup_ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  f.peak_mib = child.peak_resident_kib() / 1024.0;

  // latency: one motion at a time, alternating between FILE and EDIT; both programs paint the File
  // header blue, then white, then blue again, so one pixel of it tells when a motion has been answered
  std::vector<double> lat;
  x.wait_still(w, milliseconds(100), patience);
  const int col = file_bar.at.x, row = file_bar.box.r0 + 5;  // in the File header, off its label
  for (int i = 0; i < 200; ++i) {
    const Rgb want = i % 2 ? white : highlight_blue;
    const auto s = Clock::now();
    x.move(w, i % 2 ? edit_bar.at.x : file_bar.at.x, file_bar.at.y);
    for (auto p = x.pixel(w, col, row); !(p && matches(*p, want)); p = x.pixel(w, col, row)) {
      if (Clock::now() - s > patience) {
        std::fprintf(stderr, "pointer_bench: motion %d was never answered\n", i);
        std::exit(1);
      }
    }
    lat.push_back(std::chrono::duration<double, std::milli>(Clock::now() - s).count());
  }
  std::sort(lat.begin(), lat.end());
  f.median_ms = lat[lat.size() / 2];
  f.p90_ms = lat[lat.size() * 9 / 10];

  // throughput: a flood of motions, timed until the window has settled after the last one
  const int n = 3000;
  const double c0 = cpu_seconds(child.pid()), s0 = server > 0 ? cpu_seconds(server) : 0;
  const auto t1 = Clock::now();
  for (int i = 0; i < n; ++i) x.move(w, i % 2 ? edit_bar.at.x : file_bar.at.x, file_bar.at.y + i % 20);
  x.sync();
  x.wait_still(w, milliseconds(50), patience);
  const double secs = std::chrono::duration<double>(Clock::now() - t1).count() - 0.05;
  f.events_per_s = n / secs;
  f.cpu_us = (cpu_seconds(child.pid()) - c0) * 1e6 / n;
  f.server_cpu_us = server > 0 ? (cpu_seconds(server) - s0) * 1e6 / n : 0;
  return f;
}

}  // namespace

int main() {
  XSession x;
  if (!x.ok()) {
    std::fprintf(stderr, "pointer_bench: no X server with XTEST at DISPLAY\n");
    return 1;
  }
  const char* server_env = std::getenv("XSERVER_PID");
  const pid_t server = server_env != nullptr ? static_cast<pid_t>(std::atoi(server_env)) : 0;
  const Figures floor = measure(x, FLOOR_BINARY_PATH, server);
  const Figures menu = measure(x, menu_binary(), server);
  auto row = [](const char* name, double m, double f, const char* unit) {
    std::printf("%-28s %10.2f %10.2f %8.2f  %s\n", name, m, f, f > 0 ? m / f : 0.0, unit);
  };
  std::printf("%-28s %10s %10s %8s\n", "through the X server", "menu", "floor", "ratio");
  row("start-up to first frame", menu.startup_ms, floor.startup_ms, "ms");
  row("peak resident memory", menu.peak_mib, floor.peak_mib, "MiB");
  row("motion latency, median", menu.median_ms, floor.median_ms, "ms");
  row("motion latency, 90th pct", menu.p90_ms, floor.p90_ms, "ms");
  row("flood throughput", menu.events_per_s, floor.events_per_s, "motions/s");
  row("program CPU per motion", menu.cpu_us, floor.cpu_us, "us");
  if (server > 0) row("X server CPU per motion", menu.server_cpu_us, floor.server_cpu_us, "us");
}
