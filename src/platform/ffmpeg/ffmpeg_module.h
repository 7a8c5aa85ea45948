#pragma once

// The FFmpeg encoders built as a module of their own (girandel-ffmpeg.so) that the program loads
// at its first video use: linked into the program, FFmpeg's sixty-odd libraries would be loaded
// and bound at every start, and most runs never record a video. This header names no FFmpeg type,
// so the program that loads the module needs none of FFmpeg's headers or libraries.

#include "platform/ffmpeg/ffmpeg_video.h"
#include "platform/webm_writer.h"

namespace girandel::platform::ffmpeg {

// What the module holds: the compressors and AVI files, and the WebM writers.
class FfmpegModule {
 public:
  virtual ~FfmpegModule() = default;
  virtual VideoForWindows& video() = 0;
  virtual WebmWriters& webm() = 0;
};

inline constexpr char kModuleFileName[] = "girandel-ffmpeg.so";
// The module's one exported function: a new module object, which the caller owns.
inline constexpr char kModuleEntryName[] = "girandel_ffmpeg_module_create";
using ModuleEntry = FfmpegModule* (*)(X264SettingsDialog dialog);

}  // namespace girandel::platform::ffmpeg
