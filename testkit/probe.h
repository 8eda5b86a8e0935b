// Probes of a window's picture, for the tests, the tour and the benchmarks. A picture comes either from
// the GL front buffer or from the X server's copy of a window; both arrive as an Image with its top row
// first, and every probe takes world coordinates, so a probe reads like the layout it checks.
#pragma once

#include "menu_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace testkit {

struct Pixel {
  int r, g, b;
  bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b; }
};

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel, top row first

  Pixel at(int col, int row) const;
  bool empty() const { return width == 0 || height == 0; }
  bool operator==(const Image& o) const { return width == o.width && height == o.height && rgb == o.rgb; }
};

// The pixel that shows the world unit square with lower-left corner (wx, wy), scaled to the picture's
// size: column wx + 250 and row 249 - wy (top row first) in a 500 x 500 picture.
struct PixelPos {
  int col, row;
};
PixelPos pixel_of(const Image& img, int wx, int wy);

// One step of 8-bit rounding: 0.3 reads as 76 or 77.
constexpr double colour_tolerance = 1.0;
bool matches(Pixel p, Rgb c);
std::string describe(Rgb c);
std::string describe(Pixel p);

// The rectangle is filled with c, sampled near its corners and along its top, away from label and borders.
::testing::AssertionResult probe_rect(const Image& img, const std::string& name, const Rect& r, Rgb c);

// The cell's label is drawn in black on the fill: its box holds enough black pixels and nothing but
// black and the fill.
::testing::AssertionResult probe_label(const Image& img, const Cell& cell, Rgb fill);

// The cell shows no label: not a black pixel in the label's box.
::testing::AssertionResult probe_no_label(const Image& img, const Cell& cell);

// Collects every mismatch so that a failing probe reports all bad samples at once, in one format.
class Report {
 public:
  void mismatch(const std::string& what, PixelPos p, const std::string& expected, Pixel observed);
  void fail(const std::string& line);
  ::testing::AssertionResult result() const;

 private:
  int count_ = 0;
  std::ostringstream text_;
};

// Writes the picture as a PNG; false if it could not.
bool write_png(const Image& img, const std::string& path);
// Reads a PNG of any colour type as 8-bit RGB; an empty picture if it cannot be read.
Image read_png(const std::string& path);

}  // namespace testkit
