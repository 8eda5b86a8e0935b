// The real program as a user meets it, through the X server: its windows found by title, driven with
// real pointer events (XTEST) and looked at through the X server's copy of them. The program itself
// runs as a Child (child.h). Shared by the end-to-end tests, the tour and the benchmarks.
#pragma once

#include "child.h"
#include "probe.h"

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testkit {

// A connection to the X server named by DISPLAY (or the given name), with XTEST.
class XSession {
 public:
  explicit XSession(const char* display_name = nullptr);
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool ok() const { return dpy_ != nullptr && xtest_; }
  Display* display() const { return dpy_; }
  std::string name() const;  // as DISPLAY would give it

  // Windows titled `title` anywhere in the window tree, oldest first.
  std::vector<Window> windows_titled(const std::string& title);
  // Waits until the index-th such window that is not one of `others` (those there before the program
  // started) is placed; 0 on time-out. The toolkit names no owning process on its windows.
  Window wait_window(const std::string& title, milliseconds timeout, const std::vector<Window>& others = {},
                     std::size_t index = 0);
  bool wait_gone(Window w, milliseconds timeout);
  bool is_viewable(Window w);
  // Viewable and, where a window manager runs, taken on by it (in its frame, where it placed it).
  bool placed(Window w);
  std::string window_manager_name();  // as it names itself (_NET_WM_NAME on its check window); "" for none
  // Whether this is sway's XWayland: there windows open in the middle of the screen, nothing is
  // minimised, and a window its program unmaps and maps again comes back tiled, at the screen's size.
  bool under_sway();
  // Whether a compositing manager keeps each window's contents (it owns _NET_WM_CM_Sn, as EWMH asks):
  // then a window laid over another and taken away leaves it as it was, and no Expose comes.
  bool compositing();
  // The window that holds w among the root's children: w itself on a bare server, else the window
  // manager's frame around it.
  Window frame(Window w);
  bool window_manager();  // whether one runs on this server

  struct Geometry {
    int x, y, width, height;
  };  // x, y of the top-left corner on the screen
  std::optional<Geometry> geometry(Window w);
  // Where a new window that asks to open at `asked` (on the screen) opens: there on a bare server and
  // under openbox; under sway, through XWayland, in the middle of the screen, as sway places a
  // floating window whatever it asked for.
  Geometry opening_place(const Geometry& asked);

  // Where the pointer is, in pixels of the window w; nothing when it is outside the window.
  std::optional<PixelPos> pointer(Window w);

  // Real pointer events through XTEST; positions in pixels of the window w.
  void move(Window w, int x, int y);
  void move(const Geometry& g, int x, int y);  // the same, where the window was found to be: no round trip
  void press(int button = 1);
  // Then waits until the server no longer holds the button: a window manager holds the pointer still (a passive
  // grab) until it has looked at a press, and a flood of presses sent meanwhile can leave it stuck.
  // False if it is still held when the limit runs out.
  bool release(int button, milliseconds limit);
  // Moves there, presses and releases; false if the button is still held when the limit runs out.
  bool click(Window w, int x, int y, milliseconds limit, int button = 1);

  // Changes to a window as a user (or a window manager) would make them.
  void move_window(Window w, int x, int y);
  // Then waits until the server has the window at that size: a window manager applies a resize
  // when it gets to it. False if it has not when the limit runs out.
  bool resize_window(Window w, int width, int height, milliseconds limit);
  void unmap(Window w);
  void map(Window w);
  // Covers the window as a person's other window does: opens a window of the kit's own over it, a
  // little larger on every side, waits until the server shows it there, then closes it and waits until
  // it is gone. False, saying why in `why`, if it never covered the window.
  bool cover(Window w, milliseconds timeout, std::string* why = nullptr);
  // Asks the window's program to close it, as a window manager does for its close button
  // (WM_DELETE_WINDOW, ICCCM 4.2.8.1).
  void close_window(Window w);

  // The window's picture as the X server holds it, decoded by its TrueColor visual at any depth (16,
  // 24, 30 bits), with the bits a channel it had; empty if it cannot be read. Parts off the screen
  // cannot be read and show magenta, a colour the menu never paints.
  Image image(Window w);
  // One pixel of the window as the X server holds it: a single round trip, for pacing by what is shown.
  std::optional<Pixel> pixel(Window w, int col, int row);
  // Polls the picture until `ok` holds; the last picture either way, and whether it held.
  std::pair<Image, bool> wait_image(Window w, const std::function<bool(const Image&)>& ok, milliseconds timeout);
  // Polls until the picture has stayed the same for `spell`; the last picture.
  Image wait_still(Window w, milliseconds spell, milliseconds timeout);

  void sync();

 private:
  Display* dpy_ = nullptr;
  bool xtest_ = false;
  std::optional<bool> window_manager_;
  std::optional<std::string> window_manager_name_;
};

}  // namespace testkit
