// The program in a web page, built with Emscripten: the console is the page's, the toolkit is
// web/menu_glut.js and the GL is web/menu_gl.js. The toolkit's bitmap labels are drawn from the glyph
// tables of the native toolkit's own fonts.
#include "platform_web.h"
#include "platform.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include <cmath>
#include <cstdlib>

extern "C" {
void menu_glut_end();  // web/menu_glut.js: the program is ending
// web/menu_gl.js: one glyph's lit pixels at the raster position, which then moves on
void menu_gl_bitmap(int width, int height, int left, int bottom, const unsigned char* bits, float advance);
}

/* the console and the windows */

// Standard output reaches the page a line at a time, as a terminal shows it; the toolkit is told when
// exit() begins, so that nothing answers an event after it.
void prepare_process() { std::atexit(menu_glut_end); }

// Every window is prepared by the page's toolkit.
void prepare_toolkit() {}
void prepare_window() {}

/* bitmap labels */

static const WebFont& font_of(void* font) {
  return *static_cast<const WebFont*>(*static_cast<void* const*>(font));  // &glutBitmap...
}

extern "C" void glutBitmapCharacter(void* font, int character) {
  if (character < web_first_char || character > web_last_char) return;
  const WebFont& f = font_of(font);
  const WebGlyph& g = f.glyphs[character - web_first_char];
  menu_gl_bitmap(g.width, g.height, g.left, g.bottom, f.bits + g.bits, g.advance);
}

// As the toolkit measures a character: how far it moves the raster position, 0 for one the font has no
// glyph for.
extern "C" int glutBitmapWidth(void* font, int character) {
  if (character < web_first_char || character > web_last_char) return 0;
  return static_cast<int>(std::lround(font_of(font).glyphs[character - web_first_char].advance));
}

extern "C" int glutBitmapHeight(void* font) { return font_of(font).height; }
