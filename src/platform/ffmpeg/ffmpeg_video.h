#pragma once

// The compressors and the AVI-file library on FFmpeg: "MSVC" is libavcodec's msvideo1 (RGB555,
// a picture whose sides are no multiples of 4 grown to them, its last column and row repeated;
// started afresh every 30 frames, so that write_frames compresses those runs on several threads),
// "X264" is libx264 (yuv420p, no B-frames, flushed when the stream is released); libavformat's
// AVI muxer writes the file, without its tool tag. A compressor counts as installed when this
// machine's libavcodec offers its encoder.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/ffmpeg/x264_settings.h"
#include "platform/video_for_windows.h"

namespace girandel::platform::ffmpeg {

// Shows the H.264 settings dialog owned by that window; nothing when the user cancels.
using X264SettingsDialog = std::function<std::optional<X264Settings>(
    const X264Settings& current, const std::optional<std::string>& owner_label)>;

class FfmpegVideoForWindows : public VideoForWindows {
 public:
  // Without a dialog the H.264 compressor answers that its dialog cannot be shown.
  explicit FfmpegVideoForWindows(X264SettingsDialog dialog = nullptr);
  ~FfmpegVideoForWindows() override;
  // Set before the first compressor is opened.
  void set_settings_dialog(X264SettingsDialog dialog) { dialog_ = std::move(dialog); }

  bool is_codec_installed(std::string_view fourcc) const override;
  std::unique_ptr<Compressor> open_compressor(std::string_view fourcc) override;

  void file_init() override {}
  void file_exit() override {}
  HResult open_file(int fd, AviHandle& file) override;
  HResult create_stream(AviHandle file, const AviStreamInfo& info, AviHandle& stream) override;
  HResult make_compressed_stream(AviHandle stream, const AviCompressOptions& options,
                                 AviHandle& compressed) override;
  HResult set_format(AviHandle stream, int32_t position, const BitmapInfoHeader& format) override;
  HResult write(AviHandle stream, int32_t position, std::span<const uint8_t> sample,
                uint32_t flags) override;
  HResult write_frames(AviHandle stream, int32_t count, size_t sample_size, unsigned workers,
                       const FrameSource& source) override;
  void release_stream(AviHandle stream) override;
  void release_file(AviHandle file) override;

  struct Object;

 private:
  Object* find(AviHandle handle);
  AviHandle add(std::unique_ptr<Object> object);

  X264SettingsDialog dialog_;
  std::mutex mutex_;
  std::map<AviHandle, std::unique_ptr<Object>> objects_;
  AviHandle next_ = 1;
};

}  // namespace girandel::platform::ffmpeg
