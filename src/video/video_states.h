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

// A session belongs to the window whose page started it: calls from any other window find no
// such session. Its frames are decoded and written under its own `work` lock, not the table's,
// so a slow frame holds back neither the other sessions nor the table.
struct AviSession {
  std::string owner_window;
  std::string output_path;
  platform::UniqueFd output;          // the file the writer writes; the fix-up patches it
  std::mutex work;
  std::vector<uint8_t> frame_buffer;  // row_stride x height, the codec's input layout
  std::vector<uint8_t> rgba;          // the decoded frame, reused from frame to frame
  std::optional<platform::AviHandle> avi_file;
  std::optional<platform::AviHandle> video_stream;
  std::optional<platform::AviHandle> compressed_stream;
  uint32_t width = 0;
  uint32_t height = 0;
  size_t row_stride = 0;
  int32_t frames_written = 0;
};

struct AviEncoding {
  std::map<uint64_t, std::shared_ptr<AviSession>> sessions;
  uint64_t last_session_id = 0;
};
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
  std::unique_ptr<platform::WebmWriter> writer;
  std::vector<uint8_t> rgba;
  uint32_t width = 0;
  uint32_t height = 0;
  uint64_t frames_written = 0;
};

struct WebmEncoding {
  std::map<uint64_t, std::shared_ptr<WebmSession>> sessions;
  uint64_t last_session_id = 0;
};
using WebmEncodingState = app::Guarded<WebmEncoding>;

// The video's own states, beside the app's: its commands are given them when they are registered.
struct VideoStates {
  AviEncodingState avi;
  AviEncoderConfigState encoder_config;
  WebmEncodingState webm;
};

}  // namespace girandel::video
