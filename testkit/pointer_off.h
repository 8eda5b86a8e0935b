// The pointer moved off the place where a window is about to open, before it maps, so that the window
// does not open under it. A server of the kit's own starts with the pointer in the middle of its
// screen, off the window; on a server that MENU_TEST_DISPLAY names, or a user's own display, the
// pointer rests wherever it was left, by the last test or by the user.
#pragma once

#include "xsession.h"

#include <string>

namespace testkit {

// Moves the pointer beside where a window that asks to open at `place` (in pixels of the screen)
// opens (XSession::opening_place): to the right of it, else below, to the left or above, the first of
// these that lies on the screen with room for a window manager's frame around the window; then waits
// until the server has it there. Where it cannot, it says why on standard error, beginning with `who`,
// and returns false.
bool move_pointer_off(XSession& x, const XSession::Geometry& place, const std::string& who);

}  // namespace testkit
