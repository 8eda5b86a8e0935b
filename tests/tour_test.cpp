// The tour as script/run --tour plays it, on the test's X server: to its end, with a picture of every
// step and an animation of the whole route that giflib reads back as the window showed it, in the
// menu's own colours, with the pointer drawn in where the tour moved it; and, where the GL driver is
// the one that made them, the same pictures and animation, pixel for pixel, as the README shows from
// docs/. The tour plays once, for whichever of the tests run; each checks that one run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>

#include "gtest_check.h"
#include "menu_model.h"
#include "animation.h"
#include "scratch.h"
#include "xsession.h"

using namespace testkit;
namespace fs = std::filesystem;

namespace {

// The tour's one run, into a folder of its own.
struct Played {
  Scratch scratch{"menu-tour"};
  std::optional<int> status;   // its wait status; nothing if it did not end
  std::string output, errors;  // its standard output and standard error
  int depth = 0;               // the depth of the display it played on
  bool sway = false;           // whether that was sway's XWayland, whose compositor keeps a covered window
};

// The first pixel, top row first, where two pictures of the same size differ.
std::string first_difference(const Image& want, const Image& got) {
  if (want.width != got.width || want.height != got.height)
    return "it is " + std::to_string(got.width) + " x " + std::to_string(got.height) + ", docs/ has " +
           std::to_string(want.width) + " x " + std::to_string(want.height);
  for (int row = 0; row < want.height; ++row)
    for (int col = 0; col < want.width; ++col)
      if (!(want.at(col, row) == got.at(col, row)))
        return "the first differing pixel is (" + std::to_string(col) + ", " + std::to_string(row) + "): docs/ has " +
               describe(want.at(col, row)) + ", the tour made " + describe(got.at(col, row));
  return "";
}

std::vector<std::string> pictures_in(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".png") out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

bool in_palette(Pixel p) {
  for (Rgb c : {background_gray, pressed_gray, highlight_blue, white, black})
    if (matches(p, c)) return true;
  return false;
}

// The tour played once, before the first of the tests below runs.
class Tour : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    run = std::make_unique<Played>();
    {
      XSession x;
      if (x.ok()) run->depth = DefaultDepth(x.display(), DefaultScreen(x.display()));
      if (x.ok()) run->sway = x.under_sway();
    }
    if (run->scratch.dir.empty()) return;
    Child tour(TOUR_BINARY_PATH, {"--out", run->scratch.dir.string()}, {}, Stdout::pipe);
    run->status = tour.wait_exit(milliseconds(600000));
    run->output = tour.output();
    run->errors = tour.errors();
  }
  static void TearDownTestSuite() { run.reset(); }

  // Whether it played to its end, with status 0.
  static ::testing::AssertionResult played() {
    if (run->scratch.dir.empty()) return ::testing::AssertionFailure() << "no folder for the tour's pictures";
    if (!run->status) return ::testing::AssertionFailure() << "the tour did not end";
    if (!WIFEXITED(*run->status) || WEXITSTATUS(*run->status) != 0) return ::testing::AssertionFailure() << run->errors;
    return ::testing::AssertionSuccess();
  }
  static const fs::path& dir() { return run->scratch.dir; }

  static std::unique_ptr<Played> run;
};
std::unique_ptr<Played> Tour::run;

}  // namespace

