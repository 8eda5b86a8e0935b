// Child processes with their console on a pseudo-terminal or a pipe; Windows programs under Wine.
#include "child.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace testkit {

bool windows_program(const std::string& path) {
  return path.size() > 4 && path.compare(path.size() - 4, 4, ".exe") == 0;
}

// Wine's loader itself, not the `wine` wrapper, which prints a note about 32-bit Wine at every start.
static std::string wine() {
  const char* env = std::getenv("MENU_WINE");
  return env != nullptr && *env != '\0' ? env : "/usr/lib/wine/wine64";
}

static void set_nonblocking(int fd) {
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

Child::Child(const std::string& path, const std::vector<std::string>& args, const std::vector<std::string>& env,
             Stdout out)
    : windows_(windows_program(path)) {
  if (windows_ && out == Stdout::terminal) out = Stdout::pipe;
  // every descriptor made here is close-on-exec: the child keeps only what dup2 gives it as 0, 1 and 2
  int err[2] = {-1, -1}, pipe_out[2] = {-1, -1}, terminal = -1, console = -1;
  auto fail = [&](const char* what) {
    errors_ = raw_errors_ =
        std::string("testkit: cannot start ") + path + ": " + what + ": " + std::strerror(errno) + "\n";
    for (int fd : {err[0], err[1], pipe_out[0], pipe_out[1], terminal, console})
      if (fd >= 0) close(fd);
  };
  if (pipe2(err, O_CLOEXEC) != 0) {
    fail("pipe2 for its standard error");
    return;
  }
  if (out == Stdout::terminal) {
    termios tio{};
    cfmakeraw(&tio);  // bytes arrive as written: no echo, no "\n" -> "\r\n"
    tio.c_cflag |= CS8 | CREAD;
    if (openpty(&terminal, &console, nullptr, &tio, nullptr) != 0) {
      fail("openpty");
      return;
    }
    fcntl(terminal, F_SETFD, FD_CLOEXEC);
    fcntl(console, F_SETFD, FD_CLOEXEC);
  } else if (out == Stdout::full) {
    console = open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (console < 0) {
      fail("open /dev/full");
      return;
    }
  } else if (pipe2(pipe_out, O_CLOEXEC) != 0) {
    fail("pipe2 for its standard output");
    return;
  } else if (out == Stdout::nonblocking_pipe) {
    fcntl(pipe_out[1], F_SETPIPE_SZ, 4096);
    set_nonblocking(pipe_out[1]);  // the open file the child's descriptor 1 shares
  }
  std::vector<std::string> command;
  if (windows_) command.push_back(wine());
  command.push_back(path);
  command.insert(command.end(), args.begin(), args.end());
  pid_ = fork();
  if (pid_ < 0) {
    pid_ = -1;
    fail("fork");
    return;
  }
  if (pid_ == 0) {
    if (out == Stdout::terminal) {
      setsid();
      ioctl(console, TIOCSCTTY, 0);  // its controlling terminal, as in a shell
      dup2(console, 0);
      dup2(console, 1);
    } else if (out == Stdout::full) {
      const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
      dup2(null, 0);
      dup2(console, 1);
    } else {
      const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
      dup2(null, 0);
      dup2(pipe_out[1], 1);
    }
    dup2(err[1], 2);
    for (const std::string& e : env) {
      if (e.find('=') == std::string::npos)
        unsetenv(e.c_str());
      else
        putenv(const_cast<char*>(e.c_str()));
    }
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    std::fprintf(stderr, "cannot run %s: %s\n", argv[0], std::strerror(errno));
    _exit(127);
  }
  close(err[1]);
  err_ = err[0];
  if (out == Stdout::terminal) {
    close(console);
    out_ = terminal;
  } else if (out == Stdout::full) {
    close(console);  // nothing to read: output() stays empty
  } else {
    close(pipe_out[1]);
    if (out == Stdout::closed_pipe)
      close(pipe_out[0]);  // nobody will ever read it
    else
      out_ = pipe_out[0];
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

// Under Wine the Windows program sees the Unix DISPLAY among its variables, which freeglut on Windows
// takes for the name of a display device, and warns when there is none by that name. Windows itself
// sets no DISPLAY, so the warning says nothing about the program and is left out of errors().
static const char* const wine_display_warning =
    "fgPlatformInitialize: CreateDC failed, Screen size info may be incorrect\n"
    "This is quite likely caused by a bad '-display' parameter\n";

// Appends what has just been read to a Windows program's text, with its "\r\n" read as "\n"; a
// "\r" that ends one read waits for what the next one starts with.
static void append_unix_text(std::string& text, const std::string& fresh) {
  for (char c : fresh) {
    if (c == '\n' && !text.empty() && text.back() == '\r') text.pop_back();
    text += c;
  }
}

void Child::read_output() {
  std::string out, err;
  drain(out_, out);
  drain(err_, err);
  raw_output_ += out;
  raw_errors_ += err;
  if (!windows_) {
    output_ += out;
    errors_ += err;
    return;
  }
  append_unix_text(output_, out);
  if (err.empty()) return;
  append_unix_text(errors_, err);
  const std::size_t at = errors_.find(wine_display_warning);
  if (at != std::string::npos) {
    const std::size_t line = errors_.rfind('\n', at);  // the warning's line starts with the program's name
    const std::size_t from = line == std::string::npos ? 0 : line + 1;
    errors_.erase(from, at + std::strlen(wine_display_warning) - from);
  }
}

bool Child::pump() {
  read_output();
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

bool Child::output_full(std::size_t bytes) const {
  int unread = 0;
  const int size = out_ >= 0 ? fcntl(out_, F_GETPIPE_SZ) : -1;
  if (size < 0 || ioctl(out_, FIONREAD, &unread) != 0) return false;
  return static_cast<std::size_t>(unread) + bytes > static_cast<std::size_t>(size);
}

}  // namespace testkit
