#pragma once

// Writes a stream whose encoder starts afresh every `run_length` frames (PipelineSetup) with
// several encoders at once: worker w compresses runs w, w + K, w + 2K ... of K workers, each with
// an encoder of its own, and the packets go into the file in frame order. Packets that come
// before their turn wait within a byte budget; beyond it their workers wait, except the one whose
// packet is next, so the writing always goes on.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/ffmpeg/encoding_pipeline.h"
#include "platform/video_for_windows.h"

namespace girandel::platform::ffmpeg {

// Points `top` and `stride` at the picture of frame `position`, in a buffer of the worker's own
// that stays as it is until that worker's next call.
using RunPicture =
    std::function<HResult(unsigned worker, int32_t position, const uint8_t*& top, int& stride)>;

// Frames 0 to count - 1; the first failure stops every worker and is the answer.
HResult write_runs(EncodingPipeline& pipeline, int32_t count, unsigned workers,
                   const RunPicture& picture, size_t early_bytes_budget);

}  // namespace girandel::platform::ffmpeg
