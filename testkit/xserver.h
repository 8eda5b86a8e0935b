// The X server a test program runs on. By default every test program starts a virtual server of its
// own (Xvfb on a free display number), so that no test sees another test's windows or pointer and
// the developer's own display is never touched. MENU_TEST_DISPLAY names a server to use instead, for
// watching the tests or trying a GL driver of one's own; MENU_TEST_DESKTOP=1 runs a window manager
// (openbox) and a compositing manager (xcompmgr) on the server of its own, as on a desktop;
// MENU_TEST_WAYLAND=1 runs the tests on XWayland under a headless Wayland compositor (sway) instead.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <string>

namespace testkit {

class XServer {
 public:
  // Starts Xvfb, its screen `size` pixels ("WIDTHxHEIGHT") and `depth` bits deep (16, 24 or 30), and,
  // with `desktop`, openbox and xcompmgr on it; waits until each is up.
  explicit XServer(bool desktop = false, int depth = 24, const std::string& size = "1280x1024");
  ~XServer();  // stops them
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }  // why it could not start
  const std::string& name() const { return name_; }    // as DISPLAY takes it, e.g. ":7"
  pid_t pid() const { return xvfb_; }
  void stop();

 private:
  pid_t xvfb_ = -1, wm_ = -1, compositor_ = -1;
  std::string name_, error_;
};

// A headless Wayland compositor (sway, drawing with pixman, no input devices) of the test program's
// own, and the XWayland server it starts, on which the tests run as on any X server: pointer events
// through XTEST, pictures read back with XGetImage. sway refuses to run as root, so as root it runs as
// the system user `wayland_user` (script/setup makes it), whose XWayland then admits root
// (xhost +si:localuser:root, run as that user). It floats every X window when it first maps, as a
// desktop shows a program's window at the size the program asks for, rather than tiling it.
class WaylandServer {
 public:
  static constexpr const char* wayland_user = "menu-wayland";
  WaylandServer();  // starts sway and waits until its XWayland admits this process
  ~WaylandServer();
  WaylandServer(const WaylandServer&) = delete;
  WaylandServer& operator=(const WaylandServer&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& name() const { return name_; }  // XWayland's display, e.g. ":7"
  void stop();

 private:
  pid_t sway_ = -1;
  std::string runtime_, name_, error_;  // runtime_: the compositor's XDG_RUNTIME_DIR, until XWayland is up
};

// For a test program's main: sets DISPLAY to the server the tests run on, starting one of the program's
// own unless MENU_TEST_DISPLAY names one; the server stops when the program ends. False, with the
// reason on standard error, if there is none.
bool use_test_display();

// The state a window manager has given the window (ICCCM 4.1.3.1): WM_STATE's NormalState,
// IconicState, or WithdrawnState where it has none.
long wm_state(Display* dpy, Window w);
// Whether a window manager has taken the window on and shows it: WM_STATE NormalState.
bool wm_state_normal(Display* dpy, Window w);

// Whether a window manager runs on the display (it says so on the root window, as EWMH asks).
bool window_manager_running(const std::string& display_name);

}  // namespace testkit