TEST_F(Tour, PlaysToTheEndWithItsPicturesAndAnAnimationOfTheRoute) {
  ASSERT_TRUE(played());
  // The program's messages, on every driver and display alike: passed through to the tour's standard
  // output, kept whole beside the pictures, and the ones docs/ keeps (the page's test holds the page's
  // console to that file).
  const std::string docs_console = read_file(fs::path(MENU_SOURCE_DIR) / "docs" / "tour-console.txt");
  ASSERT_FALSE(docs_console.empty()) << "docs/tour-console.txt cannot be read";
  EXPECT_EQ(run->output, docs_console) << "the tour's messages are not docs/tour-console.txt's";
  EXPECT_EQ(read_file(dir() / "tour-console.txt"), run->output) << "tour-console.txt keeps other messages than it passed through";

  std::smatch said;
  const std::string& errors = run->errors;
  ASSERT_TRUE(std::regex_search(errors, said, std::regex(R"(tour: 27 pictures and tour\.gif of (\d+) frames)")))
      << errors;
  const std::size_t frames = std::stoul(said[1]);

  const ReadAnimation movie = read_gif((dir() / "tour.gif").string());
  ASSERT_EQ(movie.error, "");
  ASSERT_EQ(movie.frames.size(), frames);
  EXPECT_TRUE(movie.loops);
  EXPECT_EQ(movie.width, window_size);
  EXPECT_EQ(movie.height, window_size);
  for (std::size_t f = 0; f < movie.frames.size(); ++f) {
    const Image& img = movie.frames[f];
    ASSERT_EQ(img.width, window_size);
    ASSERT_EQ(img.height, window_size);
    int strays = 0;
    for (int row = 0; row < img.height; ++row)
      for (int col = 0; col < img.width; ++col)
        if (!in_palette(img.at(col, row))) ++strays;
    EXPECT_EQ(strays, 0) << "frame " << f << " has colours the menu and the pointer do not";
  }

  const Image start = read_png((dir() / "00-start.png").string());
  ASSERT_FALSE(start.empty());
  EXPECT_TRUE(movie.frames.front() == start) << "the first frame is not the window's first picture";

  // After "press the background" the pointer rests at (400, 400) on the background: the frame of that
  // step is the step's picture with the arrow drawn there, and the picture has no arrow.
  const Image pressed = read_png((dir() / "06-press-the-background.png").string());
  ASSERT_FALSE(pressed.empty());
  const PixelPos tip{400, 400};
  const Image expected = with_pointer(pressed, tip);
  ASSERT_FALSE(expected == pressed);
  const bool shown =
      std::any_of(movie.frames.begin(), movie.frames.end(), [&](const Image& f) { return f == expected; });
  EXPECT_TRUE(shown) << "no frame shows the step's picture with the pointer at (400, 400)";
  for (std::size_t dy = 0; dy < pointer_arrow.size(); ++dy)
    for (std::size_t dx = 0; dx < pointer_arrow[dy].size(); ++dx) {
      if (pointer_arrow[dy][dx] == '.') continue;
      const Pixel under = pressed.at(tip.col + static_cast<int>(dx), tip.row + static_cast<int>(dy));
      EXPECT_TRUE(matches(under, background_gray)) << "the step's picture holds something under the arrow";
      const Pixel drawn = expected.at(tip.col + static_cast<int>(dx), tip.row + static_cast<int>(dy));
      EXPECT_TRUE(matches(drawn, pointer_arrow[dy][dx] == 'B' ? black : white));
    }
}

