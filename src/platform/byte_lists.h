#pragma once

// The byte lists of the page's calls, gathered part by part: a large list goes as several
// requests at once (WebKit carries a few parts of some megabytes much faster than one body of
// fifty), each copied straight to its place. One gathering for the whole program, so that no
// number of windows, lists or parts takes more than its limits, and a list is handed on only
// when every byte of it came exactly once.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/result.h"

namespace girandel::platform {

// One request's part of a list: `offset` into a list of `total` bytes, all under one list id.
struct BytePart {
  std::string list;
  size_t offset = 0;
  size_t total = 0;
};

// Reads at most `max` bytes of the request's body into `into`; 0 at its end.
using BodyReader = std::function<Result<size_t>(uint8_t* into, size_t max)>;

struct ByteListLimits {
  size_t max_lists = 64;               // unfinished, of all windows
  size_t max_bytes = size_t{1} << 30;  // held by all unfinished lists
  size_t max_part = size_t{3} << 20;   // the body of one request
  std::chrono::steady_clock::duration stall = std::chrono::seconds(30);  // since a list's last part
};

class ByteLists {
 public:
  using Clock = std::chrono::steady_clock;

  explicit ByteLists(ByteListLimits limits = {}) : limits_(limits) {}

  // Copies the part's body into its list, the list of `owner` (a window) with the part's id.
  // When `last`, the list must then be whole: its bytes are answered and the list let go. A part
  // that does not fit (a byte already covered, past the end, a list over the limits) ends its
  // list. Lists stalled at `now` are let go first.
  Result<std::optional<std::vector<uint8_t>>> add(const std::string& owner, const BytePart& part,
                                                  bool last, const BodyReader& read,
                                                  Clock::time_point now);
  // A page that goes away leaves its lists behind.
  void drop_owner(const std::string& owner);
  // Lets go of every list whose last part came longer than the stall limit before `now`.
  void drop_stalled(Clock::time_point now);

  size_t held() const { return held_; }
  size_t count() const { return lists_.size(); }

 private:
  struct List {
    std::vector<uint8_t> bytes;  // as far as a part has reached; the rest is only reserved
    size_t total = 0;
    std::map<size_t, size_t> covered;  // start -> end of the ranges received, none touching
    Clock::time_point last_part;
  };
  using Key = std::pair<std::string, std::string>;

  Result<List*> list_for(const Key& key, size_t total, Clock::time_point now);
  // The count of bytes the part brought.
  Result<size_t> fill(List& list, const BytePart& part, const BodyReader& read);
  void drop(std::map<Key, List>::iterator found);

  ByteListLimits limits_;
  size_t held_ = 0;
  std::map<Key, List> lists_;
};

}  // namespace girandel::platform
