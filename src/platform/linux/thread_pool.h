#pragma once

// A fixed set of threads taking blocking work in the order it was submitted.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/event_loop.h"

namespace girandel::platform::linux_impl {

class ThreadPool : public WorkerPool {
 public:
  explicit ThreadPool(unsigned threads);
  ~ThreadPool() override;  // finishes the queued work, then joins

  Status submit(std::function<void()> task) override;

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace girandel::platform::linux_impl
