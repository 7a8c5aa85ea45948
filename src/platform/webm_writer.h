#pragma once

// Writes VP8 video into a WebM file, frame by frame (ffmpeg/ffmpeg_webm.h on Linux).

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "common/result.h"

namespace girandel::platform {

class WebmWriter {
 public:
  // Destroying a writer that was not finished closes its file as it stands.
  virtual ~WebmWriter() = default;
  // One RGBA picture of the writer's size, shown for 1/fps s unless finish sets the duration.
  virtual Status write_frame(std::span<const uint8_t> rgba) = 0;
  // Flushes the encoder and closes the file; with a duration, the file plays in exactly that.
  virtual Status finish(std::optional<uint64_t> duration_ms) = 0;
};

// The save-video window's two qualities: High spends more bits on the same picture.
enum class WebmQuality { Standard, High };

class WebmWriters {
 public:
  virtual ~WebmWriters() = default;
  // Writes into `fd`, an empty regular file opened for writing by the caller, who keeps it open
  // until the writer is gone and closes it afterwards.
  virtual Result<std::unique_ptr<WebmWriter>> create(int fd, uint32_t width, uint32_t height,
                                                     uint32_t fps, WebmQuality quality) = 0;
};

}  // namespace girandel::platform
