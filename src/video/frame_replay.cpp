/*
 * Writes target_count frames from the stored ones, decoding one picture ahead on another thread
 * while the caller's write runs. A picture is taken from the future only when the wanted index
 * changes; then the next differing index is sought and its decoding started.
 */
#include "video/frame_replay.h"

#include <future>
#include <optional>

#include "video/captured_frame.h"

namespace girandel::video {

namespace {

struct Decoded {
  Status status = ok_status();
  std::vector<uint8_t> rgba;
};

Decoded decode(const FrameStore& store, size_t index, uint32_t width, uint32_t height) {
  Decoded out;
  std::vector<uint8_t> bytes;
  out.status = store.read(index, bytes);
  if (out.status) out.status = decode_stored_frame(bytes, width, height, out.rgba);
  return out;
}

}  // namespace

Status replay_stored_frames(const FrameStore& store, uint64_t target_count, uint32_t width,
                            uint32_t height, const FrameWrite& write) {
  const size_t captured = store.count();
  if (captured == 0 || target_count == 0) return ok_status();
  auto ahead = [&](size_t index) {
    return std::async(std::launch::async, decode, std::cref(store), index, width, height);
  };
  // The picture being written, and the next distinct one being decoded.
  Decoded current;
  std::optional<size_t> current_index;
  std::future<Decoded> next = ahead(captured_frame_for(0, captured, target_count));
  size_t next_index = captured_frame_for(0, captured, target_count);
  for (uint64_t i = 0; i < target_count; ++i) {
    const size_t wanted = captured_frame_for(static_cast<size_t>(i), captured, target_count);
    // At the first frame current_index is still empty and equals no index, so that frame is not
    // reported as repeated.
    const bool repeated = current_index == wanted;
    if (!repeated) {
      // Frames are taken in order, so the one wanted is the one decoded ahead.
      current = next.get();
      current_index = next_index;
      if (!current.status) return current.status;
      // With 3 captured and 5 target frames the picks are 0, 1, 1, 2, 2: once picture 1 is taken
      // at i = 1, j passes 2 and stops at 3, where picture 2 is wanted. When fewer frames are
      // written than were captured, those between two picks are not read.
      if (next_index + 1 < captured) {
        // The next file frame that shows another picture.
        uint64_t j = i + 1;
        while (j < target_count && captured_frame_for(static_cast<size_t>(j), captured, target_count) == wanted) ++j;
        if (j < target_count) {
          next_index = captured_frame_for(static_cast<size_t>(j), captured, target_count);
          next = ahead(next_index);
        }
      }
    }
    if (auto written = write(current.rgba, repeated); !written) {
      // The decoding thread reads the store by reference, so it must end before the caller may
      // destroy the store.
      if (next.valid()) next.wait();
      return written;
    }
  }
  return ok_status();
}

}  // namespace girandel::video
