// The page's toolkit (web/menu_glut.js, src/platform_web.cpp) as freeglut's header gives it: Emscripten
// ships the standard part alone (GL/freeglut_std.h), and the page implements one call of freeglut's
// own besides, which the call test's table (tests/painter_calls.h) measures labels with.
#pragma once

#include <GL/freeglut_std.h>

extern "C" int glutBitmapHeight(void* font);
