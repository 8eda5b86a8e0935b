// Probes of a window's picture, for the tests, the tour and the benchmarks. A picture comes either from
// the GL front buffer or from the X server's copy of a window; both arrive as an Image with its top row
// first, and every probe takes world coordinates, so a probe reads like the layout it checks.
#pragma once

#include "check.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace testkit {

// The world the windows the kit reads show: units from -half to half both ways, x rightwards and y
// upwards, one a pixel in a window of `pixels()` a side (what glOrtho(-half, half, -half, half) shows
// there). The program that reads them gives it once (use_world), before its first probe.
struct World {
  int half;
  int pixels() const { return 2 * half; }
};
// Returns true, so that a constant of the caller's can be initialized with it.
bool use_world(World w);
// The world given; ends the program with a message if none was.
const World& world();

/* world geometry, in integer units */
struct Colour {  // a fill triple as glColor3f takes it
  float r, g, b;
  Colour(float red, float green, float blue) : r(red), g(green), b(blue) {}
  // from any other triple of floats r, g, b, such as a program's own colour type
  template <class C, class = decltype(float{std::declval<const C&>().r} + float{std::declval<const C&>().b})>
  Colour(const C& c) : Colour(c.r, c.g, c.b) {}  // NOLINT: a colour is a colour
};
struct Area {  // left .. right, bottom .. top
  int x0, x1, y0, y1;
  constexpr Area(int left, int right, int bottom, int top) : x0(left), x1(right), y0(bottom), y1(top) {}
  // from any other rectangle of ints x0, x1, y0, y1, such as a program's own
  template <class R, class = decltype(int{std::declval<const R&>().x0} + int{std::declval<const R&>().y1})>
  constexpr Area(const R& r) : Area(r.x0, r.x1, r.y0, r.y1) {}  // NOLINT: a rectangle is a rectangle
};
struct Line {  // one GL_LINES stroke, drawn from (x0, y0) to (x1, y1)
  int x0, y0, x1, y1;
  constexpr Line(int from_x, int from_y, int to_x, int to_y) : x0(from_x), y0(from_y), x1(to_x), y1(to_y) {}
  // from any other segment of ints x0, y0, x1, y1, such as a program's own
  template <class S, class = decltype(int{std::declval<const S&>().x0} + int{std::declval<const S&>().y1})>
  constexpr Line(const S& s) : Line(s.x0, s.y0, s.x1, s.y1) {}  // NOLINT: a segment is a segment
};

// How many bits each channel had where a picture was read: 8 8 8 on a 24-bit display, 5 6 5 on a
// 16-bit one, 10 10 10 on a 30-bit one. Whatever they were, the picture holds 8-bit levels.
struct ChannelBits {
  int r = 8, g = 8, b = 8;
  bool operator==(const ChannelBits& o) const { return r == o.r && g == o.g && b == o.b; }
};

struct Pixel {
  int r, g, b;
  ChannelBits bits{};  // of the picture it was read from: how near a colour it can come
  bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b; }
};

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel, top row first
  ChannelBits bits{};

  Pixel at(int col, int row) const;
  bool empty() const { return width == 0 || height == 0; }
  bool operator==(const Image& o) const { return width == o.width && height == o.height && rgb == o.rgb; }
};

// The pixel that shows the world unit square with lower-left corner (wx, wy), scaled to the picture's
// size: column wx + half and row half - 1 - wy (top row first) in a picture of the world's pixels.
struct PixelPos {
  int col, row;
};
PixelPos pixel_of(const Image& img, int wx, int wy);

// A colour drawn lands on a channel's nearest step or the one beside it, so a pixel matches a colour
// within one step of its channel, in 8-bit levels: 1 at 8 bits (0.3 reads as 76 or 77), about 8 at 5
// bits, 4 at 6 bits; never less than the one level a picture's 8-bit channel can tell apart.
double channel_tolerance(int bits);
bool matches(Pixel p, Colour c);
std::string describe(Colour c);  // "77 77 77 +-1 step"
std::string describe(Pixel p);   // "74 74 74", and its bits a channel where they were not 8 each

// The rectangle is filled with c: every pixel of it, but those on its edges, where strokes lie, and
// those of the areas in `except` (a label's box, which probe_label judges).
Check probe_rect(const Image& img, const std::string& name, const Area& r, Colour c,
                 const std::vector<Area>& except = {});

// A label is drawn in black on the fill: the box where its ink lies holds enough black pixels and
// nothing but black and the fill. `what` names it in a failure.
Check probe_label(const Image& img, const std::string& what, const Area& box, Colour fill);

// No label: not a black pixel in the box where one would lie.
Check probe_no_label(const Image& img, const std::string& what, const Area& box);

// Collects every mismatch so that a failing probe reports all bad samples at once, in one format.
class Report {
 public:
  void mismatch(const std::string& what, PixelPos p, const std::string& expected, Pixel observed);
  void fail(const std::string& line);
  Check result() const;

 private:
  int count_ = 0;
  std::ostringstream text_;
};

// Writes the picture as a PNG, with the bits a channel it was read at where they were fewer than 8;
// false if it could not.
bool write_png(const Image& img, const std::string& path);
// Reads a PNG of any colour type as 8-bit RGB, with the bits a channel it says it was read at; an
// empty picture if it cannot be read.
Image read_png(const std::string& path);

}  // namespace testkit
