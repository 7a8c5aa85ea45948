#pragma once

// One video stream from raw pictures to a muxed file: an encoder (frame_encoder.h) and
// libavformat's muxer writing into an already opened output.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <memory>
#include <optional>

#include "common/result.h"
#include "platform/ffmpeg/frame_encoder.h"

namespace girandel::platform::ffmpeg {

class EncodingPipeline {
 public:
  // `output` stays the caller's to close, after this pipeline is gone.
  static Result<std::unique_ptr<EncodingPipeline>> open(AVIOContext* output,
                                                        const PipelineSetup& setup);
  ~EncodingPipeline();

  // `source` points at the picture's top row; `stride` may be negative (bottom-up rows). With a
  // run length, the encoder starts afresh at each frame whose `pts` is a multiple of it.
  Status encode(const uint8_t* source, int stride, int64_t pts);
  // Flushes the encoder and writes the trailer. `end` (in the stream's time base) sets where
  // the last frame ends when packets are held back.
  Status finish(std::optional<int64_t> end);

  AVRational stream_time_base() const;
  const PipelineSetup& setup() const { return setup_; }
  // Another encoder of this stream's settings, whose packets go in through write_packet.
  Result<std::unique_ptr<FrameEncoder>> open_encoder() const;
  // Writes a packet of this stream's encoders (timed in the encoder's time base) into the file,
  // and unreferences it. Not to be called from two threads at once.
  Status write_packet(AVPacket* packet);

 private:
  EncodingPipeline() = default;

  PipelineSetup setup_;
  AVFormatContext* format_ = nullptr;
  std::unique_ptr<FrameEncoder> encoder_;
  AVPacket* held_ = nullptr;
  bool has_held_ = false;
  bool header_written_ = false;
  bool trailer_written_ = false;
  bool global_header_ = false;
};

}  // namespace girandel::platform::ffmpeg
