// The tour: starts the real program on the X server in DISPLAY, plays the everyday path through the
// File menu, a visit to the Edit menu and a route past what stays painted on purpose, with real
// pointer events; keeps a PNG of the window after every step and an animation of the whole route,
// tour.gif, in which the pointer travels from step to step in small real moves; passes the program's
// messages through to the console, keeps them whole in tour-console.txt, and ends it through EXIT.
//   tour [--out DIR]      (default DIR: tour)
//   tour --steps          prints the steps it plays as JSON, and plays nothing
#include "animation.h"
#include "json.h"
#include "program.h"
#include "scenario.h"
#include "start.h"
#include "strokes.h"

#include <GL/freeglut.h>

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

using namespace testkit;
using namespace oracle;

static std::string picture_name(int n, const std::string& step) {
  std::string
      slug;  // lower case, each run of other characters one dash: "onto FILE: SAVE stays" -> onto-file-save-stays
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

// Every step of the tour, in the order it plays them.
static std::vector<Step> tour_steps() {
  std::vector<Step> steps = typical_sequence();
  for (auto more : {edit_visit(), leftover_steps(), exit_steps()}) steps.insert(steps.end(), more.begin(), more.end());
  return steps;
}

// The pointer's way from where it is (`at`, nothing where it is not known) to a step's place, in moves of
// a few pixels along the legs of its route inside the open menus (scenario.h), each a real motion the
// program answers; after a step's own waypoints, the step's own motion brings it onto its place. `at`
// becomes the step's place.
static std::vector<PixelPos> way_to(std::optional<PixelPos>& at, const Step& step) {
  const int stride = 12;
  std::vector<PixelPos> moves;
  auto walk_to = [&](PixelPos to) {
    if (at) {
      const int n = std::max(std::abs(to.col - at->col), std::abs(to.row - at->row)) / stride;
      for (int k = 1; k < n; ++k)
        moves.push_back({at->col + (to.col - at->col) * k / n, at->row + (to.row - at->row) * k / n});
    }
    at = to;
  };
  for (const PixelPos& to : step.via) walk_to(to);
  if (step.via.empty()) {
    const PixelPos to{step.x, step.y};
    const std::vector<PixelPos> legs = at ? route(*at, to) : std::vector<PixelPos>{to};
    for (std::size_t k = 0; k < legs.size(); ++k) {
      walk_to(legs[k]);
      if (k + 1 < legs.size()) moves.push_back(legs[k]);  // the corner itself, a motion of its own
    }
  } else
    at = PixelPos{step.x, step.y};  // the step's own motion gets it there
  return moves;
}

/* the steps as JSON */

// What the tour plays, for another player of it (the page's test): every step with its act, its place,
// the message it must bring, the name of its picture and the motions on its way there, from a pointer
// that starts outside the window.
static void print_steps() {
  const char* acts[] = {"move", "press", "cover"};
  int n = 0;
  std::cout << "{\"start\": " << json_string(picture_name(n++, "start")) << ", \"steps\": [\n";
  std::optional<PixelPos> at;
  const auto steps = tour_steps();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    std::cout << "  {\"name\": " << json_string(s.name) << ", \"act\": \"" << acts[static_cast<int>(s.act)]
              << "\", \"x\": " << s.x << ", \"y\": " << s.y << ", \"message\": " << json_string(s.message)
              << ", \"picture\": " << (s.seen ? json_string(picture_name(n++, s.name)) : "null") << ", \"way\": [";
    const auto moves = way_to(at, s);
    for (std::size_t m = 0; m < moves.size(); ++m)
      std::cout << (m ? ", " : "") << "[" << moves[m].col << ", " << moves[m].row << "]";
    std::cout << "]}" << (i + 1 < steps.size() ? "," : "") << "\n";
  }
  std::cout << "]}\n";
}

