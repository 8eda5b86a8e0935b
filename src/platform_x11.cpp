// The program where the toolkit runs on X11 (Linux and the other Unix systems): the console, X errors
// and how the process ends.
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

static XErrorHandler xlib_handler = nullptr;  // Xlib's own: prints the error and exits with status 1

// The refused read-back leaves the driver's copy of the window as it was, which does no harm: display
// starts by clearing the whole window.
static int on_x_error(Display* dpy, XErrorEvent* e) {
  if (e->error_code == BadMatch && e->request_code == X_GetImage) return 0;
  return xlib_handler(dpy, e);
}

void quiet_readback_errors() {
  XErrorHandler previous = XSetErrorHandler(on_x_error);
  if (previous != on_x_error) xlib_handler = previous;
}

/* ending */

// The toolkit's clean-up at exit (registered by glutInit) closes the X display, and Mesa's GLX
// teardown then crashes inside softpipe (Debian 12 once an Open window has existed, Debian 13 always;
// also when the toolkit takes a closed window down). Every way the program ends (EXIT, a window
// closed, a lost X server) goes through exit(), so the process ends right there, once its output is
// out, with the status it was given; the windows go with the X connection.
static void end_without_teardown(int status, void*) {
  std::fflush(nullptr);
  _exit(status);
}

// A window closed from the window manager: the toolkit's default is to end the program with status 0,
// which it does after taking the windows and their GL contexts down; this ends it first.
static void on_close() { std::exit(0); }

void prepare_window() {
  static bool registered = false;
  if (!registered) {
    on_exit(end_without_teardown, nullptr);  // after glutInit's: runs before the toolkit's clean-up
    registered = true;
  }
  glutCloseFunc(on_close);
}
