#pragma once

// AVI encoding sessions: one AVI file, its frames stored as they are captured and written
// through a compressor when the session is finished.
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
  std::string window;  // the calling window's label: the session answers only it
};

// "message (HRESULT 0x8004406F)"
std::string format_hresult_message(std::string_view message, platform::HResult hr);

Result<uint64_t> start_avi_session_worker(platform::VideoForWindows& vfw, AviEncodingState& avi,
                                          AviEncoderConfigState& config,
                                          app::GrantedSavePaths& granted,
                                          const AviStartRequest& request);
// A session of another window is answered as an unknown one. An append decodes the frame, to
// refuse a broken one at once, and stores it as it came; two frames of one session are never stored at once:
// the second is refused while the first is. The finish encodes the stored frames, as many as
// the playback duration holds at the session's rate, chosen evenly from those captured, then
// closes the file and fixes its timing.
Status append_avi_frame_worker(platform::VideoForWindows& vfw, AviEncodingState& avi,
                               const SessionCall& call, std::string_view frame_base64);
Status finish_avi_session_worker(platform::VideoForWindows& vfw, AviEncodingState& avi,
                                 const SessionCall& call, std::optional<uint64_t> playback_duration_ms);
Status abort_avi_session_worker(platform::VideoForWindows& vfw, AviEncodingState& avi,
                                const SessionCall& call);

inline constexpr std::string_view kSessionBusy =
    "The export session is still writing the previous frame.";

inline constexpr std::string_view kPathNotGranted =
    "Output path was not chosen in a save dialog of this run.";

}  // namespace girandel::video
