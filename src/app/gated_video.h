/*
 * Stands in front of another VideoForWindows and forwards the calls to it unchanged, except for
 * open_compressor, whose result comes back wrapped. The stream and file handles are the inner
 * object's own, so they pass through without translation. A caller that opens compressors through
 * this class gets gated ones with no change to its own code, while the AVI calls never touch the
 * gate.
 */
#pragma once

// The compressors' settings dialogs take part in the one-question-at-a-time rule: a settings
// dialog asked for while another question is open is answered as if the user had cancelled it
// (the compressor keeps its state), and an open one holds the other questions back.

#include <memory>

#include "app/one_question.h"
#include "platform/video_for_windows.h"

namespace girandel::app {

class GatedVideoForWindows : public platform::VideoForWindows {
 public:
  // Both are kept by reference and not owned. They must outlive this object, and each compressor
  // it opens keeps the gate reference too, so the gate must also outlive those.
  GatedVideoForWindows(platform::VideoForWindows& inner, QuestionGate& gate)
      : inner_(inner), gate_(gate) {}

  bool is_codec_installed(std::string_view fourcc) const override {
    return inner_.is_codec_installed(fourcc);
  }
  // Answers null when the inner object opens none; otherwise the caller owns the wrapper, which in
  // turn owns the inner compressor.
  std::unique_ptr<platform::Compressor> open_compressor(std::string_view fourcc) override;

  void file_init() override { inner_.file_init(); }
  void file_exit() override { inner_.file_exit(); }
  platform::HResult open_file(int fd, platform::AviHandle& file) override {
    return inner_.open_file(fd, file);
  }
  platform::HResult create_stream(platform::AviHandle file, const platform::AviStreamInfo& info,
                                  platform::AviHandle& stream) override {
    return inner_.create_stream(file, info, stream);
  }
  platform::HResult make_compressed_stream(platform::AviHandle stream,
                                           const platform::AviCompressOptions& options,
                                           platform::AviHandle& compressed) override {
    return inner_.make_compressed_stream(stream, options, compressed);
  }
  platform::HResult set_format(platform::AviHandle stream, int32_t position,
                               const platform::BitmapInfoHeader& format) override {
    return inner_.set_format(stream, position, format);
  }
  platform::HResult write(platform::AviHandle stream, int32_t position,
                          std::span<const uint8_t> sample, uint32_t flags) override {
    return inner_.write(stream, position, sample, flags);
  }
  platform::HResult write_frames(platform::AviHandle stream, int32_t count, size_t sample_size,
                                 unsigned workers, const platform::FrameSource& source) override {
    return inner_.write_frames(stream, count, sample_size, workers, source);
  }
  void release_stream(platform::AviHandle stream) override { inner_.release_stream(stream); }
  void release_file(platform::AviHandle file) override { inner_.release_file(file); }

 private:
  platform::VideoForWindows& inner_;
  QuestionGate& gate_;
};

}  // namespace girandel::app