int main(int argc, char** argv) {
  std::string out = "tour";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else if (std::strcmp(argv[i], "--steps") == 0) {
      print_steps();
      return 0;
    } else {
      std::cerr << "usage: tour [--out DIR | --steps]\n";
      return 2;
    }
  }
  const milliseconds patience{10000};
  XSession x;
  if (!x.ok()) {
    std::cerr << "tour: no X server with the XTEST extension at DISPLAY\n";
    return 1;
  }
  // where this GL driver puts the menu's strokes, which every step checks: a window of its own for a
  // moment, closed before the program starts
  glutInit(&argc, argv);
  if (const auto measured = measure_strokes_in_own_window(std::chrono::milliseconds(60000)); !measured) {
    std::cerr << "tour: " << measured.message() << "\n";
    return 1;
  }
  std::cerr << "tour: drawn by " << measured_renderer() << "\n";
  std::error_code made;
  std::filesystem::create_directories(out, made);
  if (made) {
    std::cerr << "tour: cannot make " << out << ": " << made.message() << "\n";
    return 1;
  }

  // The pointer off the window before it maps, wherever the user or a program before left it: the
  // animation starts from the window's own first picture, and the pointer comes onto the first step
  // from outside.
  Started started = start_and_find(x, {menu_binary()}, "Menu",
                                    {main_window_x, main_window_y, window_size, window_size}, patience, "tour");
  if (!started) {
    std::cerr << "tour: " << started.failure << "\n";
    return 1;
  }
  Child& menu = *started.program;
  const Window w = started.window;
  if (const auto over = x.pointer(w))
    std::cerr << "tour: the window opened under the pointer, at (" << over->col << ", " << over->row
              << ") of it; the animation starts with the pointer there\n";
  int failures = 0, n = 0;
  auto keep = [&](const Image& img, const std::string& name) {
    const std::string path = out + "/" + picture_name(n++, name);
    if (!write_png(img, path)) {
      std::cerr << "tour: cannot write " << path << "\n";
      ++failures;
    }
  };
  Animation movie;
  auto frame = [&](const Image& img, int centiseconds) {
    if (!img.empty() && !movie.add(img, x.pointer(w), centiseconds)) {
      std::cerr << "tour: frame " << movie.frames() << " does not fit the animation\n";
      ++failures;
    }
  };
  Image first;
  if (const auto r = wait_first_frame(x, w, patience, &first); !r) {
    std::cerr << "tour: the first frame:" << r.message() << "\n";
    ++failures;
  }
  keep(first, "start");
  frame(first, 100);

  // The window has settled on a motion once its picture has stayed the same for a spell: 30 ms where
  // the program answers a motion in a millisecond or two, and twice the longest it has taken to answer a
  // step so far (or, before the first, to read the window's picture once) where the processor is slow
  // or emulated, since a shorter spell could end before the program has begun to repaint.
  auto took = [](Clock::time_point since) { return std::chrono::duration_cast<milliseconds>(Clock::now() - since); };
  milliseconds spell{30};
  auto settle_at_least = [&](milliseconds answer) { spell = std::min(std::max(spell, 2 * answer), milliseconds(1000)); };
  {
    const auto t0 = Clock::now();
    x.image(w);
    settle_at_least(took(t0));
  }

  // On the way to each step, a frame once the window has settled on each motion; the model sees each
  // motion too, and every step's picture is held to it.
  Session session(x, menu, w);
  std::optional<PixelPos> at = x.pointer(w);
  auto travel = [&](const Step& step) {
    for (const PixelPos& p : way_to(at, step)) {
      session.move(p);
      frame(x.wait_still(w, spell, patience), 4);
    }
  };

  // A step whose window or message is not the model's stops the tour there: every later step starts
  // from a screen the model does not have, and would only wait out its patience.
  const std::vector<Step> steps = tour_steps();
  std::size_t shown = 0;
  bool stopped = false;
  for (std::size_t k = 0; k < steps.size() && !stopped; ++k) {
    const Step& step = steps[k];
    travel(step);
    const auto t0 = Clock::now();
    const auto r = session.act(step, patience);  // the way there, its way points included, is travelled
    settle_at_least(took(t0));
    std::cout << menu.output().substr(shown) << std::flush;  // the program's messages, as they came
    shown = menu.output().size();
    if (!r) {
      std::cerr << "tour: stopped at step " << k + 1 << " of " << steps.size() << ", "
                << (step.seen ? picture_name(n, step.name) : std::string("after the last picture"))
                << ": " << r.message() << "\n";
      ++failures;
      stopped = true;
    }
    if (step.seen) {
      keep(session.last(), step.name);
      frame(session.last(), step.act == Act::press ? 90 : 60);  // a press: the pointer rests a moment
    }
  }
  if (!stopped) {
    const auto status = menu.wait_exit(patience);
    std::cout << menu.output().substr(shown) << std::flush;
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
      std::cerr << "tour: the program did not end with status 0 after EXIT\n";
      ++failures;
    }
  }
  if (std::ofstream console(out + "/tour-console.txt", std::ios::binary); !(console << menu.output() << std::flush)) {
    std::cerr << "tour: cannot write " << out << "/tour-console.txt\n";
    ++failures;
  }
  std::string error;
  if (!movie.write(out + "/tour.gif", error)) {
    std::cerr << "tour: cannot write " << out << "/tour.gif: " << error << "\n";
    ++failures;
  }
  std::cerr << "tour: " << n << " pictures and tour.gif of " << movie.frames() << " frames in " << out << "/"
            << " (the window taken to have settled after " << spell.count() << " ms still)"
            << (failures ? ", with failures above" : "") << "\n";
  return failures == 0 ? 0 : 1;
}
