// The test kit's desktop, started as every desktop test program starts it: a window that a program maps
// as soon as the kit says the desktop is up is taken on by the window manager. openbox drops a map
// request that reaches it while it is still starting, and a window left unmapped holds glutCreateWindow,
// which waits for it to be mapped, for good; so several desktops start at once here, as test programs
// do on a busy machine, and every one must take its first window within a limit.
#include <gtest/gtest.h>

#include "needs.h"
#include "gtest_check.h"
#include "xserver.h"

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace testkit;

namespace {

// What became of one desktop and a window mapped once on it right away.
std::string first_window_on_a_new_desktop() {
  XServer server(true);
  if (!server.ok()) return server.error();
  std::unique_ptr<Display, int (*)(Display*)> dpy(XOpenDisplay(server.name().c_str()), XCloseDisplay);
  if (!dpy) return "cannot connect to " + server.name();
  const Window w = XCreateSimpleWindow(dpy.get(), DefaultRootWindow(dpy.get()), 0, 0, 50, 50, 0, 0, 0);
  XMapWindow(dpy.get(), w);
  XFlush(dpy.get());
  // a limit for six desktops at once on two emulated cores (qemu-user), where each starts slowly
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!wm_state_normal(dpy.get(), w)) {
    if (std::chrono::steady_clock::now() >= end)
      return "the window manager on " + server.name() + " had not taken on a window mapped once after 60 s";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return "";
}

}  // namespace

TEST(Desktop, AWindowMappedAsSoonAsTheDesktopIsUpIsTakenOn) {
  NEEDS_TOOLS("openbox", "xcompmgr");
  std::vector<std::future<std::string>> desktops;
  for (int i = 0; i < 6; ++i) desktops.push_back(std::async(std::launch::async, first_window_on_a_new_desktop));
  for (std::size_t i = 0; i < desktops.size(); ++i) EXPECT_EQ(desktops[i].get(), "") << "desktop " << i;
}
