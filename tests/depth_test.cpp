// The kit reads a window back right at every depth a display may have: on a server of its own at 16,
// 24 and 30 bits, a window painted in colours the server itself allocates reads back as those colours,
// each channel within one step of the bits the display has, and no nearer to a colour a few steps away
// than that; and its pictures, kept as the tour keeps them (PNG, GIF), are still held to those bits
// when read back.
#include <gtest/gtest.h>

#include "gtest_check.h"
#include "animation.h"
#include "probe.h"
#include "scratch.h"
#include "xserver.h"
#include "xsession.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace testkit;

namespace {

struct Depth {
  int depth;
  ChannelBits bits;  // of the server's TrueColor visual at that depth
  double apart;      // a shift of a channel, as a fraction, that is beyond one step at that depth
};

const Depth depths[] = {
    {16, {5, 6, 5}, 3.0 / 31},  // red and blue in 5 bits, green in 6
    {24, {8, 8, 8}, 3.0 / 255},
    {30, {10, 10, 10}, 3.0 / 255},  // finer than the picture's 8-bit levels
};

struct Swatch {
  const char* name;
  Colour colour;
};

void PrintTo(const Depth& d, std::ostream* os) { *os << d.depth << " bits"; }

class DepthTest : public ::testing::TestWithParam<Depth> {};

// A window on the server, filled from left to right with one 10-pixel stripe per colour, each the
// pixel the server allocates for it.
Window paint_stripes(Display* dpy, const std::vector<Colour>& colours) {
  const int screen = DefaultScreen(dpy);
  const Window w =
      XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, static_cast<unsigned>(10 * colours.size()), 10, 0, 0, 0);
  XMapWindow(dpy, w);
  XSync(dpy, False);  // no window manager: mapped once the server has the request
  const GC gc = XCreateGC(dpy, w, 0, nullptr);
  for (std::size_t i = 0; i < colours.size(); ++i) {
    XColor c{};
    c.red = static_cast<unsigned short>(colours[i].r * 65535 + 0.5);
    c.green = static_cast<unsigned short>(colours[i].g * 65535 + 0.5);
    c.blue = static_cast<unsigned short>(colours[i].b * 65535 + 0.5);
    c.flags = DoRed | DoGreen | DoBlue;
    XAllocColor(dpy, DefaultColormap(dpy, screen), &c);
    XSetForeground(dpy, gc, c.pixel);
    XFillRectangle(dpy, w, gc, static_cast<int>(10 * i), 0, 10, 10);
  }
  XFreeGC(dpy, gc);
  XSync(dpy, False);
  return w;
}

TEST_P(DepthTest, WindowReadsBackInItsColoursWithinOneStepOfTheDisplaysBits) {
  const Depth& d = GetParam();
  XServer server(false, d.depth);
  ASSERT_TRUE(server.ok()) << server.error();
  XSession x(server.name().c_str());
  ASSERT_TRUE(x.ok()) << "cannot connect to " << server.name();
  const Swatch swatches[] = {
      {"white", {1, 1, 1}},
      {"black", {0, 0, 0}},
      {"red", {1, 0, 0}},
      {"green", {0, 1, 0}},
      {"blue", {0, 0, 1}},
      {"gray 0.3", {0.3f, 0.3f, 0.3f}},
      {"gray 0.7", {0.7f, 0.7f, 0.7f}},
      {"blue 0.3 0.3 0.7", {0.3f, 0.3f, 0.7f}},
  };
  // the same colours a few steps darker: each must not pass for its own colour
  std::vector<Colour> colours;
  for (const Swatch& s : swatches) colours.push_back(s.colour);
  for (const Swatch& s : swatches)
    colours.push_back({std::max(0.0f, s.colour.r - static_cast<float>(d.apart)),
                       std::max(0.0f, s.colour.g - static_cast<float>(d.apart)),
                       std::max(0.0f, s.colour.b - static_cast<float>(d.apart))});
  const Window w = paint_stripes(x.display(), colours);

  const Image img = x.image(w);
  ASSERT_EQ(img.width, static_cast<int>(10 * colours.size()));
  EXPECT_TRUE(img.bits == d.bits) << "bits a channel read: " << img.bits.r << ' ' << img.bits.g << ' ' << img.bits.b;
  const std::size_t n = std::size(swatches);
  for (std::size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(swatches[i].name);
    const Colour c = swatches[i].colour;
    const Pixel got = img.at(static_cast<int>(10 * i + 5), 5);
    EXPECT_TRUE(matches(got, c)) << "expected " << describe(c) << ", observed " << describe(got);
    const auto one = x.pixel(w, static_cast<int>(10 * i + 5), 5);
    ASSERT_TRUE(one.has_value());
    EXPECT_TRUE(*one == got && one->bits == d.bits) << "one pixel read alone: " << describe(*one);
    // full and empty channels are exact at any depth
    for (auto [level, want] : {std::pair{got.r, c.r}, {got.g, c.g}, {got.b, c.b}}) {
      if (want == 0.0f || want == 1.0f) {
        EXPECT_EQ(level, want == 1.0f ? 255 : 0) << describe(got);
      }
    }
    const Pixel darker = img.at(static_cast<int>(10 * (n + i) + 5), 5);
    if (c.r + c.g + c.b > 0) {  // black cannot be darker
      EXPECT_FALSE(matches(darker, c)) << describe(darker) << " passes for " << describe(c);
    }
  }
}

