// The program where the toolkit runs on X11: the console, X errors, windows destroyed from outside and
// how the process ends. Beside the toolkit, Xlib and GLX it calls only POSIX, the C++ standard library
// and, with glibc, on_exit, so it covers Linux with glibc or musl, the BSDs, macOS with XQuartz and
// the other POSIX systems that have freeglut on X11.
#include "platform_x11.h"
#include "main.h"
#include "platform.h"

#include <map>  // before Xlibint.h, whose min and max macros the standard library's headers cannot take
#include <set>

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

/* the console and the driver */

// A launcher, cron or a service manager may start the program with standard input, output or error
// closed. The next file opened takes the lowest number free, and the first one opened is the X
// connection: every message printed would go into it as if it were a request, and the program would
// then wait for good for a reply. Each one closed is opened on /dev/null first, so that what is
// printed there is dropped, as for a reader that has gone away.
static void open_closed_console() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    open("/dev/null", O_RDWR);  // takes the lowest number free: this one
  }
}

// Whether a message could not be written for a cause other than a reader that has gone away: the
// program then ends with status 1, as command-line programs do when their output is lost.
static bool output_lost = false;

// Writes all of it to the console as a blocking write would, also where the descriptor is shared with a
// parent that made it non-blocking (as event-loop runtimes do with their own standard output): stdio
// drops what a write refused with EAGAIN. What cannot be written at all is dropped; the first such
// loss is said on standard error, except for a reader that has gone away, which drops it silently.
static ssize_t write_console(void*, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(STDOUT_FILENO, data + done, size - done);
    if (n >= 0) {
      done += static_cast<size_t>(n);
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd out = {STDOUT_FILENO, POLLOUT, 0};
      poll(&out, 1, -1);
    } else if (errno != EINTR) {
      if (errno != EPIPE && !output_lost) std::fprintf(stderr, "menu: standard output: %s\n", std::strerror(errno));
      if (errno != EPIPE) output_lost = true;
      break;
    }
  }
  return static_cast<ssize_t>(size);
}

// Standard output becomes a stream that writes through write_console, where the C library allows it.
static void console_stream() {
#ifdef __GLIBC__
  cookie_io_functions_t io = {};
  io.write = write_console;
  if (FILE* console = fopencookie(nullptr, "w", io)) stdout = console;
#endif
}

void prepare_process() {
  open_closed_console();
  console_stream();
  // Every message reaches a pipe or a file as soon as it is printed, not only at exit: `menu | grep Save`.
  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
  // A reader that has gone away (`menu | head -n 2`) must not end the program: the write fails, the
  // message is dropped and the menus keep answering. Every other signal keeps its default.
  std::signal(SIGPIPE, SIG_IGN);
  // Mesa's software rasteriser answers these small draws about three times faster without its worker
  // threads; a user's own setting wins, and a GPU driver ignores it.
  setenv("LP_NUM_THREADS", "0", 0);
  quiet_readback_errors();
}

/* windows destroyed or closed from outside */

// Another client may destroy one of the windows itself (`xdotool windowclose`) rather than ask the
// window manager to close it, at any moment: the toolkit keeps a destroyed window as if it were there,
// and while it makes a window it waits for it to be mapped, for good if it never is. Each DestroyNotify
// is read here, as Xlib takes it off the connection, which may be in the middle of a GL call's round
// trip: the main window's ends the program there, as a close from the window manager does (status 0,
// its output out), before anything more is drawn into a window that is gone; an Open window's leaves
// the rest running, and the window is taken down with its GL context once the event loop gets to it.
static Window main_window = None;  // the first window prepared
static std::set<Window> prepared;  // every window prepared, the main one included
// The Open windows that are gone: the server refuses what the GL driver still puts into one, and that
// error ends nothing.
static std::set<Window> gone;
static Window made_gone = None;             // the last window destroyed while the toolkit made it
static std::map<int, Window> open_windows;  // the toolkit's number of each live Open window, and its X window
static std::set<int> taken_down;            // the toolkit's numbers of the Open windows taken down here
static Atom wm_protocols = None, wm_delete_window = None;
// The toolkit was given -iconic: it asks for every window iconified, and a window manager then maps none.
static bool iconic = false;

// The display the toolkit opened in glutInit: the toolkit gives it to nobody before its first window
// is made, yet what happens to that window while it is made must be read. So the program's own
// XOpenDisplay, which the toolkit calls in place of Xlib's, notes what Xlib's (the next one) opened.
static Display* opened_display = nullptr;

