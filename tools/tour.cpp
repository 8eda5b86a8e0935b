// The tour: starts the real program on the X server in DISPLAY, plays the everyday path through the
// File menu, a visit to the Edit menu and a route past what stays painted on purpose, with real
// pointer events; keeps a PNG of the window after every step, passes the program's messages through
// to the console and ends it through EXIT.
//   tour [--out DIR]      (default DIR: tour)
#include "scenario.h"

#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

using namespace testkit;

static std::string picture_name(int n, const std::string& step) {
  std::string slug;  // lower case, each run of other characters one dash: "onto FILE: SAVE stays" -> onto-file-save-stays
  for (char c : step) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      slug += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!slug.empty() && slug.back() != '-') {
      slug += '-';
    }
  }
  if (!slug.empty() && slug.back() == '-') slug.pop_back();
  char number[8];
  std::snprintf(number, sizeof number, "%02d-", n);
  return number + slug + ".png";
}

int main(int argc, char** argv) {
  std::string out = "tour";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else {
      std::cerr << "usage: tour [--out DIR]\n";
      return 2;
    }
  }
  const milliseconds patience{10000};
  XSession x;
  if (!x.ok()) {
    std::cerr << "tour: no X server with the XTEST extension at DISPLAY\n";
    return 1;
  }
  std::error_code made;
  std::filesystem::create_directories(out, made);
  if (made) {
    std::cerr << "tour: cannot make " << out << ": " << made.message() << "\n";
    return 1;
  }

  const auto others = x.windows_titled("Menu");
  Child menu(menu_binary(), {});
  const Window w = x.wait_window("Menu", patience, others);
  if (w == 0) {
    std::cerr << "tour: the program opened no window; it said: " << menu.errors() << "\n";
    return 1;
  }
  int failures = 0, n = 0;
  auto keep = [&](const Image& img, const std::string& name) {
    const std::string path = out + "/" + picture_name(n++, name);
    if (!write_png(img, path)) {
      std::cerr << "tour: cannot write " << path << "\n";
      ++failures;
    }
  };
  Image first;
  if (!wait_view(x, w, bar_only, patience, &first)) ++failures;
  keep(first, "start");

  std::vector<Step> steps = typical_sequence();
  for (auto more : {edit_visit(), leftover_steps(), exit_steps()}) steps.insert(steps.end(), more.begin(), more.end());
  Session session(x, menu, w);
  std::size_t shown = 0;
  for (const Step& step : steps) {
    const auto r = session.play(step, patience);
    std::cout << menu.output().substr(shown) << std::flush;  // the program's messages, as they came
    shown = menu.output().size();
    if (!r) {
      std::cerr << "tour: " << r.message() << "\n";
      ++failures;
    }
    if (step.shows) keep(session.last(), step.name);
  }
  const auto status = menu.wait_exit(patience);
  std::cout << menu.output().substr(shown) << std::flush;
  if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
    std::cerr << "tour: the program did not end with status 0 after EXIT\n";
    ++failures;
  }
  std::cerr << "tour: " << n << " pictures in " << out << "/" << (failures ? ", with failures above" : "") << "\n";
  return failures == 0 ? 0 : 1;
}
