/*
 * A watcher thread sleeps on a condition variable until the destructor sets the flag or the limit
 * runs out, and in the second case ends the whole process while the waiting thread is still stuck.
 */
#include "deadline.h"

#include <unistd.h>

#include <cstdio>

namespace testkit {

Deadline::Deadline(std::string what, std::chrono::milliseconds limit)
    : watch_([this, what = std::move(what), limit] {
        std::unique_lock<std::mutex> lock(mutex_);
        if (done_.wait_for(lock, limit, [this] { return met_; })) return;
        std::fprintf(stderr, "testkit: gave up after %lld s waiting for %s\n",
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(limit).count()),
                     what.c_str());
        std::fflush(stderr);
        // _exit runs no exit handlers, so nothing here waits on the stuck thread; it flushes
        // nothing either, hence the fflush before it.
        _exit(1);
      }) {}

Deadline::~Deadline() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    met_ = true;
  }
  done_.notify_one();
  watch_.join();
}

}  // namespace testkit
