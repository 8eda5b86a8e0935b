// The pointer moved off where a window is about to open.
#include "pointer_off.h"

#include <array>
#include <iostream>
#include <thread>

namespace testkit {

// Room for a window manager's frame around the window: its borders and its title bar.
constexpr int frame_room = 50;
// How long the move to the one place tried may take: a timeout there ends the call with false, and
// the next place is not tried.
constexpr milliseconds pointer_patience{10000};

bool move_pointer_off(XSession& x, const XSession::Geometry& asked, const std::string& who) {
  Display* d = x.display();
  if (d == nullptr) {
    std::cerr << who << ": no X server to move the pointer on\n";
    return false;
  }
  const XSession::Geometry place = x.opening_place(asked);
  const Window root = DefaultRootWindow(d);
  const int width = DisplayWidth(d, DefaultScreen(d)), height = DisplayHeight(d, DefaultScreen(d));
  const int middle_x = place.x + place.width / 2, middle_y = place.y + place.height / 2;
  // In order of preference. A 300 x 200 window at (100, 80) has its middle at (250, 180), so the
  // first place is (450, 180) and the second (250, 330).
  const std::array<PixelPos, 4> beside = {{
      {place.x + place.width + frame_room, middle_y},
      {middle_x, place.y + place.height + frame_room},
      {place.x - frame_room, middle_y},
      {middle_x, place.y - frame_room},
  }};
  for (const PixelPos& to : beside) {
    // Columns end at width - 1, so a place at col == width is already off: on a screen 450 pixels
    // wide, (450, 180) is passed over for the place below.
    if (to.col < 0 || to.row < 0 || to.col >= width || to.row >= height) continue;
    x.move(root, to.col, to.row);
    const auto end = Clock::now() + pointer_patience;
    for (;;) {
      // The position is read before the clock, so an arrival seen on the last poll still counts.
      const auto at = x.pointer(root);
      if (at && at->col == to.col && at->row == to.row) return true;
      if (Clock::now() >= end) {
        std::cerr << who << ": the pointer did not move to (" << to.col << ", " << to.row << ") within "
                  << pointer_patience.count() << " ms; it may rest over the window when it opens\n";
        return false;
      }
      std::this_thread::sleep_for(poll_step);
    }
  }
  std::cerr << who << ": the screen, " << width << " x " << height << ", has no room beside the window opening at ("
            << place.x << ", " << place.y << "), " << place.width << " x " << place.height
            << "; the pointer stays where it is and may rest over the window when it opens\n";
  return false;
}

}  // namespace testkit
