// The body of girandel-ffmpeg.so: the FFmpeg compressors and WebM writers behind the module's entry.

#include "platform/ffmpeg/ffmpeg_module.h"

#include <type_traits>
#include <utility>

#include "platform/ffmpeg/ffmpeg_webm.h"

namespace {

using namespace girandel::platform;

// Holds both parts by value, so deleting the module through its base's virtual destructor ends
// them too.
class Module final : public ffmpeg::FfmpegModule {
 public:
  explicit Module(ffmpeg::X264SettingsDialog dialog) : video_(std::move(dialog)) {}
  VideoForWindows& video() override { return video_; }
  WebmWriters& webm() override { return webm_; }

 private:
  ffmpeg::FfmpegVideoForWindows video_;
  ffmpeg::FfmpegWebmWriters webm_;
};

}  // namespace

// C linkage keeps the name unmangled, so it can be looked up as kModuleEntryName.
extern "C" __attribute__((visibility("default"))) ffmpeg::FfmpegModule*
girandel_ffmpeg_module_create(ffmpeg::X264SettingsDialog dialog) {
  return new Module(std::move(dialog));
}

// An address looked up by name carries no type, so a changed signature has to fail here, at build
// time.
static_assert(std::is_same_v<decltype(&girandel_ffmpeg_module_create), ffmpeg::ModuleEntry>);
