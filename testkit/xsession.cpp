// Child processes with their console on a pseudo-terminal or a pipe, and X windows found, driven and
// read back through the X server.
#include "xsession.h"

#include "xserver.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

static void set_nonblocking(int fd) {
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

Child::Child(const std::string& path, const std::vector<std::string>& args, const std::vector<std::string>& env,
             Stdout out) {
  // every descriptor made here is close-on-exec: the child keeps only what dup2 gives it as 0, 1 and 2
  int err[2] = {-1, -1}, pipe_out[2] = {-1, -1}, terminal = -1, console = -1;
  if (pipe2(err, O_CLOEXEC) != 0) return;
  if (out == Stdout::terminal) {
    termios tio{};
    cfmakeraw(&tio);  // bytes arrive as written: no echo, no "\n" -> "\r\n"
    tio.c_cflag |= CS8 | CREAD;
    if (openpty(&terminal, &console, nullptr, &tio, nullptr) != 0) return;
    fcntl(terminal, F_SETFD, FD_CLOEXEC);
    fcntl(console, F_SETFD, FD_CLOEXEC);
  } else if (pipe2(pipe_out, O_CLOEXEC) != 0) {
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    if (out == Stdout::terminal) {
      setsid();
      ioctl(console, TIOCSCTTY, 0);  // its controlling terminal, as in a shell
      dup2(console, 0);
      dup2(console, 1);
    } else {
      const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
      dup2(null, 0);
      dup2(pipe_out[1], 1);
    }
    dup2(err[1], 2);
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
  close(err[1]);
  err_ = err[0];
  if (out == Stdout::terminal) {
    close(console);
    out_ = terminal;
  } else {
    close(pipe_out[1]);
    if (out == Stdout::closed_pipe) close(pipe_out[0]);  // nobody will ever read it
    else out_ = pipe_out[0];
  }
  set_nonblocking(out_);
  set_nonblocking(err_);
}

Child::~Child() {
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    int st = 0;
    waitpid(pid_, &st, 0);
  }
  if (out_ >= 0) close(out_);
  if (err_ >= 0) close(err_);
}

bool Child::running() {
  if (pid_ <= 0) return false;
  if (!status_) {
    int st = 0;
    if (waitpid(pid_, &st, WNOHANG) == pid_) status_ = st;
  }
  return !status_;
}

// Everything that can be read now; EAGAIN: nothing more yet; 0 or EIO: the child closed its end.
static void drain(int fd, std::string& into) {
  char buf[4096];
  for (;;) {
    const ssize_t n = fd >= 0 ? read(fd, buf, sizeof buf) : -1;
    if (n <= 0) return;
    into.append(buf, static_cast<std::size_t>(n));
  }
}

bool Child::pump() {
  drain(out_, output_);
  drain(err_, errors_);
  return running();
}

bool Child::wait_output(const std::string& text, milliseconds timeout, std::size_t from) {
  const auto end = Clock::now() + timeout;
  for (;;) {
    const bool alive = pump();
    if (output_.find(text, std::min(from, output_.size())) != std::string::npos) return true;
    if (Clock::now() >= end) return false;
    if (!alive) {  // the last bytes may still sit in the terminal or the pipe
      pump();
      return output_.find(text, std::min(from, output_.size())) != std::string::npos;
    }
    pollfd p[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    poll(p, 2, static_cast<int>(poll_step.count()));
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

std::vector<std::string> Child::thread_names() const {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/task", ec)) {
    std::ifstream in(task.path() / "comm");
    std::string name;
    if (std::getline(in, name)) names.push_back(name);
  }
  return names;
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

// Every window below `parent` titled `title`, at any depth: a window manager puts each client window
// into a frame of its own, so the program's windows need not be children of the root.
static void collect_titled(Display* dpy, Window parent, const std::string& title, std::vector<Window>& found) {
  Window root_return = 0, grandparent = 0, *children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(dpy, parent, &root_return, &grandparent, &children, &count) == 0) return;
  for (unsigned int i = 0; i < count; ++i) {
    if (window_title(dpy, children[i]) == title) found.push_back(children[i]);
    else collect_titled(dpy, children[i], title, found);
  }
  if (children != nullptr) XFree(children);
}

std::vector<Window> XSession::windows_titled(const std::string& title) {
  QuietErrors quiet(dpy_);
  std::vector<Window> found;
  collect_titled(dpy_, DefaultRootWindow(dpy_), title, found);
  std::sort(found.begin(), found.end());  // ids grow as windows are created
  return found;
}

Window XSession::frame(Window w) {
  QuietErrors quiet(dpy_);
  for (;;) {
    Window root_return = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(dpy_, w, &root_return, &parent, &children, &count) == 0) return w;
    if (children != nullptr) XFree(children);
    if (parent == root_return || parent == 0) return w;
    w = parent;
  }
}

bool XSession::window_manager() {
  if (!window_manager_) window_manager_ = window_manager_running(name());
  return *window_manager_;
}

bool XSession::placed(Window w) {
  if (!is_viewable(w)) return false;
  if (!window_manager()) return true;
  QuietErrors quiet(dpy_);
  return wm_state_normal(dpy_, w);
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
    if (ws.size() > index && placed(ws[index])) return ws[index];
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

std::optional<PixelPos> XSession::pointer(Window w) {
  QuietErrors quiet(dpy_);
  Window root = 0, child = 0;
  int rx = 0, ry = 0, wx = 0, wy = 0;
  unsigned int mask = 0;
  XWindowAttributes a{};
  if (XGetWindowAttributes(dpy_, w, &a) == 0 || XQueryPointer(dpy_, w, &root, &child, &rx, &ry, &wx, &wy, &mask) == 0)
    return std::nullopt;
  if (wx < 0 || wy < 0 || wx >= a.width || wy >= a.height) return std::nullopt;
  return PixelPos{wx, wy};
}

void XSession::move(Window w, int x, int y) {
  if (const auto g = geometry(w)) move(*g, x, y);
}

void XSession::move(const Geometry& g, int x, int y) {
  XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), g.x + x, g.y + y, CurrentTime);
  XFlush(dpy_);
}

void XSession::press(int button) {
  XTestFakeButtonEvent(dpy_, static_cast<unsigned>(button), True, CurrentTime);
  XFlush(dpy_);
}

bool XSession::release(int button) {
  XTestFakeButtonEvent(dpy_, static_cast<unsigned>(button), False, CurrentTime);
  const unsigned int held = button >= 1 && button <= 5 ? Button1Mask << (button - 1) : 0;  // 6 and up have none
  const auto end = Clock::now() + milliseconds(10000);
  for (;;) {
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    XQueryPointer(dpy_, DefaultRootWindow(dpy_), &root, &child, &rx, &ry, &wx, &wy, &mask);
    if ((mask & held) == 0) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

void XSession::click(Window w, int x, int y, int button) {
  move(w, x, y);
  press(button);
  release(button);
}

void XSession::move_window(Window w, int x, int y) {
  QuietErrors quiet(dpy_);  // the window may be gone with its program
  XMoveWindow(dpy_, w, x, y);
  XSync(dpy_, False);
}

bool XSession::resize_window(Window w, int width, int height) {
  {
    QuietErrors quiet(dpy_);  // the window may be gone with its program
    XResizeWindow(dpy_, w, static_cast<unsigned>(width), static_cast<unsigned>(height));
  }
  const auto end = Clock::now() + milliseconds(10000);
  for (;;) {
    const auto g = geometry(w);
    if (g && g->width == width && g->height == height) return true;
    if (!g || Clock::now() >= end) return false;
    std::this_thread::sleep_for(poll_step);
  }
}

void XSession::unmap(Window w) {
  QuietErrors quiet(dpy_);  // the window may be gone with its program
  XUnmapWindow(dpy_, w);
  XSync(dpy_, False);
}

void XSession::map(Window w) {
  QuietErrors quiet(dpy_);  // the window may be gone with its program
  XMapWindow(dpy_, w);
  XSync(dpy_, False);
}

void XSession::close_window(Window w) {
  QuietErrors quiet(dpy_);  // the window may be gone with its program
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy_, w, False, NoEventMask, &e);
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

std::optional<Pixel> XSession::pixel(Window w, int col, int row) {
  QuietErrors quiet(dpy_);
  XImage* x = XGetImage(dpy_, w, col, row, 1, 1, AllPlanes, ZPixmap);
  if (x == nullptr) return std::nullopt;
  const unsigned long p = XGetPixel(x, 0, 0);
  const Pixel out{channel(p, x->red_mask), channel(p, x->green_mask), channel(p, x->blue_mask)};
  XDestroyImage(x);
  return out;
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
