// A program started on the server and its window found, as every test that drives a real program
// begins: the pointer moved off the place where the window opens before it maps (pointer_off.h),
// the program started, and the first window of the title that was not there before waited for.
#pragma once

#include "child.h"
#include "xsession.h"

#include <memory>
#include <string>
#include <vector>

namespace testkit {

// What to start: the program, its arguments, its environment (as Child takes it) and its console.
struct Launch {
  std::string path;
  std::vector<std::string> args = {};
  std::vector<std::string> env = {};
  Stdout out = Stdout::terminal;
};

// The program, and its window: 0, with `failure` saying why and what the program said, where it did
// not start or no window came in time.
struct Started {
  std::unique_ptr<Child> program;
  Window window = 0;
  std::string failure;
  explicit operator bool() const { return window != 0; }
};

// `opens_at` is where the window asks to open, in pixels of the screen; `who` begins what is said on
// standard error where the pointer cannot be moved off it.
Started start_and_find(XSession& x, const Launch& launch, const std::string& title,
                       const XSession::Geometry& opens_at, milliseconds timeout, const std::string& who = "the test");

}  // namespace testkit
