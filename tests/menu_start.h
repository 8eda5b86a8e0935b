// The real program started on the test's server and its main window found, for every test that
// drives the binary: the kit's start (start.h) with the program's title and the place its main
// window asks for.
#pragma once

#include "menu_model.h"
#include "program.h"
#include "start.h"

// the limit of every wait for the program
inline constexpr testkit::milliseconds patience{10000};
// where the main window asks to open, on the screen
inline constexpr testkit::XSession::Geometry main_window_place{main_window_x, main_window_y, window_size, window_size};

// The built program (menu_binary()) unless `launch` names another: a shell that runs it, or a binary
// installed elsewhere.
inline testkit::Started start_menu(testkit::XSession& x, const testkit::Launch& launch = {menu_binary()}) {
  return testkit::start_and_find(x, launch, "Menu", main_window_place, patience);
}
