#include "platform/ffmpeg/ffmpeg_webm.h"

#include <algorithm>
#include <cstdio>

#include "platform/ffmpeg/encoding_pipeline.h"
#include "platform/ffmpeg/fd_output.h"
#include "platform/linux/usable_cores.h"

namespace girandel::platform::ffmpeg {

namespace {

class FfmpegWebmWriter : public WebmWriter {
 public:
  FfmpegWebmWriter(AVIOContext* output, std::unique_ptr<EncodingPipeline> pipeline,
                   uint32_t width, uint32_t fps)
      : output_(output), pipeline_(std::move(pipeline)), width_(width), fps_(fps) {}
  ~FfmpegWebmWriter() override {
    pipeline_.reset();
    close_fd_output(&output_);
  }

  Status write_frame(std::span<const uint8_t> rgba) override {
    if (finished_) return make_error("WebM file is already finished.");
    auto encoded = pipeline_->encode(rgba.data(), static_cast<int>(width_ * 4), frames_);
    if (!encoded) return make_error("Could not write WebM frame: " + encoded.error());
    ++frames_;
    return ok_status();
  }

  Status finish(std::optional<uint64_t> duration_ms) override {
    if (finished_) return ok_status();
    finished_ = true;
    std::optional<int64_t> end;
    if (duration_ms) {
      // The stream counts in milliseconds.
      end = static_cast<int64_t>(std::min<uint64_t>(*duration_ms, INT64_MAX / 2));
    }
    auto done = pipeline_->finish(end);
    pipeline_.reset();
    const int closed = close_fd_output(&output_);
    if (!done) return make_error("Could not finish WebM file: " + done.error());
    if (closed < 0) return make_error("Could not finish WebM file: " + av_error_text(closed));
    return ok_status();
  }

 private:
  AVIOContext* output_;
  std::unique_ptr<EncodingPipeline> pipeline_;
  uint32_t width_;
  uint32_t fps_;
  int64_t frames_ = 0;
  bool finished_ = false;
};

}  // namespace

Result<std::unique_ptr<WebmWriter>> FfmpegWebmWriters::create(int fd, uint32_t width,
                                                              uint32_t height, uint32_t fps,
                                                              WebmQuality quality) {
  AVIOContext* output = open_fd_output(fd);
  if (output == nullptr) return make_error("Could not start WebM encoder: out of memory");

  PipelineSetup setup;
  setup.encoder = "libvpx";
  setup.encoder_format = AV_PIX_FMT_YUV420P;
  setup.width = setup.declared_width = static_cast<int>(width);
  setup.height = setup.declared_height = static_cast<int>(height);
  setup.time_base = AVRational{1, static_cast<int>(fps)};
  setup.stream_time_base = AVRational{1, 1000};
  setup.gop_size = static_cast<int>(fps) * 5;
  // The browser's recorder gets the same bit rates. A bit rate alone sets no quality: a plain
  // scene stays far below either, so each quality has its own quantizer level too, the bit rate
  // being its ceiling (libvpx's constrained quality).
  const bool high = quality == WebmQuality::High;
  setup.bit_rate = high ? 14'000'000 : 7'000'000;
  const char* level = high ? "4" : "10";
  // libvpx's VP8 encoder shares each frame's rows out to its threads (VP8 has no tile columns
  // and no row-based multithreading to switch on); more threads than cores only wait.
  setup.threads = static_cast<int>(std::clamp(linux_impl::usable_cores(), 1u, 8u));
  // Real-time speed keeps a recording in step with the capture; no look-ahead keeps memory low.
  setup.private_options = {{"deadline", "realtime"}, {"cpu-used", "8"}, {"lag-in-frames", "0"},
                           {"auto-alt-ref", "0"}, {"crf", level}};
  setup.muxer = "webm";
  setup.source_format = AV_PIX_FMT_RGBA;
  setup.hold_last_packet = true;
  auto pipeline = EncodingPipeline::open(output, setup);
  if (!pipeline) {
    close_fd_output(&output);
    return make_error("Could not start WebM encoder: " + pipeline.error());
  }
  return std::unique_ptr<WebmWriter>(
      std::make_unique<FfmpegWebmWriter>(output, std::move(*pipeline), width, fps));
}

}  // namespace girandel::platform::ffmpeg
