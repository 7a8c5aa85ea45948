#pragma once

// One video stream from raw pictures to a muxed file: conversion (libswscale), encoding
// (libavcodec) and muxing (libavformat) into an already opened output.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

struct SwsContext;

#include <memory>
#include <optional>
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
};

class EncodingPipeline {
 public:
  // `output` stays the caller's to close, after this pipeline is gone.
  static Result<std::unique_ptr<EncodingPipeline>> open(AVIOContext* output,
                                                        const PipelineSetup& setup);
  ~EncodingPipeline();

  // `source` points at the picture's top row; `stride` may be negative (bottom-up rows).
  Status encode(const uint8_t* source, int stride, int64_t pts);
  // Flushes the encoder and writes the trailer. `end` (in the stream's time base) sets where
  // the last frame ends when packets are held back.
  Status finish(std::optional<int64_t> end);

  AVRational stream_time_base() const;

 private:
  EncodingPipeline() = default;
  Status drain(bool flushing);
  Status write_packet(AVPacket* packet);

  AVFormatContext* format_ = nullptr;
  AVCodecContext* encoder_ = nullptr;
  ::SwsContext* sws_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVPacket* held_ = nullptr;
  bool has_held_ = false;
  bool header_written_ = false;
  bool trailer_written_ = false;
  bool hold_last_ = false;
  int height_ = 0;
};

std::string av_error_text(int error);

}  // namespace girandel::platform::ffmpeg
