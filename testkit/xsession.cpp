// X windows found, driven and read back through the X server.
#include "xsession.h"

#include "xserver.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace testkit {

/* X session */

XSession::XSession(const char* display_name) {
  // A null name makes Xlib read DISPLAY. If the connection fails, dpy_ stays null and ok() is
  // false; apart from name() and the destructor, the methods use dpy_ unchecked, so callers must
  // test ok() first.
  dpy_ = XOpenDisplay(display_name);
  if (dpy_ == nullptr) return;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  xtest_ = XTestQueryExtension(dpy_, &event_base, &error_base, &major, &minor) != 0;
}

XSession::~XSession() {
  if (dpy_ != nullptr) XCloseDisplay(dpy_);
}

// The string the connection was opened with, so a null constructor argument still gives a real
// name here, which window_manager() hands on to look at the same display.
std::string XSession::name() const { return dpy_ != nullptr ? DisplayString(dpy_) : ""; }

// A round trip: it returns once the server has handled all requests sent so far. False keeps
// events already queued.
void XSession::sync() { XSync(dpy_, False); }

// Windows that vanish between a query and a look at them raise BadWindow; those are expected here.
static int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

// Silences X errors for one scope. Xlib's handler is shared by the whole process, and its default
// ends the program. Scopes may nest, as when placed() calls geometry(): each puts back the handler
// it found, so they must end in reverse order, as locals do.
struct QuietErrors {
  XErrorHandler old;
  Display* dpy;
  explicit QuietErrors(Display* d) : old(XSetErrorHandler(ignore_x_errors)), dpy(d) {}
  ~QuietErrors() {
    // Requests without a reply, such as XMoveWindow, report their errors later. The sync brings
    // those in while the ignoring handler is still set; without it they would reach the old one.
    XSync(dpy, False);
    XSetErrorHandler(old);
  }
};

// The name sway's XWayland window manager (wlroots') gives itself.
static const std::string sway_window_manager = "wlroots wm";

// Gives "" both for a window without a title and for one that has vanished. The text is copied
// before Xlib's buffer is freed.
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
  // The parent went away since it was listed: its subtree is skipped and what was found elsewhere
  // stays.
  if (XQueryTree(dpy, parent, &root_return, &grandparent, &children, &count) == 0) return;
  for (unsigned int i = 0; i < count; ++i) {
    // A match is not searched further, so a window of the same title inside it is not counted a
    // second time; that keeps the index in wait_window meaningful.
    if (window_title(dpy, children[i]) == title)
      found.push_back(children[i]);
    else
      collect_titled(dpy, children[i], title, found);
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

// Climbs from w until the parent is the root. For a client inside a frame, the first turn moves to
// the frame and the second returns it. If a window vanishes on the way, the last one reached is
// returned.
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
  // Asked once and remembered for the session: a window manager that starts or ends after the
  // first call is not noticed.
  if (!window_manager_) window_manager_ = window_manager_running(name());
  return *window_manager_;
}

// Each test is stricter than the one before, and which of them apply depends on the server:
// without a window manager viewable is enough, with one WM_STATE must be normal too, and under
// sway the position must also be right.
bool XSession::placed(Window w) {
  if (!is_viewable(w)) return false;
  if (!window_manager()) return true;
  QuietErrors quiet(dpy_);
  if (!wm_state_normal(dpy_, w)) return false;
  // XWayland's window manager (wlroots') marks the window taken on before sway has placed it
  if (!under_sway()) return true;
  // The expected place follows from the window's present size, so under sway a window that is
  // later moved off the middle no longer counts as placed.
  const auto g = geometry(w);
  if (!g) return false;
  const auto there = opening_place(*g);
  return g->x == there.x && g->y == there.y;
}