Display* XOpenDisplay(const char* name) {
  using Open = Display* (*)(const char*);
  static const auto xlib_open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "XOpenDisplay"));
  Display* dpy = xlib_open != nullptr ? xlib_open(name) : nullptr;
  if (dpy != nullptr) opened_display = dpy;
  return dpy;
}

static bool is_gone(XID id) { return gone.count(id) != 0; }

// The toolkit makes each window's GL context current as it makes the window and before each of its
// callbacks. For a window already gone, Mesa 25 (Debian 13) refuses it and is left with no context
// current, while libglvnd still names the one before as current and skips the next call that binds
// it again: the main window's drawing would go nowhere from then on. A refusal releases the context
// for real, so that both agree and the next binding is made. (Mesa 22 accepts a window that is gone.)
extern "C" Bool glXMakeContextCurrent(Display* dpy, GLXDrawable draw, GLXDrawable read, GLXContext context) {
  using Make = Bool (*)(Display*, GLXDrawable, GLXDrawable, GLXContext);
  static const auto glx_make = reinterpret_cast<Make>(dlsym(RTLD_NEXT, "glXMakeContextCurrent"));
  if (glx_make == nullptr) return False;
  if (glx_make(dpy, draw, read, context)) return True;
  if (context != nullptr) glx_make(dpy, None, None, nullptr);
  return False;
}

// Mesa's softpipe crashes as the toolkit takes down a GL context whose window is gone (seen on Debian
// 12 and 13): there an Open window destroyed from outside keeps its context, as before.
static bool softpipe = false;

static void take_down_gone(int) {
  if (softpipe) return;
  for (auto it = open_windows.begin(); it != open_windows.end();) {
    if (!is_gone(it->second)) {
      ++it;
      continue;
    }
    taken_down.insert(it->first);
    glutDestroyWindow(it->first);  // at the end of this turn of the event loop
    it = open_windows.erase(it);
  }
}

// An Open window's display, except where it is gone: the toolkit cannot make a window current that
// is gone (the server refuses it, also before its DestroyNotify is read), and what display drew then
// would land in the main window, whose GL context stays current.
static void display_open() {
  const auto it = open_windows.find(glutGetWindow());
  if (it == open_windows.end() || is_gone(it->second) || glXGetCurrentDrawable() != it->second) return;
  display();
}

// The toolkit waits for a window it makes until it sees it mapped: one not yet prepared is told it is.
static void tell_mapped(XEvent* re, Window window) {
  XEvent mapped = {};
  mapped.xmap.type = MapNotify;
  mapped.xmap.serial = re->xany.serial;
  mapped.xmap.send_event = re->xany.send_event;
  mapped.xmap.display = re->xany.display;
  mapped.xmap.event = window;
  mapped.xmap.window = window;
  *re = mapped;
}

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);
static WireToEvent xlib_event[LASTEvent] = {};  // Xlib's own reading of each event read here

// Called inside Xlib while it reads the connection: nothing here may speak to the server.
static Bool on_destroy_notify(Display* dpy, XEvent* re, xEvent* wire) {
  if (!xlib_event[DestroyNotify](dpy, re, wire)) return False;
  const Window window = re->xdestroywindow.window;
  if (main_window == None || window == main_window) std::exit(0);  // before it is prepared, the main window is the one
  gone.insert(window);
  if (prepared.count(window) == 0) {
    made_gone = window;
    tell_mapped(re, window);
  }
  glutTimerFunc(0, take_down_gone, 0);
  return True;
}

// A window manager's close of a window the toolkit is still waiting to see mapped (an iconic one) ends
// the program, as a close of a window shown does.
static Bool on_client_message(Display* dpy, XEvent* re, xEvent* wire) {
  if (!xlib_event[ClientMessage](dpy, re, wire)) return False;
  const XClientMessageEvent& m = re->xclient;
  if (m.message_type == wm_protocols && m.format == 32 && static_cast<Atom>(m.data.l[0]) == wm_delete_window &&
      prepared.count(m.window) == 0)
    std::exit(0);
  return True;
}

// An iconic Open window taken on by the window manager is not mapped until someone shows it: the toolkit
// is told it is, and OPEN returns to the menus.
static Bool on_reparent_notify(Display* dpy, XEvent* re, xEvent* wire) {
  if (!xlib_event[ReparentNotify](dpy, re, wire)) return False;
  const Window window = re->xreparent.window;
  if (iconic && main_window != None && prepared.count(window) == 0) tell_mapped(re, window);
  return True;
}

static int glx_opcode = 0;  // the GLX extension's request code

