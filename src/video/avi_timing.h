#pragma once

// Rewrites the frame timing of a finished AVI file so that its frames play in a given time:
// the main header's microseconds per frame and the video stream header's scale and rate.

#include <cstdint>
#include <string>

#include "common/result.h"

namespace girandel::video {

struct AviTiming {
  uint32_t micro_per_frame = 0;
  uint32_t rate_per_1000s = 0;  // with a scale of 1000
  friend bool operator==(const AviTiming&, const AviTiming&) = default;
};

// Rounded half up, clamped to 32 bits, never 0; a duration of 0 counts as 1 ms. frames > 0.
AviTiming avi_timing_for(uint32_t frames, uint64_t duration_ms);

// Where the walk of the chunk tree found the two headers (their data offsets in the file).
struct AviHeaderOffsets {
  int64_t main_header = -1;
  int64_t video_stream_header = -1;
};

// Walks the chunk headers with positioned reads; never reads the movie data itself. At most
// kMaxChunksWalked chunks are looked at: many times what the longest recording holds (600 s at
// 120 frames per second), so a file of tiny chunks cannot hold the walk for long.
inline constexpr uint64_t kMaxChunksWalked = 1'000'000;
class PositionedReader {
 public:
  virtual ~PositionedReader() = default;
  // False when fewer than `size` bytes could be read at `offset`.
  virtual bool read_at(uint64_t offset, void* out, size_t size) = 0;
};
AviHeaderOffsets find_avi_timing_headers(PositionedReader& reader, uint64_t file_length);

// Writes at an offset as pwrite does: it may write fewer bytes than asked and answers how many.
class PositionedWriter {
 public:
  virtual ~PositionedWriter() = default;
  virtual Result<size_t> write_some(uint64_t offset, const uint8_t* data, size_t size) = 0;
};

// Patches the few header bytes of an AVI file of `file_length` bytes in place. Headers near each
// other (as every encoder writes them) change in one write; when a write fails, what was already
// written is put back, so a failure leaves the old header.
Status patch_avi_timing(PositionedReader& reader, PositionedWriter& writer, uint64_t file_length,
                        const AviTiming& timing);

// The patch in the file open as `fd` (for reading and writing: the one the session wrote,
// whatever its name names by now); frames == 0 leaves the file alone.
Status finalize_avi_timing(int fd, uint32_t frames, uint64_t duration_ms);

}  // namespace girandel::video