TEST_P(DepthTest, PicturesKeptAsFilesKeepTheBitsTheyWereReadAt) {
  const Depth& d = GetParam();
  XServer server(false, d.depth);
  ASSERT_TRUE(server.ok()) << server.error();
  XSession x(server.name().c_str());
  ASSERT_TRUE(x.ok()) << "cannot connect to " << server.name();
  const Colour gray = {0.3f, 0.3f, 0.3f};
  const Window w = paint_stripes(x.display(), {gray, {0.7f, 0.7f, 0.7f}, {0.3f, 0.3f, 0.7f}});
  const Image img = x.image(w);
  ASSERT_FALSE(img.empty());
  Scratch scratch("menu-depth");
  ASSERT_FALSE(scratch.dir.empty());
  // a file's 8-bit channels can say fewer bits, not more; a GIF says one number for all three, the fewest
  const ChannelBits in_png{std::min(d.bits.r, 8), std::min(d.bits.g, 8), std::min(d.bits.b, 8)};
  const int fewest = std::min({in_png.r, in_png.g, in_png.b});

  const std::string png = (scratch.dir / "picture.png").string();
  ASSERT_TRUE(write_png(img, png));
  const Image from_png = read_png(png);
  EXPECT_TRUE(from_png == img) << "the PNG holds other pixels";
  EXPECT_TRUE(from_png.bits == in_png) << "the PNG says " << from_png.bits.r << ' ' << from_png.bits.g << ' '
                                       << from_png.bits.b << " bits a channel";
  EXPECT_TRUE(matches(from_png.at(5, 5), gray)) << describe(from_png.at(5, 5));

  Animation movie;
  ASSERT_TRUE(movie.add(img, std::nullopt, 10));
  std::string error;
  const std::string gif = (scratch.dir / "movie.gif").string();
  ASSERT_TRUE(movie.write(gif, error)) << error;
  const ReadAnimation from_gif = read_gif(gif);
  ASSERT_EQ(from_gif.error, "");
  ASSERT_EQ(from_gif.frames.size(), 1u);
  EXPECT_TRUE(from_gif.frames[0] == img) << "the GIF holds other pixels";
  EXPECT_TRUE(from_gif.frames[0].bits == (ChannelBits{fewest, fewest, fewest}))
      << "the GIF says " << from_gif.frames[0].bits.r << " bits a channel";
  EXPECT_TRUE(matches(from_gif.frames[0].at(5, 5), gray)) << describe(from_gif.frames[0].at(5, 5));
}

INSTANTIATE_TEST_SUITE_P(Depths, DepthTest, ::testing::ValuesIn(depths), [](const ::testing::TestParamInfo<Depth>& i) {
  return std::to_string(i.param.depth) + "Bits";
});

}  // namespace
