#pragma once

// The GTK main loop as the app's EventLoop. Posted tasks run in order, one idle source at a time.

#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/event_loop.h"

namespace girandel::platform::gtk {

class GtkEventLoop : public EventLoop {
 public:
  void post(std::function<void()> task) override;
  Status request_exit(int code) override;

  // Runs gtk_main until an exit is requested; answers the requested code.
  int run();

 private:
  static int drain_source(void* self);
  void drain();

  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  bool scheduled_ = false;
  bool running_ = false;
  bool gone_ = false;
  std::optional<int> exit_code_;
};

}  // namespace girandel::platform::gtk
