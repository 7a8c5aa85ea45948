/*
 * Passes the video and WebM calls on to a module that is opened with dlopen at first use. Calls
 * that may start work go through module(), which runs load() once; those that end work ask
 * loaded() first, so cleaning up never brings the libraries in. The outcome is final: after a
 * failure module_ stays null, error_ keeps the reasons, and later calls fail without another try.
 */
#include "platform/ffmpeg/lazy_ffmpeg.h"

#include <dlfcn.h>

#include <cstdio>

namespace girandel::platform::ffmpeg {

// "/opt/g/bin/app" gives "/opt/g/bin/" and "/opt/g/bin/../lib/girandel/" as the places. A path
// without a slash looks from the current directory, and "/app" gives an empty dir, so its places
// still start at the root.
std::vector<std::string> ffmpeg_module_paths(const std::string& executable_path) {
  const auto slash = executable_path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : executable_path.substr(0, slash);
  return {dir + "/" + kModuleFileName, dir + "/../lib/girandel/" + kModuleFileName};
}

LazyFfmpeg::LazyFfmpeg(std::vector<std::string> module_paths) : paths_(std::move(module_paths)) {}

// The module stays mapped to the end of the process: its objects are destroyed here, by its code.
LazyFfmpeg::~LazyFfmpeg() = default;

// Takes the lock because another thread may be inside load(); until that one stores the module the
// answer is false.
bool LazyFfmpeg::loaded() const {
  std::lock_guard lock(state_mutex_);
  return module_ != nullptr;
}

void LazyFfmpeg::load() const {
  // Gathers one reason for each path that fails, and is used only when none of them loads.
  std::string failures;
  for (const auto& path : paths_) {
    // Local: FFmpeg's symbols stay out of the program's own lookups.
    void* handle = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) {
      // dlerror clears its message when read and may return null, so it is read once and the path
      // stands in for a missing text.
      const char* why = ::dlerror();
      failures += std::string(failures.empty() ? "" : "; ") + (why ? why : path);
      continue;
    }
    auto entry = reinterpret_cast<ModuleEntry>(::dlsym(handle, kModuleEntryName));
    if (entry == nullptr) {
      failures += std::string(failures.empty() ? "" : "; ") + path + " has no " + kModuleEntryName;
      ::dlclose(handle);
      continue;
    }
    // The dialog is handed over here and nowhere else, which is why it must be set before the
    // first call that loads.
    std::unique_ptr<FfmpegModule> module(entry(dialog_));
    // Locked only for the store: opening the library and building the module can be slow, and
    // loaded() need not wait for them.
    std::lock_guard lock(state_mutex_);
    module_ = std::move(module);
    return;
  }
  std::lock_guard lock(state_mutex_);
  error_ = std::string("The video encoders (") + kModuleFileName + ") cannot be loaded: " +
           (failures.empty() ? "no place to look for them" : failures);
  std::fprintf(stderr, "girandel: %s\n", error_.c_str());
}

FfmpegModule* LazyFfmpeg::module() const {
  // Threads that arrive during the first load wait here for its end. load() returns normally on
  // failure too, so that also uses up the flag.
  std::call_once(once_, [this] { load(); });
  // Set once, before call_once returns to any caller, and never changed after.
  return module_.get();
}

bool LazyFfmpeg::is_codec_installed(std::string_view fourcc) const {
  FfmpegModule* m = module();
  return m != nullptr && m->video().is_codec_installed(fourcc);
}

std::unique_ptr<Compressor> LazyFfmpeg::open_compressor(std::string_view fourcc) {
  FfmpegModule* m = module();
  return m ? m->video().open_compressor(fourcc) : nullptr;
}

void LazyFfmpeg::file_init() {
  if (FfmpegModule* m = module()) m->video().file_init();
}

void LazyFfmpeg::file_exit() {
  // Nothing to end in a library that was never loaded.
  if (loaded()) module()->video().file_exit();
}

HResult LazyFfmpeg::open_file(int fd, AviHandle& file) {
  FfmpegModule* m = module();
  // Without the module opening a file reports a missing compressor. The calls below that take a
  // handle report a bad handle instead, since no module ever gave one out.
  return m ? m->video().open_file(fd, file) : kAviErrNoCompressor;
}

HResult LazyFfmpeg::create_stream(AviHandle file, const AviStreamInfo& info, AviHandle& stream) {
  FfmpegModule* m = module();
  return m ? m->video().create_stream(file, info, stream) : kAviErrBadHandle;
}

HResult LazyFfmpeg::make_compressed_stream(AviHandle stream, const AviCompressOptions& options,
                                           AviHandle& compressed) {
  FfmpegModule* m = module();
  return m ? m->video().make_compressed_stream(stream, options, compressed) : kAviErrBadHandle;
}

HResult LazyFfmpeg::set_format(AviHandle stream, int32_t position, const BitmapInfoHeader& format) {
  FfmpegModule* m = module();
  return m ? m->video().set_format(stream, position, format) : kAviErrBadHandle;
}

HResult LazyFfmpeg::write(AviHandle stream, int32_t position, std::span<const uint8_t> sample,
                          uint32_t flags) {
  FfmpegModule* m = module();
  return m ? m->video().write(stream, position, sample, flags) : kAviErrBadHandle;
}

// The module's own: its compressors know where their runs start afresh.
HResult LazyFfmpeg::write_frames(AviHandle stream, int32_t count, size_t sample_size,
                                 unsigned workers, const FrameSource& source) {
  FfmpegModule* m = module();
  return m ? m->video().write_frames(stream, count, sample_size, workers, source) : kAviErrBadHandle;
}

void LazyFfmpeg::release_stream(AviHandle stream) {
  // Handles come only from a loaded module, so without one there is nothing to release.
  if (loaded()) module()->video().release_stream(stream);
}

void LazyFfmpeg::release_file(AviHandle file) {
  if (loaded()) module()->video().release_file(file);
}

Result<std::unique_ptr<WebmWriter>> LazyFfmpeg::create(int fd, uint32_t width, uint32_t height,
                                                       uint32_t fps, WebmQuality quality) {
  FfmpegModule* m = module();
  if (m == nullptr) {
    std::lock_guard lock(state_mutex_);
    return make_error(error_);
  }
  return m->webm().create(fd, width, height, fps, quality);
}

}  // namespace girandel::platform::ffmpeg
