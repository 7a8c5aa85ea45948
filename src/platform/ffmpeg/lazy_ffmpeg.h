#pragma once

// The compressors, AVI files and WebM writers of the FFmpeg module (ffmpeg_module.h), loaded by
// the first call that needs them, from any thread: a codec query, a compressor, a file or a
// writer. Until then the process has none of FFmpeg's libraries. When the module cannot be loaded
// no compressor counts as installed, the AVI calls fail and the writers answer why.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ffmpeg/ffmpeg_module.h"

namespace girandel::platform::ffmpeg {

// Where the module may be, for the program at that path, most likely first: beside the program
// (its build folder), then the installed <prefix>/lib/girandel beside <prefix>/bin.
std::vector<std::string> ffmpeg_module_paths(const std::string& executable_path);

class LazyFfmpeg : public VideoForWindows, public WebmWriters {
 public:
  // The first of the paths that loads is kept.
  explicit LazyFfmpeg(std::vector<std::string> module_paths);
  ~LazyFfmpeg() override;
  // The H.264 compressor's dialog; set before the first video call.
  void set_settings_dialog(X264SettingsDialog dialog) { dialog_ = std::move(dialog); }

  // Whether the module is loaded already; never loads it.
  bool loaded() const;

  bool is_codec_installed(std::string_view fourcc) const override;
  std::unique_ptr<Compressor> open_compressor(std::string_view fourcc) override;
  void file_init() override;
  void file_exit() override;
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

  Result<std::unique_ptr<WebmWriter>> create(int fd, uint32_t width, uint32_t height, uint32_t fps,
                                             WebmQuality quality) override;

 private:
  // The loaded module, or nothing when it cannot be loaded (then `error_` says why).
  FfmpegModule* module() const;
  void load() const;

  std::vector<std::string> paths_;
  X264SettingsDialog dialog_;
  mutable std::once_flag once_;
  mutable std::mutex state_mutex_;
  mutable std::unique_ptr<FfmpegModule> module_;
  mutable std::string error_;
};

}  // namespace girandel::platform::ffmpeg
