// glyphs: reads the toolkit's bitmap fonts back from freeglut on X11 and writes them as the page's glyph
// tables (src/platform_web.h), a C++ source the page is built with. Each printable character of each
// font is drawn with glutBitmapCharacter at a known raster position in a window of its own, read back
// with glReadPixels, and kept as its lit pixels and where they lie; its advance is where the toolkit
// leaves the raster position. The font's height is the toolkit's own (glutBitmapHeight).
//   glyphs OUT.cpp     (on the X server in DISPLAY)
#include <GL/freeglut.h>
#include <unistd.h>

#include "menu_model.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

/* the fonts the program draws with (src/menu_model.h), with the names their symbols have in the
   toolkit's header: a table for each, and for no other */
struct Font {
  void* font;
  const char* symbol;
};
#define FONT(symbol) {&symbol, #symbol}
static const Font fonts[] = {FONT(glutBitmapTimesRoman24), FONT(glutBitmapHelvetica18)};
#undef FONT

constexpr int side = 96;    // the window, pixels a side: room for the largest glyph
constexpr int origin = 32;  // the raster position, both ways
constexpr int first = 32, last = 126;

static const char* out_path = nullptr;
static int status = 1;

static bool dump(std::FILE* out) {
  std::fprintf(out,
               "// Made by web/glyphs from the toolkit's own bitmap fonts when the page was built: do not edit.\n");
  std::fprintf(out, "#include \"platform_web.h\"\n\n");
  for (const Font& f : fonts) {
    std::vector<unsigned char> bits;
    std::string glyphs;
    for (int c = first; c <= last; ++c) {
      glClear(GL_COLOR_BUFFER_BIT);
      glRasterPos2i(origin, origin);
      glutBitmapCharacter(f.font, c);
      GLfloat after[4];
      glGetFloatv(GL_CURRENT_RASTER_POSITION, after);
      glFinish();
      std::vector<unsigned char> px(side * side);
      glReadPixels(0, 0, side, side, GL_RED, GL_UNSIGNED_BYTE, px.data());
      int x0 = side, x1 = -1, y0 = side, y1 = -1;
      for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
          if (px[y * side + x] != 0) {
            if (x < x0) x0 = x;
            if (x > x1) x1 = x;
            if (y < y0) y0 = y;
            if (y > y1) y1 = y;
          }
      if (x1 >= 0 && (x0 == 0 || y0 == 0 || x1 == side - 1 || y1 == side - 1)) {
        std::fprintf(stderr, "glyphs: %s %d does not fit the window\n", f.symbol, c);
        return false;
      }
      const int width = x1 < 0 ? 0 : x1 - x0 + 1, height = x1 < 0 ? 0 : y1 - y0 + 1;
      const int start = static_cast<int>(bits.size());
      for (int y = 0; y < height; ++y) {
        for (int byte = 0; byte < (width + 7) / 8; ++byte) {
          unsigned char b = 0;
          for (int bit = 0; bit < 8 && byte * 8 + bit < width; ++bit)
            if (px[(y0 + y) * side + x0 + byte * 8 + bit] != 0) b |= 0x80 >> bit;
          bits.push_back(b);
        }
      }
      char line[128];
      std::snprintf(line, sizeof line, "    {%d, %d, %d, %d, %.4ff, %d},  // %d\n", width, height,
                    width ? x0 - origin : 0, height ? y0 - origin : 0, after[0] - origin, start, c);
      glyphs += line;
    }
    if (bits.empty()) {
      std::fprintf(stderr, "glyphs: %s drew nothing: the window could not be read back\n", f.symbol);
      return false;
    }
    std::fprintf(out, "static const unsigned char %s_bits[] = {", f.symbol);
    for (std::size_t i = 0; i < bits.size(); ++i) std::fprintf(out, "%s%u,", i % 24 == 0 ? "\n    " : "", bits[i]);
    std::fprintf(out, "\n};\nstatic const WebFont %s_table = {\"%s\", %d, {\n%s}, %s_bits};\n", f.symbol, f.symbol,
                 glutBitmapHeight(f.font), glyphs.c_str(), f.symbol);
    std::fprintf(out, "void* %s = const_cast<WebFont*>(&%s_table);\n\n", f.symbol, f.symbol);
  }
  return true;
}

// Once the window is on the screen, and so can be read back.
static void display() {
  std::FILE* out = std::fopen(out_path, "w");
  if (out == nullptr) {
    std::perror(out_path);
  } else {
    const bool ok = dump(out);
    if (std::fclose(out) == 0 && ok) status = 0;
  }
  std::fflush(nullptr);
  _exit(status);  // the toolkit's own clean-up takes Mesa down with it on some releases: not needed here
}

int main(int argc, char** argv) {
  glutInit(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: glyphs OUT.cpp\n");
    return 2;
  }
  out_path = argv[1];
  for (void* used : {header_font, item_font}) {
    bool found = false;
    for (const Font& f : fonts) found = found || f.font == used;
    if (!found) {
      std::fprintf(stderr, "glyphs: the program draws with a font that has no table here: add it to fonts[]\n");
      return 1;
    }
  }
  glutInitWindowSize(side, side);
  glutInitDisplayMode(GLUT_SINGLE | GLUT_RGB);
  glutCreateWindow("glyphs");
  glClearColor(0, 0, 0, 0);
  glColor3f(1, 1, 1);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, side, 0, side, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glReadBuffer(GL_FRONT);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glutDisplayFunc(display);
  glutMainLoop();
  return status;
}
