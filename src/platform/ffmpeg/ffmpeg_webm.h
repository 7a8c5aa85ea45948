#pragma once

// VP8 (libavcodec's libvpx encoder) in WebM (libavformat's muxer). Frames are timed at 1/fps;
// finish with a duration makes the last frame end there, so the file's duration is exactly it.

#include "platform/webm_writer.h"

namespace girandel::platform::ffmpeg {

class FfmpegWebmWriters : public WebmWriters {
 public:
  Result<std::unique_ptr<WebmWriter>> create(int fd, uint32_t width, uint32_t height,
                                             uint32_t fps, WebmQuality quality) override;
};

}  // namespace girandel::platform::ffmpeg
