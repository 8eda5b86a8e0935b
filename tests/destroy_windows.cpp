// Another client that destroys the windows of the display's programs at awkward moments, as a test
// needs it: a real Xlib client on the display DISPLAY names. It writes "ready" once it watches, then
// "destroyed" after each window the server has destroyed for it. destroyed_window_test runs it; ctest
// never does.
//   destroy_windows created        every new top-level window, as soon as it is created
//   destroy_windows mapped KEEP    as a window manager that maps the first KEEP windows asking to be
//                                  mapped, and destroys every later one instead of mapping it
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// A window may be gone already, or go while it is handled: nothing here ends for that.
static int ignore_errors(Display*, XErrorEvent*) { return 0; }

static void destroy(Display* dpy, Window w) {
  XDestroyWindow(dpy, w);
  XSync(dpy, False);
  std::printf("destroyed\n");
  std::fflush(stdout);
}

int main(int argc, char** argv) {
  const bool created = argc == 2 && std::strcmp(argv[1], "created") == 0;
  const bool mapped = argc == 3 && std::strcmp(argv[1], "mapped") == 0;
  if (!created && !mapped) {
    std::fprintf(stderr, "usage: destroy_windows created | mapped KEEP\n");
    return 2;
  }
  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) {
    std::fprintf(stderr, "destroy_windows: no X display\n");
    return 1;
  }
  XSetErrorHandler(ignore_errors);
  const Window root = DefaultRootWindow(dpy);
  XSelectInput(dpy, root, created ? SubstructureNotifyMask : SubstructureRedirectMask | SubstructureNotifyMask);
  XSync(dpy, False);
  std::printf("ready\n");
  std::fflush(stdout);
  int keep = mapped ? std::atoi(argv[2]) : 0;
  for (;;) {
    XEvent e;
    XNextEvent(dpy, &e);
    if (created && e.type == CreateNotify && e.xcreatewindow.parent == root && !e.xcreatewindow.override_redirect) {
      destroy(dpy, e.xcreatewindow.window);
    } else if (mapped && e.type == MapRequest) {
      if (keep > 0) {
        --keep;
        XMapWindow(dpy, e.xmaprequest.window);
        XSync(dpy, False);
      } else {
        destroy(dpy, e.xmaprequest.window);
      }
    } else if (mapped && e.type == ConfigureRequest) {  // as asked
      const XConfigureRequestEvent& r = e.xconfigurerequest;
      XWindowChanges c = {r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
      XConfigureWindow(dpy, r.window, static_cast<unsigned>(r.value_mask), &c);
      XFlush(dpy);
    }
  }
}
