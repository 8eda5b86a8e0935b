// The current GL window of an in-process program: waiting until it is on the screen, and its picture
// in the front buffer. For in-process tests, the stroke measurement and benchmarks.
#pragma once

#include "probe.h"

#include <chrono>

namespace testkit {

// Pumps the toolkit's events until the current window is viewable and, where a window manager runs,
// placed by it. A driver that reads the front buffer back from the X server (softpipe) can read
// nothing of a window that is not viewable yet.
Check wait_current_window_placed(std::chrono::milliseconds limit);

// glFinish, then the whole front buffer of the current window, flipped to top row first, with the
// bits a channel the window has (5 6 5 on a 16-bit display).
Image read_front_buffer();

}  // namespace testkit
