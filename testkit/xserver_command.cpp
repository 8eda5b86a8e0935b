// The kit's X server as a command, for what is not a program of the kit's own (the scripts, the page's
// test in JavaScript): the same server the tests run on, found and checked the same way.
//   xserver [--desktop] [--depth N] [--size WxH]                 (default: 24 bits, 1280x1024)
//     writes the server's display (":7") as one line on standard output once it is up, then keeps it
//     until told to end (SIGTERM, SIGINT or SIGHUP) or, where standard input is a pipe, until that
//     closes, as it does when whoever started it ends
//   xserver [--desktop] [--depth N] [--size WxH] -- COMMAND [ARGS...]
//     runs the command with DISPLAY at the server and ends with its status, the server stopped
// --desktop runs a window manager (openbox) and a compositing manager (xcompmgr) on it. Status 1, the
// reason on standard error, if the server does not start; 2 for a wrong call.
#include "xserver.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

volatile sig_atomic_t told = 0;  // the signal that asked this command to end; 0 before one does
volatile pid_t child = -1;

void on_signal(int sig) {
  told = sig;
  if (child > 0) kill(child, sig);  // the command run on the server is told too
}

int usage() {
  std::fprintf(stderr, "usage: xserver [--desktop] [--depth N] [--size WxH] [-- COMMAND [ARGS...]]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool desktop = false;
  int depth = 24;
  std::string size = "1280x1024";
  std::vector<char*> command;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--desktop") {
      desktop = true;
    } else if (a == "--depth" && i + 1 < argc) {
      depth = std::atoi(argv[++i]);
      if (depth != 16 && depth != 24 && depth != 30) return usage();
    } else if (a == "--size" && i + 1 < argc) {
      size = argv[++i];
    } else if (a == "--" && i + 1 < argc) {
      command.assign(argv + i + 1, argv + argc);
      break;
    } else {
      return usage();
    }
  }
  struct sigaction act {};
  act.sa_handler = on_signal;  // no SA_RESTART: a blocked read or wait returns, and the server is stopped
  sigemptyset(&act.sa_mask);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &act, nullptr);

  testkit::XServer server(desktop, depth, size);
  if (!server.ok()) {
    std::fprintf(stderr, "xserver: %s\n", server.error().c_str());
    return 1;
  }
  if (command.empty()) {
    std::printf("%s\n", server.name().c_str());
    std::fflush(stdout);
    struct stat in {};
    const bool piped = fstat(0, &in) == 0 && S_ISFIFO(in.st_mode);
    char buffer[256];
    while (told == 0) {
      if (!piped) {
        pause();
      } else if (const ssize_t n = read(0, buffer, sizeof buffer); n == 0 || (n < 0 && errno != EINTR)) {
        break;  // whoever holds the pipe has closed it, or ended
      }
    }
    return 0;  // the server stops with `server`
  }
  command.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("DISPLAY", server.name().c_str(), 1);
    execvp(command[0], command.data());
    std::fprintf(stderr, "xserver: cannot run %s: %s\n", command[0], std::strerror(errno));
    _exit(127);
  }
  child = pid;
  if (told != 0 && pid > 0) kill(pid, told);  // told before the child was known
  int status = 0;
  while (pid > 0 && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (pid < 0) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
