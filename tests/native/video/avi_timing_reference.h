#pragma once

// A plain whole-buffer reading of the timing rules, for the tests only: the file is taken as
// one byte string, walked, patched in memory and given back whole. The fix-up itself patches
// in place; both must leave the same bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "video/avi_timing.h"

namespace girandel::video::testing {

inline std::optional<std::string> reference_fix_up(std::string file, uint32_t frames,
                                                   uint64_t duration_ms) {
  if (frames == 0) return file;
  const AviTiming t = avi_timing_for(frames, duration_ms);
  auto le32 = [&](size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(file[at + i]);
    return v;
  };
  auto put = [&](size_t at, uint32_t v) {
    if (at + 4 > file.size()) return false;
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<char>(v >> (8 * i));
    return true;
  };
  if (file.size() < 12 || file.compare(0, 4, "RIFF") != 0 || file.compare(8, 4, "AVI ") != 0)
    return std::nullopt;
  std::optional<size_t> avih, strh;
  std::vector<std::pair<size_t, size_t>> stack{{12, std::min<size_t>(le32(4) + size_t{8}, file.size())}};
  while (!stack.empty() && !(avih && strh)) {
    auto [pos, end] = stack.back();
    stack.pop_back();
    end = std::min(end, file.size());
    while (pos + 8 <= end) {
      const std::string id = file.substr(pos, 4);
      const size_t size = le32(pos + 4);
      const size_t data = pos + 8, chunk_end = data + size;
      if (chunk_end > end) break;
      if (id == "avih" && size > 55 && !avih) avih = data;
      if (id == "strh" && size > 55 && !strh && file.compare(data, 4, "vids") == 0) strh = data;
      if (id == "LIST" && size > 3) stack.emplace_back(data + 4, chunk_end);
      if (avih && strh) break;
      const size_t next = (chunk_end + 1) / 2 * 2;
      if (next <= pos) break;
      pos = next;
    }
  }
  bool wrote = false;
  if (avih) wrote |= put(*avih, t.micro_per_frame);
  if (strh) {
    wrote |= put(*strh + 20, 1000);
    wrote |= put(*strh + 24, t.rate_per_1000s);
  }
  if (!wrote) return std::nullopt;
  return file;
}

}  // namespace girandel::video::testing
