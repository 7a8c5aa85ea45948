#pragma once

// For tests of code that must not block on a FIFO: if the test is still running after a few
// seconds, the FIFO's writing end is opened and closed, which releases a reader stuck on it,
// so such a fault fails the test instead of hanging it.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace girandel::app::testing {

class FifoGuard {
 public:
  explicit FifoGuard(std::vector<std::string> fifos)
      : fifos_(std::move(fifos)), thread_([this] { watch(); }) {}
  ~FifoGuard() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  // True when a reader had to be released: the code under test blocked.
  bool released() {
    std::lock_guard lock(mutex_);
    return released_;
  }

 private:
  void watch() {
    std::unique_lock lock(mutex_);
    if (wake_.wait_for(lock, std::chrono::seconds(5), [this] { return done_; })) return;
    released_ = true;
    for (const std::string& fifo : fifos_) {
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    }
  }

  std::vector<std::string> fifos_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  bool released_ = false;
  std::thread thread_;
};

}  // namespace girandel::app::testing
