// The world the kit's probes read (testkit/probe.h), given as the menu's: world_half units each way,
// a unit a pixel in a window of window_size pixels a side. Every file of the oracle that probes or
// places pixels includes it, so that a program that uses them has given it before main() runs.
#pragma once

#include "menu_model.h"
#include "probe.h"

namespace testkit {

static_assert(2 * world_half == window_size, "a unit of the world is a pixel of the main window");
inline const bool menu_world_given = use_world({world_half});

}  // namespace testkit
