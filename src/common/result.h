#pragma once

// Expected failures travel as values: a command's error text goes to the one place that answers
// the page. GCC 12 has no std::expected, so this is the small subset we need.

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace girandel {

struct Error {
  std::string message;
};

inline Error make_error(std::string message) { return Error{std::move(message)}; }

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok());
    return std::get<0>(state_);
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(state_);
  }
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(state_));
  }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const std::string& error() const {
    assert(!ok());
    return std::get<1>(state_).message;
  }

 private:
  std::variant<T, Error> state_;
};

// Success without a value, for operations that only fail or not.
struct Unit {
  friend bool operator==(Unit, Unit) { return true; }
};

using Status = Result<Unit>;

inline Status ok_status() { return Unit{}; }

}  // namespace girandel
