#pragma once

// The application-wide states of the video export, each behind its own lock.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/guarded.h"
#include "platform/files.h"
#include "platform/video_for_windows.h"
#include "platform/webm_writer.h"
#include "video/avi_encoder.h"
#include "video/frame_store.h"

namespace girandel::video {

// A call on a session: its id and the label of the window whose page made the call.
struct SessionCall {
  uint64_t id = 0;
  std::string window;
};

// The session of that id when the calling window started it, else null.
template <typename Session>
std::shared_ptr<Session> find_owned_session(
    const std::map<uint64_t, std::shared_ptr<Session>>& sessions, const SessionCall& call) {
  auto it = sessions.find(call.id);
  if (it == sessions.end() || it->second->owner_window != call.window) return nullptr;
  return it->second;
}
// The same, taken out of the table.
template <typename Session>
std::shared_ptr<Session> take_owned_session(std::map<uint64_t, std::shared_ptr<Session>>& sessions,
                                            const SessionCall& call) {
  auto session = find_owned_session(sessions, call);
  if (session) sessions.erase(call.id);
  return session;
}

// The memory a session's stored frames may take before they go to a temporary file: some 150
// frames of a 1080p recording, whose JPEGs are about 300 KB.
inline constexpr size_t kFrameStoreMemoryBudget = size_t{48} << 20;
// Frames a session stores at most: ten minutes at 60 a second.
inline constexpr size_t kMaxStoredFrames = 36'000;

// A session belongs to the window whose page started it: calls from any other window find no
// such session. Its frames are stored as they come, under its own `work` lock, not the table's,
// and encoded when it is finished, so a slow encoder holds back neither the capture, nor the
// other sessions, nor the table.
struct AviSession {
  std::string owner_window;
  std::string output_path;
  platform::UniqueFd output;          // the file the writer writes; the fix-up patches it
  std::mutex work;
  std::unique_ptr<FrameStore> frames;
  std::vector<uint8_t> rgba;          // each frame decoded at its append, so a broken one is refused then
  std::vector<uint8_t> frame_buffer;  // row_stride x height, the codec's input layout
  std::optional<platform::AviHandle> avi_file;
  std::optional<platform::AviHandle> video_stream;
  std::optional<platform::AviHandle> compressed_stream;
  uint32_t width = 0;
  uint32_t height = 0;
  size_t row_stride = 0;
  uint32_t fps = 0;
  int32_t frames_written = 0;
};

// The open sessions of one kind and the id given last; ids grow for the whole run.
template <typename Session>
struct EncodingSessions {
  std::map<uint64_t, std::shared_ptr<Session>> sessions;
  uint64_t last_session_id = 0;

  // Gives the session the next id.
  uint64_t add(std::shared_ptr<Session> session) {
    const uint64_t next = last_session_id + 1;
    last_session_id = next;
    sessions.emplace(next, std::move(session));
    return next;
  }
};

using AviEncoding = EncodingSessions<AviSession>;
using AviEncodingState = app::Guarded<AviEncoding>;

struct AviEncoderConfig {
  // Only non-empty states are kept.
  std::map<AviEncoderKind, std::vector<uint8_t>> saved_states;
};
using AviEncoderConfigState = app::Guarded<AviEncoderConfig>;

// Owned and locked as AviSession is.
struct WebmSession {
  std::string owner_window;
  std::string output_path;
  platform::UniqueFd output;
  std::mutex work;
  std::unique_ptr<FrameStore> frames;
  std::vector<uint8_t> rgba;
  std::unique_ptr<platform::WebmWriter> writer;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t fps = 0;
  uint64_t frames_written = 0;
};

using WebmEncoding = EncodingSessions<WebmSession>;
using WebmEncodingState = app::Guarded<WebmEncoding>;

// The video's own states, beside the app's: its commands are given them when they are registered.
struct VideoStates {
  AviEncodingState avi;
  AviEncoderConfigState encoder_config;
  WebmEncodingState webm;
};

}  // namespace girandel::video
