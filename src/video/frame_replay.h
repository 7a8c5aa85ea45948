#pragma once

// Plays the stored frames of a recording into its file: file frame i shows the captured frame
// captured_frame_for(i, captured, target), so the file holds `target_count` frames however many
// were captured. Each picture is decoded once, the next one on a thread of its own while the
// current one is encoded.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "video/frame_store.h"

namespace girandel::video {

// `write` gets the decoded RGBA picture and whether it is the same picture as the last call's.
using FrameWrite = std::function<Status(const std::vector<uint8_t>& rgba, bool repeated)>;

Status replay_stored_frames(const FrameStore& store, uint64_t target_count, uint32_t width,
                            uint32_t height, const FrameWrite& write);

}  // namespace girandel::video
