// Only in the page: the toolkit's bitmap fonts, as glutBitmapCharacter draws them, for a GL that has
// no bitmaps. Their glyphs are read from the freeglut the program is built with on X11, when the page
// is built (web/glyphs.cpp), into a table for each font the program uses.
#pragma once

/* one glyph: its pixels and where they lie from the raster position */
struct WebGlyph {
  int width, height;  // of its lit pixels' bounding box; 0 for a blank glyph
  int left, bottom;   // that box's lower-left corner, in pixels from the raster position
  float advance;      // how far the raster position moves on
  int bits;  // first byte of its rows in the font's bits: bottom row first, each row whole bytes, high bit leftmost
};

/* a font: the glyphs of the printable characters */
inline constexpr int web_first_char = 32, web_last_char = 126;
struct WebFont {
  const char* name;
  int height;  // the toolkit's height of the font (glutBitmapHeight), the height of each of its bitmaps
  WebGlyph glyphs[web_last_char - web_first_char + 1];
  const unsigned char* bits;
};
