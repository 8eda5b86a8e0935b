// The picture in the current GL window's front buffer, for in-process tests and benchmarks.
#pragma once

#include "probe.h"

namespace testkit {

// glFinish, then the whole front buffer of the current window, flipped to top row first.
Image read_front_buffer();

}  // namespace testkit