static void watch_windows(Display* dpy) {
  int event = 0, error = 0;
  if (!XQueryExtension(dpy, "GLX", &glx_opcode, &event, &error)) glx_opcode = 0;
  wm_protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
  wm_delete_window = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  xlib_event[DestroyNotify] = XESetWireToEvent(dpy, DestroyNotify, on_destroy_notify);
  xlib_event[ClientMessage] = XESetWireToEvent(dpy, ClientMessage, on_client_message);
  xlib_event[ReparentNotify] = XESetWireToEvent(dpy, ReparentNotify, on_reparent_notify);
}

/* X errors */

// The status exit() is given on its way out where the C library does not hand it over (below): Xlib's
// handlers end the program with status 1.
static int end_status = EXIT_SUCCESS;

static XErrorHandler xlib_handler = nullptr;  // Xlib's own: prints the error and exits with status 1

// The refused read-back leaves the driver's copy of the window as it was, which does no harm: display
// starts by clearing the whole window.
static int on_x_error(Display* dpy, XErrorEvent* e) {
  if (e->error_code == BadMatch && e->request_code == X_GetImage) return 0;
  if (is_gone(e->resourceid)) return 0;
  // The program makes no GC and speaks no GLX itself: a bad GC, or a GLX request refused, is the GL
  // driver's for a window that was already gone (Mesa on Debian 13 makes a context current there).
  if (!gone.empty() && (e->error_code == BadGC || (glx_opcode != 0 && e->request_code == glx_opcode))) return 0;
  end_status = EXIT_FAILURE;
  return xlib_handler(dpy, e);
}

void quiet_readback_errors() {
  XErrorHandler previous = XSetErrorHandler(on_x_error);
  if (previous != on_x_error) xlib_handler = previous;
}

/* ending */

// The toolkit's clean-up at exit (registered by glutInit) closes the X display, and Mesa's GLX
// teardown then crashes inside softpipe. Every end goes through exit(), so a handler registered after
// the toolkit's runs first and ends the process there, its output out, with the status exit() was
// given (glibc's on_exit hands it over; elsewhere the ends with status 1 record it on their way). A
// toolkit that has taken itself down already (its fatal errors) leaves nothing to pass over.
static void end_now(int status) {
  std::fflush(nullptr);
  _exit(status == EXIT_SUCCESS && output_lost ? EXIT_FAILURE : status);
}

#ifdef __GLIBC__
static void end_without_teardown(int status, void*) {
  if (glutGet(GLUT_INIT_STATE) == 0) return;
  end_now(status);
}
#else
static void end_without_teardown() {
  if (glutGet(GLUT_INIT_STATE) == 0) return;
  end_now(end_status);
}
#endif

static XIOErrorHandler xlib_io_handler = nullptr;  // Xlib's own: prints that the server is lost and exits with status 1

static int on_lost_server(Display* dpy) {
  end_status = EXIT_FAILURE;
  return xlib_io_handler(dpy);
}

// A window closed from the window manager: the toolkit's default is to end the program with status 0,
// which it does after taking the windows and their GL contexts down; this ends it first. An Open window
// taken down here, once it was destroyed from outside, ends nothing.
static void on_close() {
  if (taken_down.count(glutGetWindow()) != 0) return;
  std::exit(0);
}

void prepare_toolkit() {
  static bool registered = false;
  if (registered) return;
  registered = true;
#ifdef __GLIBC__
  on_exit(end_without_teardown, nullptr);  // after glutInit's: runs before the toolkit's clean-up
#else
  std::atexit(end_without_teardown);  // after glutInit's: runs before the toolkit's clean-up
#endif
  xlib_io_handler = XSetIOErrorHandler(on_lost_server);
  Display* dpy = glXGetCurrentDisplay();  // where a window came first (the in-process tests)
  if (dpy == nullptr) dpy = opened_display;
  if (dpy != nullptr) watch_windows(dpy);
}

void prepare_window() {
  prepare_toolkit();
  // the toolkit draws into its X window itself; one it could not make current was gone already
  Window window = glXGetCurrentDrawable();
  if (main_window != None && (window == None || prepared.count(window) != 0)) window = made_gone;
  if (main_window == None) {
    main_window = window;
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    softpipe = renderer != nullptr && std::strstr(renderer, "softpipe") != nullptr;
    XWMHints* hints = XGetWMHints(glXGetCurrentDisplay(), window);
    iconic = hints != nullptr && (hints->flags & StateHint) != 0 && hints->initial_state == IconicState;
    if (hints != nullptr) XFree(hints);
  } else {
    open_windows[glutGetWindow()] = window;
    glutDisplayFunc(display_open);
    if (is_gone(window)) glutTimerFunc(0, take_down_gone, 0);  // destroyed while the toolkit made it
  }
  prepared.insert(window);
  glutCloseFunc(on_close);
}
