#pragma once

// The bytes of the page's calls by the byte road, gathered part by part: a large list goes as
// several requests at once (WebKit carries a few parts of some megabytes much faster than one
// body of fifty), each copied straight to its place in the list.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"

namespace girandel::platform::gtk {

// One request's part of a list: `offset` into a list of `total` bytes, all under one parcel id.
struct BytePart {
  std::string parcel;
  size_t offset = 0;
  size_t total = 0;
};

// Reads at most `max` bytes of the request's body into `into`; 0 at its end.
using BodyReader = std::function<Result<size_t>(uint8_t* into, size_t max)>;

class ByteParcels {
 public:
  explicit ByteParcels(size_t max_held) : max_held_(max_held) {}

  // Copies the part's body into its parcel. When `last`, the parcel must then be whole: its
  // bytes are answered and the parcel let go. A part that does not fit ends its parcel.
  Result<std::optional<std::vector<uint8_t>>> add(const BytePart& part, bool last,
                                                  const BodyReader& read);
  // A page that goes away leaves its parcels behind.
  void clear();
  size_t held() const { return held_; }

 private:
  struct Parcel {
    std::vector<uint8_t> bytes;
    size_t total = 0;
    size_t received = 0;
  };
  void drop(const std::string& id);

  size_t max_held_;
  size_t held_ = 0;
  std::map<std::string, Parcel> parcels_;
};

}  // namespace girandel::platform::gtk
