// A limit for the waits that cannot take one of their own: the toolkit waits inside glutCreateWindow
// until the X server has mapped the window, and a window manager that never maps it would hold the
// test program there for good.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace testkit {

// Ends the test program with status 1 and a message naming what it waited for, unless it is
// destroyed within `limit`.
class Deadline {
 public:
  Deadline(std::string what, std::chrono::milliseconds limit);
  ~Deadline();
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool met_ = false;
  std::thread watch_;
};

}  // namespace testkit
