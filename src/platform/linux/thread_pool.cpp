/*
 * Runs submitted tasks on threads started by the constructor, which sleep on wake_ until tasks_
 * has work or stopping_ is set, both guarded by mutex_.
 */
#include "platform/linux/thread_pool.h"

namespace girandel::platform::linux_impl {

ThreadPool::ThreadPool(unsigned threads) {
  if (threads == 0) threads = 1;
  threads_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& thread : threads_) thread.join();
}

Status ThreadPool::submit(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return make_error("worker pool is shutting down");
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
  return ok_status();
}

void ThreadPool::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      // An empty queue here means stopping_ is set; while tasks remain, a stopping pool still
      // takes them.
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Runs with the mutex released, so tasks can overlap and may call submit themselves.
    task();
  }
}

}  // namespace girandel::platform::linux_impl
