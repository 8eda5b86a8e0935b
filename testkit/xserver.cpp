// A virtual X server of the test program's own, with a desktop on it when asked for.
#include "xserver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace testkit {

namespace {

// Six desktops starting at once on two cores of an emulated arm64 (qemu-user) take longer than 20 s.
constexpr std::chrono::seconds start_patience{60};

// Runs the command as a child that dies with this process, however that ends, so that no server is
// left behind by a test that crashed or was killed. `fd3`, if given, becomes its descriptor 3. Xvfb
// is asked to end, so that it takes its lock file with it; a window manager or compositor is killed,
// since one whose server has gone may never act on a polite signal (openbox under qemu-user did not,
// and lived on holding what the test had open).
pid_t spawn(const std::vector<std::string>& command, const std::string& display, int fd3 = -1,
            int death_signal = SIGKILL) {
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, death_signal);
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

// Starts Xvfb on display `number`, or on the first one free here where it is -1, its screen `screen`,
// and waits until it accepts connections: the number it is up on, or -1 if it did not start (or
// ended, the number being taken).
int start_xvfb(pid_t& pid, int number, const std::string& screen) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  // Xvfb writes its number to descriptor 3 once it accepts connections. Without -noreset it resets
  // whenever its last client goes, and turns away a client that connects meanwhile: a test that runs
  // one program after another on it, with nothing else connected, would meet that.
  std::vector<std::string> command = {"Xvfb", "-displayfd", "3",   "-screen", "0",
                                      screen, "-nolisten",  "tcp", "-noreset"};
  if (number >= 0) command.insert(command.begin() + 1, ":" + std::to_string(number));
  pid = spawn(command, "", fds[1], SIGTERM);
  close(fds[1]);
  std::string said;
  pollfd p{fds[0], POLLIN, 0};
  char c = 0;
  while (poll(&p, 1, static_cast<int>(std::chrono::milliseconds(start_patience).count())) > 0 &&
         read(fds[0], &c, 1) == 1 && c != '\n')
    said += c;
  close(fds[0]);
  return said.empty() ? -1 : std::stoi(said);
}

// Whether the abstract socket of display `number`, the one X clients on Linux try first, listens in
// the server `pid`. Abstract names are shared by every system on the machine's network (a chroot, a
// container on the host's network), while /tmp, and with it the lock files that keep display numbers
// apart, is each system's own. Xvfb leaves alone a number whose name it finds taken; this holds the
// kit to that, whatever the Xvfb. Looked up, not connected to: /proc/net/unix lists the sockets of
// this system's network and /proc/PID/fd the server's.
bool reached_only_at(int number, pid_t pid) {
  std::ifstream table("/proc/net/unix");
  if (!table) return true;  // no such table here: Xvfb is taken at its word
  const std::string name = "@/tmp/.X11-unix/X" + std::to_string(number);
  std::string line, inode;
  std::getline(table, line);  // the heading
  while (inode.empty() && std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, references, protocol, flags, type, state, node, path;
    fields >> slot >> references >> protocol >> flags >> type >> state >> node >> path;
    if (path == name && flags == "00010000") inode = node;  // listening
  }
  if (inode.empty()) return false;
  std::error_code ignored;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ignored))
    if (std::filesystem::read_symlink(fd.path(), ignored) == "socket:[" + inode + "]") return true;
  return false;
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

