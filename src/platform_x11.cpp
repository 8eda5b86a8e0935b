// The program where the toolkit runs on X11: the console, X errors and how the process ends. Beside
// the toolkit and Xlib it calls only POSIX and the C++ standard library, so it covers Linux with
// glibc or musl, the BSDs, macOS with XQuartz and the other POSIX systems that have freeglut on X11.
#include "platform_x11.h"
#include "platform.h"

#include <GL/freeglut.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

/* the console and the driver */

void prepare_process() {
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

/* X errors */

// The status exit() is given on its way out (below): Xlib's handlers end the program with status 1.
static int end_status = EXIT_SUCCESS;

static XErrorHandler xlib_handler = nullptr;  // Xlib's own: prints the error and exits with status 1

// The refused read-back leaves the driver's copy of the window as it was, which does no harm: display
// starts by clearing the whole window.
static int on_x_error(Display* dpy, XErrorEvent* e) {
  if (e->error_code == BadMatch && e->request_code == X_GetImage) return 0;
  end_status = EXIT_FAILURE;
  return xlib_handler(dpy, e);
}

void quiet_readback_errors() {
  XErrorHandler previous = XSetErrorHandler(on_x_error);
  if (previous != on_x_error) xlib_handler = previous;
}

/* ending */

// The toolkit's clean-up at exit (registered by glutInit with atexit) closes the X display, and Mesa's
// GLX teardown then crashes inside softpipe (Debian 12 once an Open window has existed, Debian 13
// always; also when the toolkit takes a closed window down). Every way the program ends goes through
// exit(): EXIT and a window closed with status 0, an X error and a lost X server through Xlib's
// handlers with status 1. A handler registered after the toolkit's runs before it, and ends the
// process right there, once its output is out, with that status; the windows go with the X
// connection. atexit does not hand its handlers the status, so the ends with status 1 record it on
// their way (on_x_error, on_lost_server). The toolkit's own fatal errors take it down before their
// exit(1); then there is nothing left to pass over, and the exit goes on as it was called.
static void end_without_teardown() {
  if (glutGet(GLUT_INIT_STATE) == 0) return;
  std::fflush(nullptr);
  _exit(end_status);
}

static XIOErrorHandler xlib_io_handler = nullptr;  // Xlib's own: prints that the server is lost and exits with status 1

static int on_lost_server(Display* dpy) {
  end_status = EXIT_FAILURE;
  return xlib_io_handler(dpy);
}

// A window closed from the window manager: the toolkit's default is to end the program with status 0,
// which it does after taking the windows and their GL contexts down; this ends it first.
static void on_close() { std::exit(0); }

void prepare_window() {
  static bool registered = false;
  if (!registered) {
    std::atexit(end_without_teardown);  // after glutInit's: runs before the toolkit's clean-up
    xlib_io_handler = XSetIOErrorHandler(on_lost_server);
    registered = true;
  }
  glutCloseFunc(on_close);
}
