// Where this GL driver puts a one-pixel line that lies exactly on the boundary between two columns
// (or rows) of pixels. GL leaves the side to the implementation and lets it depend on the line's
// direction: llvmpipe draws the line x = -150 on column 99, left of the boundary, softpipe on
// column 100, right of it, and softpipe moves a horizontal line one pixel along when it is drawn
// right to left. Strokes drawn along cell edges lie on such boundaries.
//
// So the kit measures it, once per process: a line of each direction drawn alone on white and read
// back. GL rasterises by fixed rules on the pixel grid, so a line of the same direction lands the
// same way wherever it lies on the grid; the tests hold every stroke of the menu to this.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "probe.h"

namespace testkit {

// Pixels of a window of the world's pixels a side (probe.h), top row first, both ends included.
struct PixelBox {
  int c0, c1, r0, r1;
  bool operator==(const PixelBox& o) const { return c0 == o.c0 && c1 == o.c1 && r0 == o.r0 && r1 == o.r1; }
};

// Measures in the current GL window, which must be square, with units of a pixel from its centre
// (glOrtho(-side / 2, side / 2, ...)) and placed on the screen; leaves it cleared to its clear colour.
// False, with the reason, if a line did not come out as one straight pixel-wide run.
Check measure_strokes();
// The same in a window of its own, opened for it and closed again before it returns: for programs
// that have no GL window of their own (the end-to-end tests, the tour). glutInit must have run. The
// window opens at (x, y) of the screen; the limit is for it to be mapped and placed, each.
Check measure_strokes_in_own_window(std::chrono::milliseconds limit, int x = 100, int y = 100);

// The GL renderer the lines were measured on, as GL_RENDERER names it (e.g. "llvmpipe (LLVM 15.0.6,
// 256 bits)" or "softpipe"); empty before.
const std::string& measured_renderer();

// The pixels a horizontal or vertical segment covers in a window of the world's pixels a side. Ends
// the program with a message if nothing has been measured.
PixelBox stroke_box(const Line& s);

// The pixel of a picture of the world's pixels a side that shows the stroke at world coordinate
// `along` on its length.
// Nothing for a picture of another size: scaled, a boundary need not stay a boundary once the
// driver has rounded it, and where such a line lands was not measured.
std::optional<PixelPos> stroke_pixel(const Image& img, const Line& s, int along);

// A stroke along a horizontal or vertical segment is drawn in c: at every sample along it, the pixel
// beside the edge it lies on where this GL driver draws such a line has colour c.
Check probe_stroke(const Image& img, const std::string& name, const Line& s, Colour c);

// No stroke of colour c lies on the segment: at every sample, neither pixel beside the edge has it.
Check probe_no_stroke(const Image& img, const std::string& name, const Line& s, Colour c);

}  // namespace testkit
