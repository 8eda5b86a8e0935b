// A program the tests start, as a user's shell starts it: its standard output on a pseudo-terminal or
// a pipe, its standard error apart, its output read while the test waits for it. A Windows program
// (a path ending in .exe) runs under Wine. Shared by the end-to-end tests, the tour and the benchmarks.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace testkit {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

inline constexpr milliseconds poll_step{5};  // how often a wait looks again

// Whether the path is a Windows program, which the kit runs under Wine.
bool windows_program(const std::string& path);

// What a child's standard output is connected to. Its standard error always has a pipe of its own,
// so a message on the wrong stream shows.
enum class Stdout {
  terminal,     // a pseudo-terminal, which is also its standard input: a user's shell
  pipe,         // a pipe read by the test: `menu | tee log`
  closed_pipe,  // a pipe whose reading end is closed before the child writes: `menu | head -n 0`
  // a pipe of one page that the parent shares with it non-blocking, as an event loop's runtime leaves
  // its own standard output; read, like the others, only while a wait runs
  nonblocking_pipe,
  full,  // a device that takes nothing, every write refused for want of space: `menu >/dev/full`
};

// A child process with its console. `env` entries are NAME=VALUE to set, or a bare NAME to unset.
// Output is read only while one of the waits below runs, on the caller's thread, so no reader
// outlives the descriptors it reads. A Windows program gets a pipe where a terminal was asked for:
// Wine's console writes escape codes of its own to a terminal.
class Child {
 public:
  Child(const std::string& path, const std::vector<std::string>& args, const std::vector<std::string>& env = {},
        Stdout out = Stdout::terminal);
  ~Child();  // kills the child if it still runs, then reaps it
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Whether it was started; if not, errors() says why.
  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  bool windows() const { return windows_; }
  // Standard output read so far, with a Windows program's "\r\n" read as "\n"; raw_output() as written.
  const std::string& output() const { return output_; }
  const std::string& raw_output() const { return raw_output_; }
  const std::string& errors() const { return errors_; }  // standard error read so far

  // Reads whatever has arrived without waiting; true while the child runs.
  bool pump();
  // Waits until standard output since `from` contains the text; false on time-out.
  bool wait_output(const std::string& text, milliseconds timeout, std::size_t from = 0);
  // Waits for the child to end; its wait status, or nothing on time-out.
  std::optional<int> wait_exit(milliseconds timeout);
  bool running();
  // The child's resident memory now and at its peak, in KiB, from /proc (0 once it has ended).
  long resident_kib() const;
  long peak_resident_kib() const;
  // Its threads' names, from /proc (empty once it has ended).
  std::vector<std::string> thread_names() const;
  // Whether the pipe of its standard output, unread by us, has no room for `bytes` more: a writer
  // that must not drop them waits then, however it waits (told without looking into the child, so
  // under an emulator too). False for a terminal.
  bool output_full(std::size_t bytes) const;

 private:
  void read_output();
  pid_t pid_ = -1;
  bool windows_ = false;
  int out_ = -1, err_ = -1;  // our ends: standard output (terminal or pipe) and standard error
  std::optional<int> status_;
  std::string raw_output_, output_, raw_errors_, errors_;
};

}  // namespace testkit
