// The real program as a user meets it: started as a child on an X server with its console on a
// pseudo-terminal, its windows found by title, driven with real pointer events (XTEST) and looked at
// through the X server's copy of its windows. Shared by the end-to-end tests, the tour and the benchmarks.
#pragma once

#include "probe.h"

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testkit {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The built program, for tests that start it: MENU_BINARY in the environment, else the path the
// build configured into the test kit.
std::string menu_binary();

// A child process whose standard input, output and error are one pseudo-terminal. `env` entries are
// NAME=VALUE to set, or a bare NAME to unset. Output is read
// only while one of the waits below runs, on the caller's thread, so no reader outlives the terminal.
class Child {
 public:
  Child(const std::string& path, const std::vector<std::string>& args, const std::vector<std::string>& env = {});
  ~Child();  // kills the child if it still runs, then reaps it
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  const std::string& output() const { return output_; }  // everything read so far

  // Reads whatever has arrived without waiting; true while the child runs.
  bool pump();
  // Waits until the output since `from` contains the text; false on time-out.
  bool wait_output(const std::string& text, milliseconds timeout, std::size_t from = 0);
  // Waits for the child to end; its wait status, or nothing on time-out.
  std::optional<int> wait_exit(milliseconds timeout);
  bool running();
  // The child's resident memory now and at its peak, in KiB, from /proc (0 once it has ended).
  long resident_kib() const;
  long peak_resident_kib() const;

 private:
  pid_t pid_ = -1;
  int pty_ = -1;
  std::optional<int> status_;
  std::string output_;
};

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

  // Top-level windows titled `title`, oldest first.
  std::vector<Window> windows_titled(const std::string& title);
  // Waits until the index-th such window that is not one of `others` (those there before the program
  // started) is mapped; 0 on time-out. The toolkit names no owning process on its windows.
  Window wait_window(const std::string& title, milliseconds timeout, const std::vector<Window>& others = {},
                     std::size_t index = 0);
  bool wait_gone(Window w, milliseconds timeout);
  bool is_viewable(Window w);

  struct Geometry { int x, y, width, height; };  // x, y of the top-left corner on the screen
  std::optional<Geometry> geometry(Window w);

  // Real pointer events through XTEST; positions in pixels of the window w.
  void move(Window w, int x, int y);
  void press(int button = 1);
  void release(int button = 1);
  void click(Window w, int x, int y, int button = 1);

  // Changes to a window as a user (or a window manager) would make them.
  void move_window(Window w, int x, int y);
  void resize_window(Window w, int width, int height);
  void unmap(Window w);
  void map(Window w);

  // The window's picture as the X server holds it (empty if it cannot be read). Parts off the screen
  // cannot be read and show magenta, a colour the menu never paints.
  Image image(Window w);
  // Polls the picture until `ok` holds; the last picture either way, and whether it held.
  std::pair<Image, bool> wait_image(Window w, const std::function<bool(const Image&)>& ok, milliseconds timeout);
  // Polls until the picture has stayed the same for `spell`; the last picture.
  Image wait_still(Window w, milliseconds spell, milliseconds timeout);

  void sync();

 private:
  Display* dpy_ = nullptr;
  bool xtest_ = false;
};

}  // namespace testkit
