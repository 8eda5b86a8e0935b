// The intended picture written down as numbers, in the pixels of the 500 x 500 main window (top row
// first): the bytes the framebuffer holds for each colour, the box of every cell and the ink of every
// label, which GL fixes (fills by pixel centres, bitmaps at their raster position). Written from how
// the program should look and measured once on Mesa's llvmpipe; nothing here is taken from the
// program's own constants, so a test that holds the program to these numbers fails when the
// program's look moves. Where a stroke lands GL leaves to the driver: that is measured.
#pragma once

#include "menu_world.h"
#include "probe.h"
#include "strokes.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace oracle {

// The oracle is written on the kit's types: images, pixels, checks, probes.
using namespace testkit;


/* colours as the framebuffer holds them, each channel within one step */
struct Bytes {
  int r, g, b;
};
inline constexpr Bytes gray_bytes{76, 76, 76};        // background, 0.3 of 255
inline constexpr Bytes pressed_bytes{178, 178, 178};  // an open menu's header, 0.7 of 255
inline constexpr Bytes blue_bytes{76, 76, 178};       // under the pointer: 0.3, 0.3, 0.7
inline constexpr Bytes white_bytes{255, 255, 255};
inline constexpr Bytes black_bytes{0, 0, 0};

// within one step of each channel at the bits the picture was read at: one level at 8 bits
inline bool near(testkit::Pixel p, Bytes b) {
  return std::abs(p.r - b.r) <= testkit::channel_tolerance(p.bits.r) &&
         std::abs(p.g - b.g) <= testkit::channel_tolerance(p.bits.g) &&
         std::abs(p.b - b.b) <= testkit::channel_tolerance(p.bits.b);
}
inline bool is_ink(testkit::Pixel p) { return near(p, black_bytes); }
inline std::string name(Bytes b) {
  if (b.r == gray_bytes.r && b.b == gray_bytes.b) return "gray";
  if (b.r == pressed_bytes.r) return "pressed gray";
  if (b.b == blue_bytes.b && b.r == blue_bytes.r) return "blue";
  if (b.r == white_bytes.r) return "white";
  if (b.r == black_bytes.r) return "black";
  return "?";
}
inline std::string name(testkit::Pixel p) {
  for (Bytes b : {gray_bytes, pressed_bytes, blue_bytes, white_bytes, black_bytes})
    if (near(p, b)) return name(b);
  return std::to_string(p.r) + " " + std::to_string(p.g) + " " + std::to_string(p.b);
}

/* cells: columns and rows, both ends included */
struct Box {
  int c0, c1, r0, r1;
};
inline constexpr Box file_header_box{0, 99, 0, 49};
inline constexpr Box edit_header_box{100, 199, 0, 49};
inline constexpr Box bar_filler_box{200, 499, 0, 49};
constexpr Box file_row(int n) { return {0, 99, 50 * n, 50 * n + 49}; }     // row n of the File column, 1 under the bar
constexpr Box edit_row(int n) { return {100, 199, 50 * n, 50 * n + 49}; }  // row n under EDIT: the Edit items and the submenu

// Strokes: a one-pixel line on the boundary between two columns (or rows) lands on whichever side
// this GL driver chooses, measured when the test program starts (testkit/strokes.h): llvmpipe draws
// the vertical lines at x = -150 on column 99, the last of the File column, and a horizontal line at a
// cell boundary on the top row of the cell below it. The line is given here in world units.
inline int column_of(int x0, int y0, int x1, int y1) { return testkit::stroke_box(testkit::Line{x0, y0, x1, y1}).c0; }
inline int row_of(int x0, int y0, int x1, int y1) { return testkit::stroke_box(testkit::Line{x0, y0, x1, y1}).r0; }

/* label ink, relative to the top-left pixel of its cell: the black pixels' bounding box and count (the
   items' inks are in their rows, items.h) */
struct Ink {
  const char* text;
  int c0, c1, r0, r1, count;
  bool operator==(const Ink& o) const {
    return c0 == o.c0 && c1 == o.c1 && r0 == o.r0 && r1 == o.r1 && count == o.count;
  }
};
// headers in Times Roman 24, from 10 pixels right of the cell's left edge, on a baseline 10 above its bottom
inline constexpr Ink file_ink{"FILE (header)", 11, 59, 23, 39, 231};
inline constexpr Ink edit_ink{"EDIT", 11, 64, 23, 39, 257};
inline constexpr Ink no_ink{"no label", 0, -1, 0, -1, 0};

// The ink inside a cell, its edges left out (strokes lie there).
inline Ink ink_in(const testkit::Image& img, Box b) {
  Ink ink{"", 9999, -1, 9999, -1, 0};
  for (int r = b.r0 + 1; r < b.r1; ++r)
    for (int c = b.c0 + 1; c < b.c1; ++c) {
      if (!is_ink(img.at(c, r))) continue;
      ++ink.count;
      ink.c0 = std::min(ink.c0, c - b.c0), ink.c1 = std::max(ink.c1, c - b.c0);
      ink.r0 = std::min(ink.r0, r - b.r0), ink.r1 = std::max(ink.r1, r - b.r0);
    }
  return ink.count == 0 ? no_ink : ink;
}
inline std::string describe(const Ink& i) {
  if (i.count == 0) return "no ink";
  return "ink " + std::to_string(i.count) + " px in columns " + std::to_string(i.c0) + ".." + std::to_string(i.c1) +
         ", rows " + std::to_string(i.r0) + ".." + std::to_string(i.r1) + " (in an item's row: " +
         std::to_string(i.c0) + ", " + std::to_string(i.c1) + ", " + std::to_string(i.r0) + ", " +
         std::to_string(i.r1) + ", " + std::to_string(i.count) + ")";
}

}  // namespace oracle
