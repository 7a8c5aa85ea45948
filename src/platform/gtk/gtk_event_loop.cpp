#include "platform/gtk/gtk_event_loop.h"

#include <gtk/gtk.h>

#include "platform/gtk/modal_dialogs.h"

namespace girandel::platform::gtk {

void GtkEventLoop::post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
  if (scheduled_) return;
  scheduled_ = true;
  // g_idle_add is safe from any thread and wakes the default main context.
  g_idle_add_full(G_PRIORITY_DEFAULT, &GtkEventLoop::drain_source, this, nullptr);
}

int GtkEventLoop::drain_source(void* self) {
  static_cast<GtkEventLoop*>(self)->drain();
  return G_SOURCE_REMOVE;
}

void GtkEventLoop::drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(tasks_);
    scheduled_ = false;
  }
  // Tasks posted while these run go into the next batch, still in order.
  for (auto& task : batch) task();
}

Status GtkEventLoop::request_exit(int code) {
  {
    std::lock_guard lock(mutex_);
    if (gone_ || !running_) return make_error("the event loop is not running");
    exit_code_ = code;
    gtk_main_quit();
  }
  // Outside the lock: a dialog's answer may post work to this loop.
  end_modal_dialogs();
  return ok_status();
}

int GtkEventLoop::run() {
  {
    std::lock_guard lock(mutex_);
    running_ = true;
  }
  gtk_main();
  std::lock_guard lock(mutex_);
  running_ = false;
  gone_ = true;
  return exit_code_.value_or(0);
}

}  // namespace girandel::platform::gtk
