// A virtual X server of the test program's own, with a desktop on it when asked for.
#include "xserver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace testkit {

namespace {

// Six desktops starting at once on two cores of an emulated arm64 (qemu-user) take longer than 20 s.
constexpr std::chrono::seconds start_patience{60};

// Runs the command as a child that dies with this process, however that ends, so that no server is
// left behind by a test that crashed or was killed. `fd3`, if given, becomes its descriptor 3.
pid_t spawn(const std::vector<std::string>& command, const std::string& display, int fd3 = -1) {
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(127);  // the parent is already gone
  if (fd3 >= 0) {
    dup2(fd3, 3);
    if (fd3 != 3) close(fd3);
  }
  const int null = open("/dev/null", O_RDWR);
  dup2(null, 0), dup2(null, 1), dup2(null, 2);
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  std::vector<char*> argv;
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

// Asks the child to end, and makes it end if it has not within a few seconds.
void end(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  const auto end_at = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= end_at) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  pid = -1;
}

bool running(pid_t pid) {
  int status = 0;
  return pid > 0 && waitpid(pid, &status, WNOHANG) == 0;
}

// Polls until `ready` holds on a connection to the display, or the child has ended, or time is up.
bool wait_until(const std::string& display, pid_t child, const std::function<bool(Display*)>& ready) {
  const auto end_at = std::chrono::steady_clock::now() + start_patience;
  std::unique_ptr<Display, int (*)(Display*)> dpy(XOpenDisplay(display.c_str()), XCloseDisplay);
  if (!dpy) return false;
  for (;;) {
    if (ready(dpy.get())) return true;
    if (!running(child) || std::chrono::steady_clock::now() >= end_at) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool wm_check(Display* dpy) {
  const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(dpy, DefaultRootWindow(dpy), check, 0, 1, False, XA_WINDOW, &type, &format,
                                        &count, &after, &data) == Success &&
                     type == XA_WINDOW && count == 1;
  if (data != nullptr) XFree(data);
  return found;
}

}  // namespace

bool wm_state_normal(Display* dpy, Window w) {
  const Atom wm_state = XInternAtom(dpy, "WM_STATE", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool normal =
      XGetWindowProperty(dpy, w, wm_state, 0, 2, False, wm_state, &type, &format, &count, &after, &data) == Success &&
      type == wm_state && format == 32 && count >= 1 && reinterpret_cast<unsigned long*>(data)[0] == NormalState;
  if (data != nullptr) XFree(data);
  return normal;
}

namespace {

// openbox announces itself on the root window (_NET_SUPPORTING_WM_CHECK) before its event loop runs,
// and a map request that reaches it in between is dropped: the window stays unmapped under the root
// for good, and glutCreateWindow, which waits for the window to be mapped, with it. So the window
// manager counts as running once it has taken on a window of the kit's own, asked again every 100 ms.
bool wm_takes_windows(const std::string& display, pid_t wm) {
  Window probe = None;  // goes with the connection wait_until closes
  auto asked = std::chrono::steady_clock::now();
  return wait_until(display, wm, [&](Display* dpy) {
    const auto now = std::chrono::steady_clock::now();
    if (probe == None || now - asked >= std::chrono::milliseconds(100)) {
      if (probe == None) probe = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 10, 10, 0, 0, 0);
      XMapWindow(dpy, probe);
      XSync(dpy, False);
      asked = now;
    }
    return wm_state_normal(dpy, probe);
  });
}

bool compositor_check(Display* dpy) {
  const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(dpy));
  return XGetSelectionOwner(dpy, XInternAtom(dpy, selection.c_str(), False)) != None;
}

}  // namespace

XServer::XServer(bool desktop, int depth) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error_ = std::string("pipe: ") + std::strerror(errno);
    return;
  }
  // Xvfb writes the number it found free to descriptor 3 once it accepts connections
  const std::string screen = "1280x1024x" + std::to_string(depth);
  xvfb_ = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"}, "", fds[1]);
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  char c = 0;
  while (poll(&p, 1, static_cast<int>(std::chrono::milliseconds(start_patience).count())) > 0 &&
         read(fds[0], &c, 1) == 1 && c != '\n')
    number += c;
  close(fds[0]);
  if (number.empty()) {
    error_ = "no virtual X server (Xvfb) said it was up within " + std::to_string(start_patience.count()) +
             " s (is it installed? script/setup installs it)";
    stop();
    return;
  }
  name_ = ":" + number;
  if (!desktop) return;
  wm_ = spawn({"openbox", "--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml"}, name_);
  if (!wait_until(name_, wm_, wm_check)) {
    error_ = "openbox did not start on " + name_ + " within " + std::to_string(start_patience.count()) +
             " s (script/setup installs it)";
    stop();
    return;
  }
  if (!wm_takes_windows(name_, wm_)) {
    error_ = "openbox started on " + name_ + " but took on no window within " + std::to_string(start_patience.count()) +
             " s";
    stop();
    return;
  }
  compositor_ = spawn({"xcompmgr"}, name_);
  if (!wait_until(name_, compositor_, compositor_check)) {
    error_ = "xcompmgr did not start on " + name_ + " within " + std::to_string(start_patience.count()) +
             " s (script/setup installs it)";
    stop();
  }
}

XServer::~XServer() { stop(); }

void XServer::stop() {
  end(compositor_);
  end(wm_);
  end(xvfb_);
}

bool use_test_display() {
  const char* given = std::getenv("MENU_TEST_DISPLAY");
  if (given != nullptr && *given != '\0') {
    setenv("DISPLAY", given, 1);
    return true;
  }
  const char* desktop = std::getenv("MENU_TEST_DESKTOP");
  static XServer* server = nullptr;  // lives until the program exits; its children die with the program
  server = new XServer(desktop != nullptr && std::strcmp(desktop, "1") == 0);
  if (!server->ok()) {
    std::fprintf(stderr, "%s\n", server->error().c_str());
    return false;
  }
  setenv("DISPLAY", server->name().c_str(), 1);
  // a test program started anew by this one (a death test's child) runs on the same server
  setenv("MENU_TEST_DISPLAY", server->name().c_str(), 1);
  std::atexit([] { server->stop(); });
  return true;
}

bool window_manager_running(const std::string& display_name) {
  std::unique_ptr<Display, int (*)(Display*)> dpy(XOpenDisplay(display_name.c_str()), XCloseDisplay);
  return dpy && wm_check(dpy.get());
}

}  // namespace testkit