std::string XSession::window_manager_name() {
  // An empty name is remembered too, so the properties are read once per session whether or not a
  // window manager answered.
  if (window_manager_name_) return *window_manager_name_;
  QuietErrors quiet(dpy_);
  std::string name;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy_, DefaultRootWindow(dpy_), XInternAtom(dpy_, "_NET_SUPPORTING_WM_CHECK", False), 0, 1,
                         False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
      type == XA_WINDOW && count == 1) {
    // Xlib hands over 32-bit property items as an array of longs, whatever the size of a long, so
    // the window id can be read as a Window directly.
    const Window check = *reinterpret_cast<Window*>(data);
    XFree(data);
    // Cleared because the next call may fail without setting it, and the XFree at the end would
    // then free the same buffer twice.
    data = nullptr;
    // The length is in 32-bit units, so up to 1024 bytes are read. A check window that no longer
    // exists only raises an ignored error and leaves the name empty.
    if (XGetWindowProperty(dpy_, check, XInternAtom(dpy_, "_NET_WM_NAME", False), 0, 256, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr && format == 8)
      name.assign(reinterpret_cast<char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  window_manager_name_ = name;
  return name;
}

bool XSession::under_sway() { return window_manager_name() == sway_window_manager; }

XSession::Geometry XSession::opening_place(const Geometry& asked) {
  if (!under_sway()) return asked;
  const int sw = DisplayWidth(dpy_, DefaultScreen(dpy_)), sh = DisplayHeight(dpy_, DefaultScreen(dpy_));
  // Only the size asked for matters here: a 300 x 200 window on a 1280 x 1024 screen gives (490,
  // 412).
  return {(sw - asked.width) / 2, (sh - asked.height) / 2, asked.width, asked.height};
}

bool XSession::compositing() {
  // The selection carries the screen number, "_NET_WM_CM_S0" for screen 0. Unlike the window
  // manager's, this answer is not remembered.
  const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(dpy_));
  return XGetSelectionOwner(dpy_, XInternAtom(dpy_, selection.c_str(), False)) != None;
}

bool XSession::is_viewable(Window w) {
  QuietErrors quiet(dpy_);
  XWindowAttributes a{};
  // IsViewable also needs every ancestor mapped, so a window in a frame that is not yet shown does
  // not pass.
  return XGetWindowAttributes(dpy_, w, &a) != 0 && a.map_state == IsViewable;
}

Window XSession::wait_window(const std::string& title, milliseconds timeout, const std::vector<Window>& others,
                             std::size_t index) {
  const auto end = Clock::now() + timeout;
  for (;;) {
    std::vector<Window> ws = windows_titled(title);
    // Filtering comes before indexing, so the index counts new windows only: with A, B and C
    // found, A among the others and index 1, the result is C.
    ws.erase(std::remove_if(ws.begin(), ws.end(),
                            [&](Window w) { return std::find(others.begin(), others.end(), w) != others.end(); }),
             ws.end());
    // Looked at before the clock, so even a zero timeout gets one try.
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
    // Gone means destroyed: an unmapped window still answers this query, so hiding it does not end
    // the wait.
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
  // The position in the attributes is relative to the parent, which may be a window manager's
  // frame; translating the window's own origin gives its place on the screen.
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
  // The coordinates are relative to w and run on beyond its edges, so the range is checked here: a
  // width of 300 allows 0 to 299. A window lying on top of w makes no difference.
  if (wx < 0 || wy < 0 || wx >= a.width || wy >= a.height) return std::nullopt;
  return PixelPos{wx, wy};
}

void XSession::move(Window w, int x, int y) {
  // Nothing is sent for a window that is gone; the pointer stays where it was.
  if (const auto g = geometry(w)) move(*g, x, y);
}

void XSession::move(const Geometry& g, int x, int y) {
  XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), g.x + x, g.y + y, CurrentTime);
  // Sends the event without waiting for the server. Later requests on this connection still come
  // after it, so a press that follows a move lands at the new place.
  XFlush(dpy_);
}

void XSession::press(int button) {
  XTestFakeButtonEvent(dpy_, static_cast<unsigned>(button), True, CurrentTime);
  XFlush(dpy_);
}

