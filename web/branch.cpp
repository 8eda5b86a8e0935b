// Only in the page: the branch of a pointer routine that an event is about to take, named as the call
// test's table names it (tests/painter_calls.h), for "Show the calls" (calls.js), which asks just before
// the routine runs. The table is the one the native call test holds the program's calls to, compiled
// into the page as it is: its rows in each routine's order, the first whose bands and flags hold
// taking the event, and its painters run on a copy of the flags to tell which way a branch whose steps
// depend on them goes. The pointer is mapped as the routines map it, through the viewport.
#include "painter_calls.h"

#include "menu_model.h"

#include <GL/gl.h>
#include <emscripten.h>

#include <string>

// `press`: mouse_func with the button state `state`, else hover; "" for an event that takes no branch
// (a release, or a window with no area). The text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* menu_branch(int press, int state, int x, int y) {
  static std::string named;
  if (press != 0 && state != GLUT_DOWN) return "";
  GLint viewport[4] = {0, 0, 0, 0};  // x, y, width, height
  glGetIntegerv(GL_VIEWPORT, viewport);
  const auto p = map_pointer(x, y, viewport[2], viewport[3]);
  if (!p) return "";
  oracle::Flags f{menu_drop, edit_drop, drop_new};
  const calls::Branch& taken = calls::branch_taking(press != 0, p->x, p->y, f);
  calls::Expect e(f);
  taken.paint(e);
  named = taken.name;
  if (!e.path.empty()) named += " (" + e.path + ")";
  return named.c_str();
}
