// Measuring where lines on pixel boundaries land, and predicting every stroke from that.
#include "strokes.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glx.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <vector>

#include "deadline.h"
#include "gl_picture.h"

namespace testkit {

namespace {

enum Direction { down, up, rightwards, leftwards, direction_count };

// What a line of one direction covers, relative to the pixel boundaries it lies on: `across` is the
// side (-1: the column left of a vertical line or the row above a horizontal one, 0: the other), and
// `lo` and `hi` move the ends of its run from the boundaries at its ends.
struct Landing {
  int across, lo, hi;
};
std::optional<Landing> landings[direction_count];
std::string renderer;

// The measuring lines, in the middle of the window, away from every edge.
constexpr Line measured[direction_count] = {
    {0, 100, 0, -100}, {0, -100, 0, 100}, {-100, 0, 100, 0}, {100, 0, -100, 0}};

Direction direction(const Line& s) {
  if (s.x0 == s.x1) return s.y1 < s.y0 ? down : up;
  return s.x1 > s.x0 ? rightwards : leftwards;
}

bool vertical(const Line& s) { return s.x0 == s.x1; }

// The boundaries a segment lies on, as pixel indices of a window of units of a pixel from -half to
// half: the column or row index of the pixel just after the boundary it runs along, and of those at
// its two ends, lower first.
struct Boundaries {
  int across, lo, hi;
};
Boundaries boundaries(const Line& s, int half) {
  if (vertical(s)) return {s.x0 + half, half - std::max(s.y0, s.y1), half - std::min(s.y0, s.y1)};
  return {half - s.y0, std::min(s.x0, s.x1) + half, std::max(s.x0, s.x1) + half};
}

// The stroke-measurement window of the kit's own, pixels a side: room around the measuring lines.
constexpr int measuring_side = 300;

PixelBox predict(const Line& s, const Landing& l) {
  const Boundaries b = boundaries(s, world().half);
  const int across = b.across + l.across, lo = b.lo + l.lo, hi = b.hi + l.hi;
  return vertical(s) ? PixelBox{across, across, lo, hi} : PixelBox{lo, hi, across, across};
}

// The black pixels of the picture: their bounding box and their number.
std::pair<PixelBox, int> ink(const Image& img) {
  PixelBox box{img.width, -1, img.height, -1};
  int count = 0;
  for (int row = 0; row < img.height; ++row)
    for (int col = 0; col < img.width; ++col) {
      const Pixel p = img.at(col, row);
      if (p.r + p.g + p.b > 3 * 128) continue;
      ++count;
      box = {std::min(box.c0, col), std::max(box.c1, col), std::min(box.r0, row), std::max(box.r1, row)};
    }
  return {box, count};
}

}  // namespace

Check measure_strokes() {
  if (const GLubyte* name = glGetString(GL_RENDERER)) renderer = reinterpret_cast<const char*>(name);
  GLfloat clear[4] = {0, 0, 0, 0};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  Check result = Pass();
  for (int d = 0; d < direction_count; ++d) {
    const Line& s = measured[d];
    glClearColor(1, 1, 1, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(0, 0, 0);
    glBegin(GL_LINES);
    glVertex2i(s.x0, s.y0);
    glVertex2i(s.x1, s.y1);
    glEnd();
    const Image img = read_front_buffer();
    const auto [box, count] = ink(img);
    const Boundaries b = boundaries(s, img.width / 2);
    const Landing l = vertical(s) ? Landing{box.c0 - b.across, box.r0 - b.lo, box.r1 - b.hi}
                                  : Landing{box.r0 - b.across, box.c0 - b.lo, box.c1 - b.hi};
    const int thickness = vertical(s) ? box.c1 - box.c0 : box.r1 - box.r0;
    const int area = (box.c1 - box.c0 + 1) * (box.r1 - box.r0 + 1);
    if (img.width != img.height || img.width < measuring_side || img.width % 2 != 0 || count == 0 || thickness != 0 || count != area ||
        std::abs(l.across + 0.5) > 1 || std::abs(l.lo) > 1 || std::abs(l.hi) > 1) {
      result = Fail();
      result
               << "a line from (" << s.x0 << ", " << s.y0 << ") to (" << s.x1 << ", " << s.y1 << ") drawn alone in a "
               << img.width << " x " << img.height << " window came out as " << count << " pixels in columns " << box.c0
               << ".." << box.c1 << ", rows " << box.r0 << ".." << box.r1 << ", not one run beside its boundary";
      break;
    }
    landings[d] = l;
  }
  glClearColor(clear[0], clear[1], clear[2], clear[3]);
  glClear(GL_COLOR_BUFFER_BIT);
  glFinish();
  return result;
}

Check measure_strokes_in_own_window(std::chrono::milliseconds limit, int x, int y) {
  const int previous = glutGetWindow();
  glutInitWindowSize(measuring_side, measuring_side);
  glutInitWindowPosition(x, y);
  glutInitDisplayMode(GLUT_SINGLE | GLUT_RGB);
  const int window = [limit] {
    Deadline mapped("the X server to map the stroke-measurement window (inside glutCreateWindow)", limit);
    return glutCreateWindow("menu stroke measurement");
  }();
  glutDisplayFunc([] {});  // the toolkit wants one; what it shows is drawn below
  glMatrixMode(GL_PROJECTION);  // units of a pixel from the centre
  glLoadIdentity();
  glOrtho(-measuring_side / 2, measuring_side / 2, -measuring_side / 2, measuring_side / 2, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  Check result = wait_current_window_placed(limit);
  if (result) result = measure_strokes();
  Display* dpy = glXGetCurrentDisplay();
  glutDestroyWindow(window);
  glutMainLoopEvent();  // lets the toolkit take it down
  XSync(dpy, False);    // gone from the server before anything else opens where it was
  if (previous != 0) glutSetWindow(previous);
  return result;
}

const std::string& measured_renderer() { return renderer; }

PixelBox stroke_box(const Line& s) {
  const std::optional<Landing>& l = landings[direction(s)];
  if (!l) {
    std::fprintf(stderr, "stroke_box: this program never measured where its GL driver puts lines\n");
    std::abort();
  }
  return predict(s, *l);
}

std::optional<PixelPos> stroke_pixel(const Image& img, const Line& s, int along) {
  if (img.width != world().pixels() || img.height != world().pixels()) return std::nullopt;
  const PixelBox b = stroke_box(s);
  if (vertical(s)) return PixelPos{b.c0, pixel_of(img, s.x0, along).row};
  return PixelPos{pixel_of(img, along, s.y0).col, b.r0};
}

/* probes of strokes */

// Samples along a segment, each with the two pixels on either side of the edge it lies on, and the
// one of them where this GL driver draws the stroke.
struct StrokeSample {
  PixelPos a, b;
  std::optional<PixelPos> on;
};
static std::vector<StrokeSample> stroke_samples(const Image& img, const Line& s) {
  std::vector<StrokeSample> out;
  const bool vertical = s.x0 == s.x1;
  const int lo = vertical ? std::min(s.y0, s.y1) : std::min(s.x0, s.x1);
  const int hi = vertical ? std::max(s.y0, s.y1) : std::max(s.x0, s.x1);
  for (int v = lo + 2; v < hi - 2; v += 4) {
    const std::optional<PixelPos> on = stroke_pixel(img, s, v);
    if (vertical)
      out.push_back({pixel_of(img, s.x0 - 1, v), pixel_of(img, s.x0, v), on});
    else
      out.push_back({pixel_of(img, v, s.y0 - 1), pixel_of(img, v, s.y0), on});
  }
  return out;
}

static std::string segment_name(const std::string& name, const Line& s) {
  std::ostringstream o;
  o << name << " (" << s.x0 << ", " << s.y0 << ")-(" << s.x1 << ", " << s.y1 << ")";
  return o.str();
}

Check probe_stroke(const Image& img, const std::string& name, const Line& s, Colour c) {
  Report report;
  const std::string what = "stroke " + segment_name(name, s);
  for (const StrokeSample& t : stroke_samples(img, s)) {
    if (!t.on) {
      report.fail(what + ": where this GL driver draws lines is known for a " + std::to_string(world().pixels()) +
                  " x " + std::to_string(world().pixels()) + " window only, not " + std::to_string(img.width) +
                  " x " + std::to_string(img.height));
      break;
    }
    const Pixel got = img.at(t.on->col, t.on->row);
    if (!matches(got, c)) report.mismatch(what, *t.on, describe(c) + " (where this GL driver draws it)", got);
  }
  return report.result();
}

// Neither side: a stroke moved to the wrong side of its edge is still a stroke there.
Check probe_no_stroke(const Image& img, const std::string& name, const Line& s, Colour c) {
  Report report;
  const std::string what = "no stroke " + segment_name(name, s);
  for (const StrokeSample& t : stroke_samples(img, s))
    for (PixelPos p : {t.a, t.b})
      if (matches(img.at(p.col, p.row), c)) report.mismatch(what, p, "not " + describe(c), img.at(p.col, p.row));
  return report.result();
}

}  // namespace testkit
