#pragma once

// The application-wide states of the video export, each behind its own lock.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/guarded.h"
#include "platform/video_for_windows.h"
#include "platform/webm_writer.h"
#include "video/avi_encoder.h"

namespace girandel::video {

struct AviSession {
  std::string output_path;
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
  std::map<uint64_t, std::unique_ptr<AviSession>> sessions;
  uint64_t last_session_id = 0;
};
using AviEncodingState = app::Guarded<AviEncoding>;

struct AviEncoderConfig {
  // Only non-empty states are kept.
  std::map<AviEncoderKind, std::vector<uint8_t>> saved_states;
};
using AviEncoderConfigState = app::Guarded<AviEncoderConfig>;

struct WebmSession {
  std::string output_path;
  std::unique_ptr<platform::WebmWriter> writer;
  std::vector<uint8_t> rgba;
  uint32_t width = 0;
  uint32_t height = 0;
  uint64_t frames_written = 0;
};

struct WebmEncoding {
  std::map<uint64_t, std::unique_ptr<WebmSession>> sessions;
  uint64_t last_session_id = 0;
};
using WebmEncodingState = app::Guarded<WebmEncoding>;

}  // namespace girandel::video
