// The tour as script/run --tour plays it, on the test's X server: to its end, with a picture of every
// step and an animation of the whole route that giflib reads back as the window showed it, in the
// menu's own colours, with the pointer drawn in where the tour moved it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "animation.h"
#include "scratch.h"
#include "xsession.h"

using namespace testkit;
namespace fs = std::filesystem;

namespace {

bool in_palette(Pixel p) {
  for (Rgb c : {background_gray, pressed_gray, highlight_blue, white, black})
    if (matches(p, c)) return true;
  return false;
}

}  // namespace

TEST(Tour, PlaysToTheEndWithItsPicturesAndAnAnimationOfTheRoute) {
  Scratch scratch("menu-tour");
  ASSERT_FALSE(scratch.dir.empty());
  Child tour(TOUR_BINARY_PATH, {"--out", scratch.dir.string()}, {}, Stdout::pipe);
  const auto status = tour.wait_exit(milliseconds(600000));
  ASSERT_TRUE(status) << "the tour did not end";
  ASSERT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << tour.errors();
  EXPECT_NE(tour.output().find("\nNew -> Project\n"), std::string::npos) << "the program's messages pass through";

  std::smatch said;
  const std::string errors = tour.errors();
  ASSERT_TRUE(std::regex_search(errors, said, std::regex(R"(tour: 27 pictures and tour\.gif of (\d+) frames)")))
      << errors;
  const std::size_t frames = std::stoul(said[1]);

  const ReadAnimation movie = read_gif((scratch.dir / "tour.gif").string());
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

  const Image start = read_png((scratch.dir / "00-start.png").string());
  ASSERT_FALSE(start.empty());
  EXPECT_TRUE(movie.frames.front() == start) << "the first frame is not the window's first picture";

  // After "press the background" the pointer rests at (400, 400) on the background: the frame of that
  // step is the step's picture with the arrow drawn there, and the picture has no arrow.
  const Image pressed = read_png((scratch.dir / "06-press-the-background.png").string());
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