bool XSession::release(int button, milliseconds limit) {
  XTestFakeButtonEvent(dpy_, static_cast<unsigned>(button), False, CurrentTime);
  // The masks of the five buttons are consecutive bits: button 3 shifts Button1Mask by 2, giving
  // Button3Mask. With a mask of 0 the first query below already returns true.
  const unsigned int held = button >= 1 && button <= 5 ? Button1Mask << (button - 1) : 0;  // 6 and up have none
  const auto end = Clock::now() + limit;
  for (;;) {
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    // Waiting for this reply also sends the buffered release event, so no XFlush is needed before
    // it.
    XQueryPointer(dpy_, DefaultRootWindow(dpy_), &root, &child, &rx, &ry, &wx, &wy, &mask);
    if ((mask & held) == 0) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

bool XSession::click(Window w, int x, int y, milliseconds limit, int button) {
  move(w, x, y);
  press(button);
  return release(button, limit);
}

void XSession::move_window(Window w, int x, int y) {
  QuietErrors quiet(dpy_);  // the window may be gone with its program
  XMoveWindow(dpy_, w, x, y);
  XSync(dpy_, False);
}

bool XSession::resize_window(Window w, int width, int height, milliseconds limit) {
  {
    // The inner scope ends with a sync, so the server has received the request before the size is
    // first read.
    QuietErrors quiet(dpy_);  // the window may be gone with its program
    XResizeWindow(dpy_, w, static_cast<unsigned>(width), static_cast<unsigned>(height));
  }
  const auto end = Clock::now() + limit;
  for (;;) {
    const auto g = geometry(w);
    if (g && g->width == width && g->height == height) return true;
    // A window that is gone can never reach the size, so this gives up at once instead of using up
    // the limit.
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

bool XSession::cover(Window w, milliseconds timeout, std::string* why) {
  auto fail = [&](const std::string& reason) {
    if (why != nullptr) *why = reason;
    return false;
  };
  const auto under = geometry(w);
  if (!under) return fail("the window to cover is gone");
  constexpr int margin = 20;
  // A 300 x 200 window at (490, 412) gets a cover of 340 x 240 at (470, 392). That is also the
  // middle of a 1280 x 1024 screen, so under sway a window still in its opening place is covered
  // although the position asked for is ignored.
  const Geometry want{under->x - margin, under->y - margin, under->width + 2 * margin, under->height + 2 * margin};
  Window cover = 0;
  {
    QuietErrors quiet(dpy_);
    cover = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), want.x, want.y, static_cast<unsigned>(want.width),
                                static_cast<unsigned>(want.height), 0, 0, BlackPixel(dpy_, DefaultScreen(dpy_)));
    XSizeHints hints{};
    hints.flags = USPosition | USSize;  // where a person put it: a window manager honours it
    hints.x = want.x, hints.y = want.y, hints.width = want.width, hints.height = want.height;
    XSetWMNormalHints(dpy_, cover, &hints);
    XStoreName(dpy_, cover, "Cover");
    XMapRaised(dpy_, cover);
    XSync(dpy_, False);
  }
  // over it once it is placed and holds the whole window inside it
  const auto end = Clock::now() + timeout;
  // Holds the latest reason the cover does not count yet, for the message on time-out.
  std::string seen = "it never became viewable";
  for (;;) {
    if (placed(cover)) {
      const auto g = geometry(frame(cover));  // a window manager's frame covers too
      // All four edges must lie on or beyond those of the window, measured once at the start; a
      // window that moves meanwhile is not followed.
      if (g && g->x <= under->x && g->y <= under->y && g->x + g->width >= under->x + under->width &&
          g->y + g->height >= under->y + under->height)
        break;
      if (g)
        seen = "it was placed at (" + std::to_string(g->x) + ", " + std::to_string(g->y) + "), " +
               std::to_string(g->width) + " x " + std::to_string(g->height) + ", off the window at (" +
               std::to_string(under->x) + ", " + std::to_string(under->y) + ")";
    }
    if (Clock::now() >= end) {
      QuietErrors quiet(dpy_);
      // The cover is removed on failure too, so that it does not stay over the window for later
      // steps.
      XDestroyWindow(dpy_, cover);
      return fail("the covering window did not cover the window: " + seen);
    }
    std::this_thread::sleep_for(poll_step);
  }
  {
    QuietErrors quiet(dpy_);
    XDestroyWindow(dpy_, cover);
  }
  // The timeout starts afresh here, so the whole call can take about twice as long as given.
  if (!wait_gone(cover, timeout)) return fail("the covering window did not go");
  return true;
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
  // With an empty event mask the message goes to the client that created the window. It is only a
  // request: the program decides when or whether to close, so follow it with wait_gone to know.
  XSendEvent(dpy_, w, False, NoEventMask, &e);
  XSync(dpy_, False);
}

// A TrueColor pixel holds each channel in the bits its visual's mask says, at whatever depth: 8 8 8
// at 24, 5 6 5 at 16, 10 10 10 at 30. Scaled to the nearest 8-bit level.
struct Channel {
  // The shift is the number of zero bits below the mask and bits the length of its run of ones:
  // 0xF800 gives 11 and 5. A zero mask leaves both at 0.
  unsigned long mask;
  int shift = 0, bits = 0;
  explicit Channel(unsigned long m) : mask(m) {
    while (mask != 0 && ((mask >> shift) & 1u) == 0) ++shift;
    while (((mask >> shift) >> bits) & 1u) ++bits;
  }
  int level(unsigned long pixel) const {
    const unsigned long max = mask >> shift;
    // Adding half the maximum rounds to the nearest level: 16 of 31 gives (4080 + 15) / 31 = 132.
    // A zero mask would divide by zero, so Decoder::ok() has to be asked before decoding.
    return static_cast<int>((((pixel & mask) >> shift) * 255 + max / 2) / max);
  }
};

struct Decoder {
  Channel r, g, b;
  explicit Decoder(const XImage* x) : r(x->red_mask), g(x->green_mask), b(x->blue_mask) {}
  bool ok() const { return r.bits > 0 && g.bits > 0 && b.bits > 0; }  // the visual is known, with masks
  ChannelBits bits() const { return {r.bits, g.bits, b.bits}; }
  Pixel operator()(unsigned long p) const { return {r.level(p), g.level(p), b.level(p), bits()}; }
};

Image XSession::image(Window w) {
  Image img;
  const auto g = geometry(w);
  QuietErrors quiet(dpy_);
  XWindowAttributes a{};
  if (!g || XGetWindowAttributes(dpy_, w, &a) == 0 || a.map_state != IsViewable) return img;
  // only the part on the screen can be read; the rest keeps a colour no menu paints
  const int sw = DisplayWidth(dpy_, DefaultScreen(dpy_)), sh = DisplayHeight(dpy_, DefaultScreen(dpy_));
  // The readable part in window coordinates; asking for more would make XGetImage fail as a whole.
  // A 300 wide window at x = -30 on a 1280 wide screen gives x0 = 30 and x1 = 300.
  const int x0 = std::max(0, -g->x), y0 = std::max(0, -g->y);
  const int x1 = std::min(a.width, sw - g->x), y1 = std::min(a.height, sh - g->y);
  if (x1 <= x0 || y1 <= y0) return img;
  XImage* x =
      XGetImage(dpy_, w, x0, y0, static_cast<unsigned>(x1 - x0), static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
  if (x == nullptr) return img;
  const Decoder decode(x);
  if (!decode.ok()) {
    XDestroyImage(x);
    return img;
  }
  // The picture has the window's full size, not that of the part read, so its positions stay
  // window pixels even when an edge is off the screen.
  img.width = a.width;
  img.height = a.height;
  img.bits = decode.bits();
  img.rgb.assign(static_cast<std::size_t>(img.width) * img.height * 3, 0);
  for (std::size_t i = 0; i < img.rgb.size(); i += 3) img.rgb[i] = img.rgb[i + 2] = 255;  // off-screen: magenta
  for (int row = y0; row < y1; ++row)
    for (int col = x0; col < x1; ++col) {
      // The X image starts at (x0, y0) of the window, hence the subtraction; the output is indexed
      // by whole-window rows and columns.
      const Pixel p = decode(XGetPixel(x, col - x0, row - y0));
      std::uint8_t* out = &img.rgb[(static_cast<std::size_t>(row) * img.width + col) * 3];
      out[0] = static_cast<std::uint8_t>(p.r);
      out[1] = static_cast<std::uint8_t>(p.g);
      out[2] = static_cast<std::uint8_t>(p.b);
    }
  XDestroyImage(x);
  return img;
}

std::optional<Pixel> XSession::pixel(Window w, int col, int row) {
  QuietErrors quiet(dpy_);
  // A position outside the window or off the screen, or a window not shown, makes this fail with
  // an ignored error, and the result is nothing.
  XImage* x = XGetImage(dpy_, w, col, row, 1, 1, AllPlanes, ZPixmap);
  if (x == nullptr) return std::nullopt;
  const Decoder decode(x);
  std::optional<Pixel> out;
  if (decode.ok()) out = decode(XGetPixel(x, 0, 0));
  XDestroyImage(x);
  return out;
}

std::pair<Image, bool> XSession::wait_image(Window w, const std::function<bool(const Image&)>& ok,
                                            milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  for (;;) {
    Image img = image(w);
    // The condition is never asked about an empty picture, so it need not handle one; on time-out
    // the returned picture may still be empty.
    if (!img.empty() && ok(img)) return {std::move(img), true};
    if (Clock::now() >= end) return {std::move(img), false};
    std::this_thread::sleep_for(poll_step);
  }
}

// Compares each picture with the last different one and restarts the spell at every change. The
// result does not tell whether the spell was reached or the timeout ran out first, so a timeout
// shorter than the spell can't show stillness.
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
