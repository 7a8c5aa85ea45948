/*
 * Takes a WebM export from its start request to the finished file. While the page captures, frames
 * are only checked and stored; the encoding happens in one go when the session is finished. Start
 * puts a session in the shared table, append finds it there by id and window, and finish or abort
 * takes it out. The table's lock covers just that lookup, and the session's own work lock covers
 * what follows, with a null writer marking a session that has ended.
 */
#include "video/webm_sessions.h"

#include "app/text.h"
#include "video/avi_sessions.h"
#include "video/captured_frame.h"
#include "video/frame_replay.h"

namespace girandel::video {

namespace {

// A missing quality counts as standard. The comparison is exact, so "High" gives nullopt, which
// the start turns into an error.
std::optional<platform::WebmQuality> parse_webm_quality(const std::optional<std::string>& text) {
  if (!text || *text == "standard") return platform::WebmQuality::Standard;
  if (*text == "high") return platform::WebmQuality::High;
  return std::nullopt;
}

}  // namespace

Result<uint64_t> start_webm_session_worker(platform::WebmWriters& writers, WebmEncodingState& webm,
                                           app::GrantedSavePaths& granted,
                                           const WebmStartRequest& request) {
  // The checks on the request come before the grant is taken and the file opened, so a refused
  // request touches neither.
  if (request.width < 2 || request.height < 2) return make_error("WebM dimensions are too small.");
  if (request.fps < 1 || request.fps > 120) return make_error("WebM FPS must be between 1 and 120.");
  auto quality = parse_webm_quality(request.quality);
  if (!quality) return make_error("Invalid WebM video quality.");
  if (auto bounded = check_frame_size_bound("WebM", request.width, request.height); !bounded)
    return Error{bounded.error()};
  // The trimmed path is the one checked against the grants, opened and kept, so all later steps
  // speak of the same file. A path of blanks alone ends up empty and is refused.
  const std::string path(app::trim_white_space(request.output_path));
  if (path.empty()) return make_error("Invalid output path.");
  if (!granted.take(path)) return make_error(std::string(kPathNotGranted));

  auto output = platform::open_file_for_writing_in_place(path);
  if (!output) return make_error("Could not create WebM file: " + output.error());
  // The writer gets the bare descriptor while `output` keeps owning it. WebmSession declares
  // `output` before `writer`, so the writer is destroyed first and never outlives its descriptor.
  auto writer = writers.create(output->get(), request.width, request.height, request.fps, *quality);
  if (!writer) {
    platform::remove_if_still_open_as(path, output->get());
    return Error{writer.error()};
  }
  auto session = std::make_shared<WebmSession>();
  session->owner_window = request.window;
  session->output_path = path;
  session->output = std::move(*output);
  session->writer = std::move(*writer);
  session->width = request.width;
  session->height = request.height;
  session->fps = request.fps;
  session->frames = std::make_unique<FrameStore>(path, kFrameStoreMemoryBudget);
  // The session enters the table only once all its fields are set, so an append cannot find it
  // half built.
  auto id = webm.with_lock([&](WebmEncoding& state) { return state.add(session); });
  if (!id) {
    session->writer.reset();
    platform::remove_if_still_open_as(path, session->output.get());
    return make_error("Could not start WebM export session.");
  }
  return *id;
}

Status append_webm_frame_worker(WebmEncodingState& webm, const SessionCall& call,
                                std::string_view frame_base64) {
  // The shared pointer keeps the session alive after the table's lock is let go, even if a finish
  // or abort erases it meanwhile. The outer result tells whether the table was reached, the inner
  // null that the id is unknown or another window's.
  auto found = webm.with_lock([&](WebmEncoding& state) { return find_owned_session(state.sessions, call); });
  if (!found) return make_error("Could not append WebM frame.");
  if (!*found) return make_error("WebM export session not found.");
  WebmSession& session = **found;
  // A call that meets another one at work on this session is answered busy at once instead of
  // waiting.
  std::unique_lock work(session.work, std::try_to_lock);
  if (!work.owns_lock()) return make_error(std::string(kSessionBusy));
  // An append may have found the session just before a finish or abort took it out. Once it gets
  // the lock the writer is null, and it must stop here because finish has also let go of `frames`.
  if (!session.writer) return make_error("WebM export session not found.");
  auto frame = read_captured_frame(frame_base64, session.width, session.height, "WebM");
  if (!frame) return Error{frame.error()};
  // The decoded pixels serve only as a check here; what is stored below is the captured frame
  // itself.
  if (auto decoded = decode_stored_frame(*frame, session.width, session.height, session.rgba); !decoded)
    return decoded;
  // With 35,999 frames stored one more is taken; at 36,000 the next is refused.
  if (session.frames->count() >= kMaxStoredFrames)
    return make_error("Too many frames were captured for WebM export.");
  return session.frames->add(*frame);
}

Status finish_webm_session_worker(WebmEncodingState& webm, const SessionCall& call,
                                  std::optional<uint64_t> playback_duration_ms) {
  // Once out of the table, a second finish or abort with the same id no longer finds the session.
  auto taken = webm.with_lock([&](WebmEncoding& state) { return take_owned_session(state.sessions, call); });
  if (!taken) return make_error("Could not finish WebM export session.");
  if (!*taken) return make_error("WebM export session not found.");
  WebmSession& session = **taken;
  // Unlike append, this waits, so a frame being stored at this moment is still counted below.
  std::lock_guard work(session.work);
  std::unique_ptr<platform::WebmWriter> writer = std::move(session.writer);
  // The writer goes before the file it writes is removed, and the removal needs `output` still
  // open to compare the path with.
  auto discard = [&](std::string text) -> Status {
    writer.reset();
    platform::remove_if_still_open_as(session.output_path, session.output.get());
    return make_error(std::move(text));
  };
  const size_t captured = session.frames->count();
  if (captured == 0) return discard("No frames were captured for WebM export.");
  // Without a playback duration the target is the captured count, so 90 stored frames give 90.
  const uint64_t target = playback_duration_ms
                              ? frames_for_duration(*playback_duration_ms, session.fps)
                              : captured;
  if (target > uint64_t{INT32_MAX}) return discard("WebM playback duration is too long.");
  auto written = replay_stored_frames(*session.frames, target, session.width, session.height,
                                      [&](const std::vector<uint8_t>& rgba, bool) -> Status {
                                        if (auto w = writer->write_frame(rgba); !w) return w;
                                        ++session.frames_written;
                                        return ok_status();
                                      });
  // The stored frames are let go on success and failure alike, before the writer completes the
  // file.
  session.frames.reset();
  if (!written) return discard(written.error());
  return writer->finish(playback_duration_ms);
}

Status abort_webm_session_worker(WebmEncodingState& webm, const SessionCall& call) {
  auto taken = webm.with_lock([&](WebmEncoding& state) { return take_owned_session(state.sessions, call); });
  if (!taken) return make_error("Could not abort WebM export session.");
  // A session that is not found is no error, so aborting after a finish or a second time answers
  // ok.
  if (*taken) {
    WebmSession& session = **taken;
    std::lock_guard work(session.work);
    // The null writer also turns away an append that had already found the session and was yet to
    // lock it.
    session.writer.reset();
    platform::remove_if_still_open_as(session.output_path, session.output.get());
  }
  return ok_status();
}

}  // namespace girandel::video
