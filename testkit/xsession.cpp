// Child processes on a pseudo-terminal, and X windows found, driven and read back through the X server.
#include "xsession.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#ifndef MENU_BINARY_PATH
#define MENU_BINARY_PATH "menu"
#endif

namespace testkit {

constexpr milliseconds poll_step{5};  // how often a wait looks again

std::string menu_binary() {
  const char* env = std::getenv("MENU_BINARY");
  return env != nullptr && *env != '\0' ? env : MENU_BINARY_PATH;
}

/* child process */

Child::Child(const std::string& path, const std::vector<std::string>& args, const std::vector<std::string>& env) {
  termios tio{};
  cfmakeraw(&tio);  // bytes arrive as written: no echo, no "\n" -> "\r\n"
  tio.c_cflag |= CS8 | CREAD;
  pid_ = forkpty(&pty_, nullptr, &tio, nullptr);
  if (pid_ == 0) {
    for (const std::string& e : env) {
      if (e.find('=') == std::string::npos) unsetenv(e.c_str());
      else putenv(const_cast<char*>(e.c_str()));
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    std::fprintf(stderr, "cannot run %s: %s\n", path.c_str(), std::strerror(errno));
    _exit(127);
  }
  if (pty_ >= 0) fcntl(pty_, F_SETFL, fcntl(pty_, F_GETFL) | O_NONBLOCK);
}

Child::~Child() {
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    int st = 0;
    waitpid(pid_, &st, 0);
  }
  if (pty_ >= 0) close(pty_);
}

bool Child::running() {
  if (pid_ <= 0) return false;
  if (!status_) {
    int st = 0;
    if (waitpid(pid_, &st, WNOHANG) == pid_) status_ = st;
  }
  return !status_;
}

bool Child::pump() {
  char buf[4096];
  for (;;) {
    const ssize_t n = pty_ >= 0 ? read(pty_, buf, sizeof buf) : -1;
    if (n > 0) {
      output_.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    break;  // EAGAIN: nothing more yet; EIO: the child closed its terminal
  }
  return running();
}

bool Child::wait_output(const std::string& text, milliseconds timeout, std::size_t from) {
  const auto end = Clock::now() + timeout;
  for (;;) {
    const bool alive = pump();
    if (output_.find(text, std::min(from, output_.size())) != std::string::npos) return true;
    if (Clock::now() >= end) return false;
    if (!alive) {  // the last bytes may still sit in the terminal
      pump();
      return output_.find(text, std::min(from, output_.size())) != std::string::npos;
    }
    pollfd p{pty_, POLLIN, 0};
    poll(&p, 1, static_cast<int>(poll_step.count()));
  }
}

std::optional<int> Child::wait_exit(milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  while (pump()) {
    if (Clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(poll_step);
  }
  pump();
  return status_;
}

static long proc_status_kib(pid_t pid, const char* key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  return 0;
}

long Child::resident_kib() const { return proc_status_kib(pid_, "VmRSS:"); }
long Child::peak_resident_kib() const { return proc_status_kib(pid_, "VmHWM:"); }

/* X session */

XSession::XSession(const char* display_name) {
  dpy_ = XOpenDisplay(display_name);
  if (dpy_ == nullptr) return;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  xtest_ = XTestQueryExtension(dpy_, &event_base, &error_base, &major, &minor) != 0;
}

XSession::~XSession() {
  if (dpy_ != nullptr) XCloseDisplay(dpy_);
}

std::string XSession::name() const { return dpy_ != nullptr ? DisplayString(dpy_) : ""; }

void XSession::sync() { XSync(dpy_, False); }

// Windows that vanish between a query and a look at them raise BadWindow; those are expected here.
static int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

struct QuietErrors {
  XErrorHandler old;
  Display* dpy;
  explicit QuietErrors(Display* d) : old(XSetErrorHandler(ignore_x_errors)), dpy(d) {}
  ~QuietErrors() {
    XSync(dpy, False);
    XSetErrorHandler(old);
  }
};

static std::string window_title(Display* dpy, Window w) {
  char* name = nullptr;
  std::string title;
  if (XFetchName(dpy, w, &name) != 0 && name != nullptr) title = name;
  if (name != nullptr) XFree(name);
  return title;
}

std::vector<Window> XSession::windows_titled(const std::string& title) {
  QuietErrors quiet(dpy_);
  Window root_return = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  std::vector<Window> found;
  if (XQueryTree(dpy_, DefaultRootWindow(dpy_), &root_return, &parent, &children, &count) == 0) return found;
  for (unsigned int i = 0; i < count; ++i) {  // bottom of the stacking order first
    if (window_title(dpy_, children[i]) == title) found.push_back(children[i]);
  }
  if (children != nullptr) XFree(children);
  std::sort(found.begin(), found.end());  // ids grow as windows are created
  return found;
}

bool XSession::is_viewable(Window w) {
  QuietErrors quiet(dpy_);
  XWindowAttributes a{};
  return XGetWindowAttributes(dpy_, w, &a) != 0 && a.map_state == IsViewable;
}

Window XSession::wait_window(const std::string& title, milliseconds timeout, const std::vector<Window>& others,
                             std::size_t index) {
  const auto end = Clock::now() + timeout;
  for (;;) {
    std::vector<Window> ws = windows_titled(title);
    ws.erase(std::remove_if(ws.begin(), ws.end(),
                            [&](Window w) { return std::find(others.begin(), others.end(), w) != others.end(); }),
             ws.end());
    if (ws.size() > index && is_viewable(ws[index])) return ws[index];
    if (Clock::now() >= end) return 0;
    std::this_thread::sleep_for(poll_step);
  }
}

bool XSession::wait_gone(Window w, milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  for (;;) {
    QuietErrors quiet(dpy_);
    XWindowAttributes a{};
    if (XGetWindowAttributes(dpy_, w, &a) == 0) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(poll_step);
  }
}

std::optional<XSession::Geometry> XSession::geometry(Window w) {
  QuietErrors quiet(dpy_);
  XWindowAttributes a{};
  if (XGetWindowAttributes(dpy_, w, &a) == 0) return std::nullopt;
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
  return Geometry{x, y, a.width, a.height};
}

void XSession::move(Window w, int x, int y) {
  const auto g = geometry(w);
  if (!g) return;
  XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), g->x + x, g->y + y, CurrentTime);
  XFlush(dpy_);
}

void XSession::press(int button) {
  XTestFakeButtonEvent(dpy_, static_cast<unsigned>(button), True, CurrentTime);
  XFlush(dpy_);
}

void XSession::release(int button) {
  XTestFakeButtonEvent(dpy_, static_cast<unsigned>(button), False, CurrentTime);
  XFlush(dpy_);
}

void XSession::click(Window w, int x, int y, int button) {
  move(w, x, y);
  press(button);
  release(button);
}

void XSession::move_window(Window w, int x, int y) {
  XMoveWindow(dpy_, w, x, y);
  XSync(dpy_, False);
}

void XSession::resize_window(Window w, int width, int height) {
  XResizeWindow(dpy_, w, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(dpy_, False);
}

void XSession::unmap(Window w) {
  XUnmapWindow(dpy_, w);
  XSync(dpy_, False);
}

void XSession::map(Window w) {
  XMapWindow(dpy_, w);
  XSync(dpy_, False);
}

static int channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  const unsigned long max = mask >> shift;
  return static_cast<int>(((pixel & mask) >> shift) * 255 / max);
}

Image XSession::image(Window w) {
  Image img;
  const auto g = geometry(w);
  QuietErrors quiet(dpy_);
  XWindowAttributes a{};
  if (!g || XGetWindowAttributes(dpy_, w, &a) == 0 || a.map_state != IsViewable) return img;
  // only the part on the screen can be read; the rest keeps a colour no menu paints
  const int sw = DisplayWidth(dpy_, DefaultScreen(dpy_)), sh = DisplayHeight(dpy_, DefaultScreen(dpy_));
  const int x0 = std::max(0, -g->x), y0 = std::max(0, -g->y);
  const int x1 = std::min(a.width, sw - g->x), y1 = std::min(a.height, sh - g->y);
  if (x1 <= x0 || y1 <= y0) return img;
  XImage* x = XGetImage(dpy_, w, x0, y0, static_cast<unsigned>(x1 - x0), static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
  if (x == nullptr) return img;
  img.width = a.width;
  img.height = a.height;
  img.rgb.assign(static_cast<std::size_t>(img.width) * img.height * 3, 0);
  for (std::size_t i = 0; i < img.rgb.size(); i += 3) img.rgb[i] = img.rgb[i + 2] = 255;  // off-screen: magenta
  for (int row = y0; row < y1; ++row)
    for (int col = x0; col < x1; ++col) {
      const unsigned long p = XGetPixel(x, col - x0, row - y0);
      std::uint8_t* out = &img.rgb[(static_cast<std::size_t>(row) * img.width + col) * 3];
      out[0] = static_cast<std::uint8_t>(channel(p, x->red_mask));
      out[1] = static_cast<std::uint8_t>(channel(p, x->green_mask));
      out[2] = static_cast<std::uint8_t>(channel(p, x->blue_mask));
    }
  XDestroyImage(x);
  return img;
}

std::pair<Image, bool> XSession::wait_image(Window w, const std::function<bool(const Image&)>& ok, milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  for (;;) {
    Image img = image(w);
    if (!img.empty() && ok(img)) return {std::move(img), true};
    if (Clock::now() >= end) return {std::move(img), false};
    std::this_thread::sleep_for(poll_step);
  }
}

Image XSession::wait_still(Window w, milliseconds spell, milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  Image last = image(w);
  auto since = Clock::now();
  for (;;) {
    std::this_thread::sleep_for(poll_step);
    Image now = image(w);
    if (!(now == last)) {
      last = std::move(now);
      since = Clock::now();
    } else if (Clock::now() - since >= spell) {
      return last;
    }
    if (Clock::now() >= end) return last;
  }
}

}  // namespace testkit
