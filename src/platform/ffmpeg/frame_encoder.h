#pragma once

// One encoder: raw pictures converted (libswscale) and compressed (libavcodec) into packets.
// It can start afresh, as if newly opened, so that a stream may be compressed in independent runs.

extern "C" {
#include <libavcodec/avcodec.h>
}

struct SwsContext;

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/result.h"

namespace girandel::platform::ffmpeg {

struct PipelineSetup {
  std::string encoder;              // "libx264", "msvideo1", "libvpx"
  AVPixelFormat encoder_format = AV_PIX_FMT_NONE;
  int width = 0, height = 0;        // the size the encoder works at
  int declared_width = 0, declared_height = 0;  // the size the file states
  AVRational time_base{1, 30};
  int gop_size = -1;
  int keyint_min = -1;
  int max_b_frames = -1;
  int64_t bit_rate = 0;
  int threads = 0;                  // 0: the encoder's choice
  std::vector<std::pair<std::string, std::string>> private_options;
  uint32_t codec_tag = 0;
  std::string muxer;                // "avi", "webm"
  bool bitexact = false;            // no tool tag in the file
  AVRational stream_time_base{0, 1};  // 0/1: the encoder's
  AVPixelFormat source_format = AV_PIX_FMT_NONE;
  // Keeps the newest packet back so the file's end can be set at finish.
  bool hold_last_packet = false;
  // Frames from one fresh start of the encoder to the next (0: one start for the whole stream).
  // Only for an encoder that gives each frame its packet at once.
  int run_length = 0;
};

// Takes each packet the encoder gives; the packet is the sink's to unreference.
using PacketSink = std::function<Status(AVPacket* packet)>;

class FrameEncoder {
 public:
  // `global_header`: the muxer wants the stream's headers apart from its packets.
  static Result<std::unique_ptr<FrameEncoder>> open(const PipelineSetup& setup, bool global_header);
  ~FrameEncoder();

  // `source` points at the picture's top row; `stride` may be negative (bottom-up rows).
  Status encode(const uint8_t* source, int stride, int64_t pts, const PacketSink& sink);
  // Gives the packets still held back; encode() then needs a restart().
  Status flush(const PacketSink& sink);
  // The encoder as newly opened: its next frame depends on no frame before it.
  Status restart();

  const AVCodecContext* context() const { return context_; }

 private:
  FrameEncoder() = default;
  Status open_context();
  Status drain(const PacketSink& sink);

  PipelineSetup setup_;
  bool global_header_ = false;
  const AVCodec* codec_ = nullptr;
  AVCodecContext* context_ = nullptr;
  ::SwsContext* sws_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
};

std::string av_error_text(int error);
Error av_failure(const std::string& what, int error);

}  // namespace girandel::platform::ffmpeg
