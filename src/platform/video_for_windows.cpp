/*
 * Supplies the sequential write_frames: the source fills one reused buffer as worker 0, and write
 * takes it in frame order until either of them fails.
 */
#include "platform/video_for_windows.h"

namespace girandel::platform {

HResult VideoForWindows::write_frames(AviHandle stream, int32_t count, size_t sample_size,
                                      unsigned, const FrameSource& source) {
  std::vector<uint8_t> sample(sample_size, 0);
  for (int32_t position = 0; position < count; ++position) {
    if (!source(0, position, sample)) return kAviErrFrameSource;
    if (HResult hr = write(stream, position, sample, kAviKeyFrame); hr != kAviOk) return hr;
  }
  return kAviOk;
}

}  // namespace girandel::platform