// docs/ holds what `script/run --tour --out docs` made on Mesa's llvmpipe, on a display of 24 bits;
// the README shows it. The tour makes the same pictures, pixel for pixel, on every run there. Another
// driver may put the strokes on the boundary between two columns on the other side (softpipe does),
// and a display of another depth reads the colours otherwise, so there the pictures are not the same by
// design, and the test says so and skips.
TEST_F(Tour, MakesThePicturesAndTheAnimationInDocs) {
  const fs::path docs = fs::path(MENU_SOURCE_DIR) / "docs";
  ASSERT_TRUE(fs::is_directory(docs)) << docs;
  // docs/ was read from a display of 24 bits: one of other bits a channel reads every colour a step away
  if (run->depth != 24)
    GTEST_SKIP() << "docs/ was made on a display of depth 24, and this one has depth " << run->depth;
  ASSERT_FALSE(run->scratch.dir.empty()) << "no folder for the tour's pictures";
  ASSERT_TRUE(run->status) << "the tour did not end";
  const std::string& errors = run->errors;
  std::smatch drawn;
  ASSERT_TRUE(std::regex_search(errors, drawn, std::regex("tour: drawn by ([^\n]*)"))) << errors;
  if (drawn[1].str().rfind("llvmpipe", 0) != 0)
    GTEST_SKIP() << "docs/ was made on llvmpipe, and these pictures were drawn by " << drawn[1]
                 << ", which may put the strokes on the boundary between two columns on the other side";

  // The tour holds every step to the model: where it stopped, the program is wrong and docs/ is not to
  // be made again; where it played to its end, the window was the model's at every step, and a picture
  // unlike docs/'s means docs/ is stale.
  std::smatch stop;
  const bool stopped = std::regex_search(errors, stop, std::regex("tour: stopped at step [^,]*, ([^:]*): (?:[^\n]|\n  )*"));
  const std::string stopped_at = stopped ? stop[1].str() : "";
  if (stopped)
    ADD_FAILURE() << "the tour stopped at " << stopped_at
                  << ", where the window, the message or the way there is not what the model says: the program or "
                     "the tour is wrong there, not docs/, which stays as it is:\n"
                  << stop[0];
  if (!stopped) {
    ASSERT_TRUE(played());
  }

  const std::vector<std::string> names = pictures_in(docs);
  ASSERT_FALSE(names.empty());
  if (!stopped) {
    EXPECT_EQ(pictures_in(dir()), names) << "the tour's pictures are not the ones in docs/";
  }
  // Under sway the cover is another window laid over the main one and taken away (sway minimises
  // nothing), and its compositor keeps the picture, where docs/ shows the bar alone: the tour holds
  // that picture to the one before the cover, and this test holds the pictures after it to docs/.
  const auto covered = std::find_if(names.begin(), names.end(), [](const std::string& n) {
    return n.find("-covered-and-uncovered") != std::string::npos;
  });
  ASSERT_TRUE(covered != names.end()) << "docs/ has no picture of the cover";
  for (const std::string& name : names) {
    if (run->sway && name == *covered) continue;
    const Image want = read_png((docs / name).string());
    ASSERT_FALSE(want.empty()) << "docs/" << name << " cannot be read";
    if (!fs::exists(dir() / name)) continue;  // named above
    const Image got = read_png((dir() / name).string());
    const std::string diff = first_difference(want, got);
    if (diff.empty()) continue;
    if (name == stopped_at)
      ADD_FAILURE() << name << " is not the picture in docs/: " << diff
                    << "; and the tour stopped at this step, where the program or the way there is not what the model says";
    else if (!stopped)
      ADD_FAILURE() << name << " is not the picture in docs/: " << diff
                    << "; the window is what the model paints at this step, so docs/ is stale: make it again with "
                       "script/run --tour --out docs";
    else
      ADD_FAILURE() << name << " is not the picture in docs/: " << diff
                    << "; the window was what the model paints at this step, before the tour stopped at "
                    << stopped_at;
  }
  if (stopped) return;  // the animation is the tour's up to where it stopped

  const ReadAnimation want = read_gif((docs / "tour.gif").string());
  const ReadAnimation got = read_gif((dir() / "tour.gif").string());
  ASSERT_EQ(want.error, "") << "docs/tour.gif";
  ASSERT_EQ(got.error, "");
  EXPECT_EQ(got.frames.size(), want.frames.size()) << "tour.gif has another number of frames than docs/tour.gif";
  EXPECT_EQ(got.delays, want.delays) << "tour.gif shows its frames for other times than docs/tour.gif";
  EXPECT_EQ(got.loops, want.loops);
  for (std::size_t f = 0; f < std::min(want.frames.size(), got.frames.size()); ++f) {
    const std::string diff = first_difference(want.frames[f], got.frames[f]);
    // under sway, from the cover on, the frames keep the dropdown where docs/ shows the bar alone
    if (!diff.empty() && run->sway && first_difference(read_png((docs / *covered).string()), want.frames[f]).empty()) {
      std::cerr << "tour.gif is held to docs/tour.gif up to the cover, frame " << f << ", as sway keeps the picture\n";
      break;
    }
    if (!diff.empty()) {
      ADD_FAILURE() << "frame " << f << " of tour.gif is not the one in docs/tour.gif: " << diff
                    << "; the window was what the model paints at every step, so docs/ is stale: make it again "
                       "with script/run --tour --out docs";
      break;  // the frames after it differ in the same place
    }
  }
}