long wm_state(Display* dpy, Window w) {
  const Atom wm_state = XInternAtom(dpy, "WM_STATE", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool read =
      XGetWindowProperty(dpy, w, wm_state, 0, 2, False, wm_state, &type, &format, &count, &after, &data) == Success &&
      type == wm_state && format == 32 && count >= 1;
  const long state = read ? static_cast<long>(reinterpret_cast<unsigned long*>(data)[0]) : WithdrawnState;
  if (data != nullptr) XFree(data);
  return state;
}

bool wm_state_normal(Display* dpy, Window w) { return wm_state(dpy, w) == NormalState; }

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

XServer::XServer(bool desktop, int depth, const std::string& size) {
  const std::string screen = size + "x" + std::to_string(depth);
  // Xvfb chooses the first number free here; should its abstract socket not be the server's own, the
  // numbers after it are asked for one by one. One taken here makes Xvfb end at once.
  int asked = -1, refused = -1;
  for (int tries = 0; tries < 64 && name_.empty(); ++tries) {
    const int number = start_xvfb(xvfb_, asked, screen);
    if (number >= 0 && reached_only_at(number, xvfb_)) {
      name_ = ":" + std::to_string(number);
    } else {
      end(xvfb_);
      if (number < 0 && asked < 0) break;  // Xvfb itself did not start
      if (number >= 0) refused = number;
      asked = (number >= 0 ? number : asked) + 1;
    }
  }
  if (name_.empty()) {
    error_ = refused >= 0
                 ? "no display number was found on which only this program's X server answers (another "
                   "system's server answered on :" +
                       std::to_string(refused) + " too)"
                 : "no virtual X server (Xvfb) said it was up within " + std::to_string(start_patience.count()) +
                       " s (is it installed? script/setup installs it)";
    stop();
    return;
  }
  if (!desktop) return;
  bool ok_wm = false;
  // Under qemu-user an openbox now and then does not come up within the limit (one of six started at
  // once, in two CI runs of the arm64 suite; one lived on for 47 minutes taking no notice of SIGTERM):
  // one more is tried before giving up.
  for (int tries = 0; tries < 2 && !ok_wm; ++tries) {
    end(wm_);
    wm_ = spawn({"openbox", "--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml"}, name_);
    ok_wm = wait_until(name_, wm_, wm_check);
  }
  if (!ok_wm) {
    error_ = "openbox did not start on " + name_ + " within " + std::to_string(start_patience.count()) +
             " s, twice (script/setup installs it)";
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

/* the Wayland compositor and its XWayland */

namespace {

// Runs the command as `user` (when it is not this process's own), in an environment of `env` alone,
// as a child that dies with this process; its output goes to `log`.
pid_t spawn_as(const std::vector<std::string>& command, const passwd* user, const std::vector<std::string>& env,
               const std::string& log) {
  const pid_t parent = getpid();
  const uid_t uid = user != nullptr ? user->pw_uid : getuid();
  const gid_t gid = user != nullptr ? user->pw_gid : getgid();
  const std::string name = user != nullptr ? user->pw_name : "";
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (uid != getuid() && (initgroups(name.c_str(), gid) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) _exit(126);
  prctl(PR_SET_PDEATHSIG, SIGTERM);  // after setuid, which clears it
  // the programs it starts behind a second fork (sway's XWayland) stay its children, to be found
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  if (getppid() != parent) _exit(127);
  const int null = open("/dev/null", O_RDWR);
  const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  dup2(null, 0), dup2(out >= 0 ? out : null, 1), dup2(out >= 0 ? out : null, 2);
  std::vector<char*> argv, envp;
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  execve(argv[0], argv.data(), envp.data());
  _exit(127);
}

std::string read_whole(const std::string& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

std::error_code ignored_error;

// Whether some server listens on display `number`'s abstract socket while no lock file here says so.
bool listening_elsewhere(int number) {
  if (access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) == 0) return false;
  std::ifstream table("/proc/net/unix");
  const std::string name = "@/tmp/.X11-unix/X" + std::to_string(number);
  std::string line;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, references, protocol, flags, type, state, node, path;
    fields >> slot >> references >> protocol >> flags >> type >> state >> node >> path;
    if (path == name && flags == "00010000") return true;
  }
  return false;
}

// The child of `parent` that runs `command`, or -1.
pid_t child_of(pid_t parent, const std::string& command) {
  std::istringstream children(
      read_whole("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children"));
  for (pid_t child = 0; children >> child;)
    if (std::filesystem::path(read_whole("/proc/" + std::to_string(child) + "/comm")).string().rfind(command, 0) == 0)
      return child;
  return -1;
}

bool write_file(const std::string& path, const std::string& text, uid_t uid, gid_t gid) {
  std::ofstream out(path);
  if (!(out << text << std::flush)) return false;
  out.close();
  return chown(path.c_str(), uid, gid) == 0;
}

}  // namespace

WaylandServer::WaylandServer() {
  const passwd* self = getpwuid(geteuid());
  const std::string admitted = self != nullptr ? self->pw_name : "root";
  const passwd* user = nullptr;  // sway's own, where it is not this process's
  if (geteuid() == 0) {
    user = getpwnam(wayland_user);
    if (user == nullptr) {
      error_ = std::string("sway refuses to run as root, and there is no user ") + wayland_user +
               " to run it as (script/setup --wayland makes it)";
      return;
    }
  }
  const uid_t uid = user != nullptr ? user->pw_uid : geteuid();
  const gid_t gid = user != nullptr ? user->pw_gid : getegid();
  // XWayland, run as that user, makes its socket there, which only root may make as X wants it
  if (geteuid() == 0 && mkdir("/tmp/.X11-unix", 01777) == 0) chmod("/tmp/.X11-unix", 01777);
  char dir[] = "/tmp/menu-wayland.XXXXXX";
  if (mkdtemp(dir) == nullptr) {
    error_ = std::string("cannot make a runtime folder for the compositor in /tmp: ") + std::strerror(errno);
    return;
  }
  runtime_ = dir;
  if (chown(dir, uid, gid) != 0 || chmod(dir, 0700) != 0) {
    error_ = "cannot give " + runtime_ + " to the compositor's user: " + std::strerror(errno);
    stop();
    return;
  }
  const std::string config = runtime_ + "/config";
  const std::string display = runtime_ + "/display";
  // Every X window floats, at the size it asks for (down to 1 x 1, where sway's own least is 75 x 50),
  // where sway puts it: in the middle of the screen. The rule runs once a window: one that its program
  // unmaps and maps again comes back tiled.
  const bool written = write_file(config,
                                  "xwayland force\n"
                                  "output HEADLESS-1 resolution 1280x1024\n"
                                  "for_window [shell=\"xwayland\"] floating enable\n"
                                  "floating_minimum_size 1 x 1\n"
                                  // the display is named once XWayland admits this process's user
                                  "exec sh -c 'xhost +si:localuser:" +
                                      admitted + " && echo \"$DISPLAY\" >" + display + ".new && mv " + display +
                                      ".new " + display + "'\n",
                                  uid, gid);
  if (!written) {
    error_ = "cannot write the compositor's settings into " + runtime_;
    stop();
    return;
  }
  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";
  std::string sway = "sway";
  std::istringstream folders(path);
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && access((folder + "/sway").c_str(), X_OK) == 0) {
      sway = folder + "/sway";
      break;
    }
  // sway's XWayland takes the first display number without a lock file here; as with Xvfb, one whose
  // abstract socket another system's server holds (a chroot's, whose lock is in its own /tmp) is
  // skipped, by a lock of this process's own, held until XWayland is up.
  std::vector<int> held;
  auto hold = [&](int number) {
    const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
    const int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
    if (fd < 0) return;
    char pid[16];
    const int n = std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(getpid()));
    if (write(fd, pid, static_cast<std::size_t>(n)) == n) held.push_back(number);
    close(fd);
  };
  for (int number = 0; number < 64; ++number)
    if (listening_elsewhere(number)) hold(number);
  std::string said, log;
  for (int tries = 0; tries < 8 && name_.empty(); ++tries) {
    std::filesystem::remove(display, ignored_error);
    sway_ = spawn_as({sway, "--config", config}, user,
                     {"PATH=" + path, "HOME=" + runtime_, "XDG_RUNTIME_DIR=" + runtime_, "WLR_BACKENDS=headless",
                      "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1"},
                     runtime_ + "/sway.log");
    const auto end_at = std::chrono::steady_clock::now() + start_patience;
    while ((said = read_whole(display)).empty() && running(sway_) && std::chrono::steady_clock::now() < end_at)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    while (!said.empty() && said.back() == '\n') said.pop_back();
    log = read_whole(runtime_ + "/sway.log");
    if (said.size() < 2 || said[0] != ':') break;
    const int number = std::atoi(said.c_str() + 1);
    if (reached_only_at(number, child_of(sway_, "Xwayland"))) {
      name_ = said;
    } else {
      end(sway_);
      hold(number);
    }
  }
  for (int number : held) unlink(("/tmp/.X" + std::to_string(number) + "-lock").c_str());
  Display* admits = name_.empty() ? nullptr : XOpenDisplay(name_.c_str());
  if (admits != nullptr) XCloseDisplay(admits);
  if (admits == nullptr) {
    error_ = name_.empty() && !said.empty()
                 ? "sway's XWayland found no display number on which only it answers (it took " + said + ")"
                 : "sway with XWayland did not start within " + std::to_string(start_patience.count()) +
                       " s (script/setup --wayland installs them)" + (log.empty() ? "" : "; sway said:\n" + log);
    name_.clear();
    stop();
    return;
  }
  // Once XWayland is up, sway needs its runtime folder no more (XWayland has its connection to sway
  // already): removed now, since a test program may end without running its exit handlers.
  std::filesystem::remove_all(runtime_, ignored_error);
  runtime_.clear();
}

WaylandServer::~WaylandServer() { stop(); }

void WaylandServer::stop() {
  end(sway_);
  std::error_code ignored;
  if (!runtime_.empty()) std::filesystem::remove_all(runtime_, ignored);
  runtime_.clear();
}

bool use_test_display() {
  const char* given = std::getenv("MENU_TEST_DISPLAY");
  if (given != nullptr && *given != '\0') {
    setenv("DISPLAY", given, 1);
    return true;
  }
  if (const char* wayland = std::getenv("MENU_TEST_WAYLAND"); wayland != nullptr && std::strcmp(wayland, "1") == 0) {
    static WaylandServer* compositor = nullptr;  // as the server below
    compositor = new WaylandServer();
    if (!compositor->ok()) {
      std::fprintf(stderr, "%s\n", compositor->error().c_str());
      return false;
    }
    setenv("DISPLAY", compositor->name().c_str(), 1);
    setenv("MENU_TEST_DISPLAY", compositor->name().c_str(), 1);
    std::atexit([] { compositor->stop(); });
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
