#pragma once

// WebM encoding sessions for the desktop program, whose web view records no WebM itself: the
// page's captured frames come here and are written as VP8 in a WebM file. Same shape and
// answers as the AVI sessions, without the encoder choice.

#include <cstdint>
#include <optional>
#include <string>

#include "app/granted_save_paths.h"
#include "common/result.h"
#include "platform/webm_writer.h"
#include "video/video_states.h"

namespace girandel::video {

struct WebmStartRequest {
  std::string output_path;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t fps = 0;
  std::string window;  // the calling window's label: the session answers only it
  // "standard" or "high", as the save-video window names them; none: standard.
  std::optional<std::string> quality;
};

Result<uint64_t> start_webm_session_worker(platform::WebmWriters& writers, WebmEncodingState& webm,
                                           app::GrantedSavePaths& granted,
                                           const WebmStartRequest& request);
Status append_webm_frame_worker(WebmEncodingState& webm, const SessionCall& call,
                                std::string_view frame_base64);
Status finish_webm_session_worker(WebmEncodingState& webm, const SessionCall& call,
                                  std::optional<uint64_t> playback_duration_ms);
Status abort_webm_session_worker(WebmEncodingState& webm, const SessionCall& call);

}  // namespace girandel::video
