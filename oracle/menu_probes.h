// The kit's probes (testkit/probe.h, testkit/strokes.h) on the menu's cells: a fill and a label. The
// kit takes the menu's own Rect, Segment and Rgb as they are, in the world the menu gives it.
#pragma once

#include "menu_model.h"
#include "menu_world.h"
#include "probe.h"
#include "strokes.h"

#include <algorithm>
#include <string>

namespace oracle {

// The oracle is written on the kit's types: images, pixels, checks, probes.
using namespace testkit;

// Where a cell's label lies: from its origin rightwards and upwards, kept off the cell's edges. To the
// right it reaches the column next to the edge, as far as a label may go (item_test's
// EveryLabelFitsItsCell), so that a wide label drawn at a smaller inset is judged as a label too.
inline Area label_box(const Cell& cell) {
  const Rect& r = cell.rect;
  return {cell.label_x() - 2, r.x1 - 1, cell.label_y() - 2, std::min(cell.label_y() + 26, r.y1 - 3)};
}
inline std::string cell_name(const Cell& cell) {
  const Rect& r = cell.rect;
  return "cell (" + std::to_string(r.x0) + ".." + std::to_string(r.x1) + ", " + std::to_string(r.y0) + ".." +
         std::to_string(r.y1) + ")";
}
// The cell is filled: its rectangle but its label's box, which probe_label judges.
inline Check probe_cell(const Image& img, const std::string& name, const Cell& cell, Rgb c) {
  return probe_rect(img, name, cell.rect, c, {label_box(cell)});
}
// The cell's label is drawn in black on the fill.
inline Check probe_label(const Image& img, const Cell& cell, Rgb fill) {
  return probe_label(img, std::string("label \"") + cell.text + "\" of " + cell_name(cell), label_box(cell), fill);
}
// The cell shows no label.
inline Check probe_no_label(const Image& img, const Cell& cell) {
  return probe_no_label(img, std::string("no label \"") + cell.text + "\" in " + cell_name(cell), label_box(cell));
}

}  // namespace oracle
