#pragma once

// A record behind its own mutex that remembers a holder's failure: when code holding the lock
// throws, the lock stays poisoned and every later lock attempt is told so. std::mutex has no
// such notion, so it is built here.

#include <exception>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace girandel::app {

template <typename T>
class Guarded {
 public:
  explicit Guarded(T value = T{}) : value_(std::move(value)) {}
  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;

  // Runs `fn(T&)` under the lock and answers its result, or nothing when the lock is poisoned.
  // An exception from `fn` poisons the lock and goes on to the caller. `fn` must answer a value.
  template <typename Fn>
  auto with_lock(Fn&& fn) -> std::optional<std::invoke_result_t<Fn&, T&>> {
    std::lock_guard lock(mutex_);
    if (poisoned_) return std::nullopt;
    PoisonOnUnwind guard{poisoned_};
    return fn(value_);
  }

  // As with_lock for a body that answers nothing; false when the lock is poisoned.
  template <typename Fn>
  bool update(Fn&& fn) {
    std::lock_guard lock(mutex_);
    if (poisoned_) return false;
    PoisonOnUnwind guard{poisoned_};
    fn(value_);
    return true;
  }

  bool poisoned() const {
    std::lock_guard lock(mutex_);
    return poisoned_;
  }

 private:
  struct PoisonOnUnwind {
    bool& poisoned;
    int exceptions = std::uncaught_exceptions();
    ~PoisonOnUnwind() {
      if (std::uncaught_exceptions() > exceptions) poisoned = true;
    }
  };

  mutable std::mutex mutex_;
  bool poisoned_ = false;
  T value_;
};

}  // namespace girandel::app
