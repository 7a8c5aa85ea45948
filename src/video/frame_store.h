#pragma once

// The captured frames of one recording, kept as the page sent them (compressed pictures) until the
// file is encoded: the first ones in memory up to a budget, the rest in a nameless temporary file
// in the target's folder, which the system deletes when it is closed. So a recording may be taken
// at its own pace however slow the encoder, in bounded memory.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "platform/files.h"

namespace girandel::video {

class FrameStore {
 public:
  // Frames are spilled beside `target_path` once `memory_budget` bytes are held in memory.
  FrameStore(std::string target_path, size_t memory_budget);

  Status add(std::span<const uint8_t> frame);
  // Frame `index` (below count()) into `out`.
  Status read(size_t index, std::vector<uint8_t>& out) const;

  size_t count() const { return entries_.size(); }
  // The most bytes held in memory at once, and the bytes that went to the file.
  size_t memory_high_water() const { return memory_high_water_; }
  uint64_t spilled_bytes() const { return file_size_; }

 private:
  struct Entry {
    bool in_memory = true;
    size_t memory_index = 0;
    uint64_t offset = 0;
    size_t size = 0;
  };
  Status open_spill_file();

  std::string target_path_;
  size_t memory_budget_;
  std::vector<std::vector<uint8_t>> memory_;
  std::vector<Entry> entries_;
  size_t memory_bytes_ = 0;
  size_t memory_high_water_ = 0;
  platform::UniqueFd file_;
  uint64_t file_size_ = 0;
};

// The captured frame that frame `index` of a file of `target_count` frames shows, of `captured`
// frames spread evenly over the file: the first and the last are always shown.
size_t captured_frame_for(size_t index, size_t captured, size_t target_count);

// The frames a file of `duration_ms` at `fps` holds: at least one.
uint64_t frames_for_duration(uint64_t duration_ms, uint32_t fps);

}  // namespace girandel::video
