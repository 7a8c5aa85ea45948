#pragma once

// The main loop as the app sees it: a place to send work back to, and a way to end the process.

#include <functional>

#include "common/result.h"

namespace girandel::platform {

class EventLoop {
 public:
  virtual ~EventLoop() = default;

  // Thread-safe: runs `task` later on the event-loop thread, in the order posted.
  virtual void post(std::function<void()> task) = 0;
  // Asks the loop to end the process with this code; fails when the loop is gone.
  virtual Status request_exit(int code) = 0;
};

// Runs blocking work off the event-loop thread.
class WorkerPool {
 public:
  virtual ~WorkerPool() = default;

  // Fails when the pool can no longer take work (shutting down); the task is then not run.
  virtual Status submit(std::function<void()> task) = 0;
};

}  // namespace girandel::platform
