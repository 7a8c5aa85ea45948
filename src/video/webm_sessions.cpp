#include "video/webm_sessions.h"

#include <unistd.h>

#include "app/text.h"
#include "video/avi_sessions.h"
#include "video/captured_frame.h"

namespace girandel::video {

Result<uint64_t> start_webm_session_worker(platform::WebmWriters& writers, WebmEncodingState& webm,
                                           app::GrantedSavePaths& granted,
                                           const WebmStartRequest& request) {
  if (request.width < 2 || request.height < 2) return make_error("WebM dimensions are too small.");
  if (request.fps < 1 || request.fps > 120) return make_error("WebM FPS must be between 1 and 120.");
  if (auto bounded = check_frame_size_bound("WebM", request.width, request.height); !bounded)
    return Error{bounded.error()};
  const std::string path(app::trim_white_space(request.output_path));
  if (path.empty()) return make_error("Invalid output path.");
  if (!granted.take(path)) return make_error(std::string(kPathNotGranted));

  auto writer = writers.create(path, request.width, request.height, request.fps);
  if (!writer) return Error{writer.error()};
  auto session = std::make_unique<WebmSession>();
  session->output_path = path;
  session->writer = std::move(*writer);
  session->width = request.width;
  session->height = request.height;
  auto id = webm.with_lock([&](WebmEncoding& state) {
    const uint64_t next = state.last_session_id + 1;
    state.last_session_id = next;
    state.sessions.emplace(next, std::move(session));
    return next;
  });
  if (!id) {
    session.reset();
    (void)::unlink(path.c_str());
    return make_error("Could not start WebM export session.");
  }
  return *id;
}

Status append_webm_frame_worker(WebmEncodingState& webm, uint64_t session_id,
                                std::string_view frame_base64) {
  auto result = webm.with_lock([&](WebmEncoding& state) -> Status {
    auto it = state.sessions.find(session_id);
    if (it == state.sessions.end()) return make_error("WebM export session not found.");
    WebmSession& session = *it->second;
    if (auto frame = decode_captured_frame(frame_base64, session.width, session.height, "WebM",
                                           session.rgba);
        !frame)
      return frame;
    if (auto written = session.writer->write_frame(session.rgba); !written) return written;
    ++session.frames_written;
    return ok_status();
  });
  if (!result) return make_error("Could not append WebM frame.");
  return std::move(*result);
}

Status finish_webm_session_worker(WebmEncodingState& webm, uint64_t session_id,
                                  std::optional<uint64_t> playback_duration_ms) {
  auto result = webm.with_lock([&](WebmEncoding& state) -> Status {
    auto it = state.sessions.find(session_id);
    if (it == state.sessions.end()) return make_error("WebM export session not found.");
    std::unique_ptr<WebmSession> session = std::move(it->second);
    state.sessions.erase(it);
    if (session->frames_written == 0) {
      session->writer.reset();
      (void)::unlink(session->output_path.c_str());
      return make_error("No frames were captured for WebM export.");
    }
    return session->writer->finish(playback_duration_ms);
  });
  if (!result) return make_error("Could not finish WebM export session.");
  return std::move(*result);
}

Status abort_webm_session_worker(WebmEncodingState& webm, uint64_t session_id) {
  const bool locked = webm.update([&](WebmEncoding& state) {
    auto it = state.sessions.find(session_id);
    if (it == state.sessions.end()) return;
    std::unique_ptr<WebmSession> session = std::move(it->second);
    state.sessions.erase(it);
    session->writer.reset();
    (void)::unlink(session->output_path.c_str());
  });
  if (!locked) return make_error("Could not abort WebM export session.");
  return ok_status();
}

}  // namespace girandel::video
