// The program in a web page, built with Emscripten: the console is the page's, and the toolkit is
// web/menu_glut.js. What the GL of the page has no equal for is here: the raster position and the
// toolkit's bitmap labels, drawn from the glyph tables of the native toolkit's own fonts.
#include "platform_web.h"
#include "platform.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include <cmath>

extern "C" void menu_web_current_color(float rgba[4]);  // web/menu_glut.js: the current colour

/* the console and the windows */

// Standard output reaches the page a line at a time, as a terminal shows it.
void prepare_process() {}

// Every window is prepared by the page's toolkit.
void prepare_window() {}

/* the raster position */

static bool raster_valid = false;
static float raster_x = 0, raster_y = 0;      // window pixels, from the lower-left corner
static float raster_color[4] = {1, 1, 1, 1};  // the colour current at glRasterPos

// As GL places it: the point through the modelview and projection matrices, invalid outside the clip
// volume, then through the viewport; a bitmap takes the colour current at this call.
extern "C" void glRasterPos2i(GLint x, GLint y) {
  GLfloat modelview[16], projection[16];
  GLint viewport[4];
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  glGetIntegerv(GL_VIEWPORT, viewport);
  const float in[4] = {static_cast<float>(x), static_cast<float>(y), 0, 1};
  float eye[4], clip[4];
  for (int r = 0; r < 4; ++r)
    eye[r] = modelview[r] * in[0] + modelview[4 + r] * in[1] + modelview[8 + r] * in[2] + modelview[12 + r] * in[3];
  for (int r = 0; r < 4; ++r)
    clip[r] =
        projection[r] * eye[0] + projection[4 + r] * eye[1] + projection[8 + r] * eye[2] + projection[12 + r] * eye[3];
  raster_valid = clip[3] > 0;
  for (int r = 0; r < 3 && raster_valid; ++r) raster_valid = -clip[3] <= clip[r] && clip[r] <= clip[3];
  if (!raster_valid) return;
  raster_x = (clip[0] / clip[3] + 1) * 0.5f * viewport[2] + viewport[0];
  raster_y = (clip[1] / clip[3] + 1) * 0.5f * viewport[3] + viewport[1];
  menu_web_current_color(raster_color);
}

/* bitmap labels */

// A glyph's lit pixels, each run of them along a row as one scissored clear in the raster colour, then
// the raster position moved on; the clear colour and the scissor are left as they were.
extern "C" void glutBitmapCharacter(void* font, int character) {
  if (!raster_valid || character < web_first_char || character > web_last_char) return;
  const WebFont& f = *static_cast<const WebFont*>(*static_cast<void* const*>(font));  // &glutBitmap...
  const WebGlyph& g = f.glyphs[character - web_first_char];
  // as Mesa places a bitmap: the raster position, a hair more, rounded down
  const int x0 = static_cast<int>(std::floor(raster_x + 0.0001f)) + g.left;
  const int y0 = static_cast<int>(std::floor(raster_y + 0.0001f)) + g.bottom;
  GLfloat clear[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  GLint scissor[4];
  glGetIntegerv(GL_SCISSOR_BOX, scissor);
  const GLboolean scissoring = glIsEnabled(GL_SCISSOR_TEST);
  glEnable(GL_SCISSOR_TEST);
  glClearColor(raster_color[0], raster_color[1], raster_color[2], raster_color[3]);
  const int row_bytes = (g.width + 7) / 8;
  for (int row = 0; row < g.height; ++row) {
    const unsigned char* bits = f.bits + g.bits + row * row_bytes;
    auto lit = [&](int col) { return (bits[col / 8] & (0x80 >> (col % 8))) != 0; };
    for (int col = 0; col < g.width;) {
      if (!lit(col)) {
        ++col;
        continue;
      }
      int end = col;
      while (end < g.width && lit(end)) ++end;
      glScissor(x0 + col, y0 + row, end - col, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      col = end;
    }
  }
  glClearColor(clear[0], clear[1], clear[2], clear[3]);
  glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
  if (!scissoring) glDisable(GL_SCISSOR_TEST);
  raster_x += g.advance;
}
