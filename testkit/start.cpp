/*
 * Launches a program and finds the window it opens. The windows that already bear the title are
 * listed before the launch, so that an older one is not taken for the new. A pointer that cannot
 * be moved does not stop the start, while a failed launch or search returns with the failure text
 * set.
 */
#include "start.h"

#include "pointer_off.h"

#include <algorithm>
#include <chrono>

namespace testkit {

Started start_and_find(XSession& x, const Launch& launch, const std::string& title,
                       const XSession::Geometry& opens_at, milliseconds timeout, const std::string& who) {
  Started s;
  move_pointer_off(x, opens_at, who);  // before the window maps
  const auto others = x.windows_titled(title);
  s.program = std::make_unique<Child>(launch.path, launch.args, launch.env, launch.out);
  if (!s.program->started()) {
    s.failure = launch.path + " did not start: " + s.program->errors();
    return s;
  }
  // in slices, so that a program that ends without a window fails the start at once
  const auto deadline = Clock::now() + timeout;
  bool running = true;
  while (s.window == 0 && running && Clock::now() < deadline) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
    // With 250 ms left the waits are at most 100, 100 and 50 ms.
    s.window = x.wait_window(title, std::min(left, milliseconds{100}), others);
    running = s.program->running();
  }
  if (s.window == 0) {
    s.program->pump();
    s.failure = "no window titled \"" + title + "\" from " + launch.path +
                (running ? " in time" : ", which ended") + "; it said: " + s.program->errors();
  }
  return s;
}

}  // namespace testkit
