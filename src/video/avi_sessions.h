#pragma once

// AVI encoding sessions: one AVI file being written, frame by frame, through a compressor.
// Each worker runs on the blocking pool and answers a value or its failure text.

#include <cstdint>
#include <optional>
#include <string>

#include "app/granted_save_paths.h"
#include "common/result.h"
#include "platform/video_for_windows.h"
#include "video/video_states.h"

namespace girandel::video {

struct AviStartRequest {
  std::string output_path;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t fps = 0;
  std::string encoder;
};

// "message (HRESULT 0x8004406F)"
std::string format_hresult_message(std::string_view message, platform::HResult hr);

Result<uint64_t> start_avi_session_worker(platform::VideoForWindows& vfw, AviEncodingState& avi,
                                          AviEncoderConfigState& config,
                                          app::GrantedSavePaths& granted,
                                          const AviStartRequest& request);
Status append_avi_frame_worker(platform::VideoForWindows& vfw, AviEncodingState& avi,
                               uint64_t session_id, std::string_view frame_base64);
Status finish_avi_session_worker(platform::VideoForWindows& vfw, AviEncodingState& avi,
                                 uint64_t session_id, std::optional<uint64_t> playback_duration_ms);
Status abort_avi_session_worker(platform::VideoForWindows& vfw, AviEncodingState& avi,
                                uint64_t session_id);

inline constexpr std::string_view kPathNotGranted =
    "Output path was not chosen in a save dialog of this run.";

}  // namespace girandel::video
