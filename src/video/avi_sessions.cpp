#include "video/avi_sessions.h"

#include <unistd.h>

#include <cstdio>

#include "app/text.h"
#include "video/avi_timing.h"
#include "video/captured_frame.h"
#include "video/dib.h"

namespace girandel::video {

namespace {

using platform::AviHandle;
using platform::BitmapInfoHeader;
using platform::HResult;
using platform::kAviOk;

// The handles of a writer being built or torn down.
struct AviWriter {
  std::optional<AviHandle> file, stream, compressed;
};

void release_avi_writer(platform::VideoForWindows& vfw, AviWriter& writer) {
  if (writer.compressed) vfw.release_stream(*writer.compressed);
  if (writer.stream) vfw.release_stream(*writer.stream);
  if (writer.file) vfw.release_file(*writer.file);
  writer = {};
  vfw.file_exit();
}

void delete_file_quietly(const std::string& path) { (void)::unlink(path.c_str()); }

}  // namespace

std::string format_hresult_message(std::string_view message, HResult hr) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08X", hr);
  return std::string(message) + " (HRESULT 0x" + hex + ")";
}

Result<uint64_t> start_avi_session_worker(platform::VideoForWindows& vfw, AviEncodingState& avi,
                                          AviEncoderConfigState& config,
                                          app::GrantedSavePaths& granted,
                                          const AviStartRequest& request) {
  const auto kind = parse_avi_encoder(request.encoder);
  if (!kind) return make_error(std::string(kInvalidEncoder));
  const AviEncoderInfo& info = avi_encoder_info(*kind);
  if (!vfw.is_codec_installed(info.fourcc)) return make_error(std::string(info.not_registered));
  const uint32_t width = request.width, height = request.height;
  if (width < 2 || height < 2) return make_error("AVI dimensions are too small.");
  if (request.fps < 1 || request.fps > 120) return make_error("AVI FPS must be between 1 and 120.");
  if (*kind == AviEncoderKind::X264 && (width % 2 != 0 || height % 2 != 0))
    return make_error("x264vfw requires even width and height.");
  // Bounded before anything is allocated or created for it.
  if (auto bounded = check_frame_size_bound("AVI", width, height); !bounded) return Error{bounded.error()};
  const std::string path(app::trim_white_space(request.output_path));
  if (path.empty()) return make_error("Invalid output path.");
  if (!granted.take(path)) return make_error(std::string(kPathNotGranted));

  AviWriter writer;
  vfw.file_init();
  AviHandle file = 0;
  if (HResult hr = vfw.open_file(path, file); hr != kAviOk) {
    vfw.file_exit();
    return make_error(format_hresult_message("Could not create AVI file", hr));
  }
  writer.file = file;
  auto fail = [&](std::string text) -> Result<uint64_t> {
    release_avi_writer(vfw, writer);
    delete_file_quietly(path);
    return make_error(std::move(text));
  };

  const uint64_t stride = dib_row_stride(width);
  if (stride * height >= (uint64_t{1} << 32)) return fail("AVI frame is too large.");
  BitmapInfoHeader header;
  header.width = static_cast<int32_t>(width);
  header.height = static_cast<int32_t>(height);
  header.size_image = static_cast<uint32_t>(stride * height);

  // The saved settings are copied and the lock let go before the compressor is touched.
  auto saved = config.with_lock([&](AviEncoderConfig& c) {
    auto it = c.saved_states.find(*kind);
    return it == c.saved_states.end() ? std::vector<uint8_t>{} : it->second;
  });
  if (!saved) return fail("Could not access saved AVI codec settings.");
  platform::AviCompressOptions options;
  options.fcc_handler = std::string(info.fourcc);
  if (!saved->empty()) {
    auto compressor = open_vfw_compressor(vfw, *kind);
    if (!compressor) return fail(compressor.error());
    if (auto applied = apply_codec_state(**compressor, *kind, *saved); !applied)
      return fail(applied.error());
    auto state = read_codec_state(**compressor, *kind);
    if (!state) return fail(state.error());
    auto format = query_codec_output_format(**compressor, *kind, header);
    if (!format) return fail(format.error());
    options.params = std::move(*state);
    options.format = std::move(*format);
  }
  if (options.params.empty()) options.quality = info.default_quality;

  platform::AviStreamInfo stream_info;
  stream_info.scale = 1;
  stream_info.rate = request.fps;
  stream_info.suggested_buffer_size =
      static_cast<uint32_t>(std::min<uint64_t>(uint64_t{3} * width * height, UINT32_MAX));
  stream_info.frame_right = static_cast<int32_t>(width);
  stream_info.frame_bottom = static_cast<int32_t>(height);
  AviHandle stream = 0;
  if (HResult hr = vfw.create_stream(*writer.file, stream_info, stream); hr != kAviOk)
    return fail(format_hresult_message("Could not create AVI video stream", hr));
  writer.stream = stream;
  AviHandle compressed = 0;
  if (HResult hr = vfw.make_compressed_stream(stream, options, compressed); hr != kAviOk)
    return fail(format_hresult_message(
        "Could not open selected AVI codec. Check if the codec is installed", hr));
  writer.compressed = compressed;
  if (HResult hr = vfw.set_format(compressed, 0, header); hr != kAviOk)
    return fail(format_hresult_message("Could not configure AVI stream format", hr));

  auto session = std::make_unique<AviSession>();
  session->output_path = path;
  session->frame_buffer.assign(static_cast<size_t>(stride * height), 0);
  session->avi_file = writer.file;
  session->video_stream = writer.stream;
  session->compressed_stream = writer.compressed;
  session->width = width;
  session->height = height;
  session->row_stride = static_cast<size_t>(stride);
  auto id = avi.with_lock([&](AviEncoding& state) {
    const uint64_t next = state.last_session_id + 1;
    state.last_session_id = next;
    state.sessions.emplace(next, std::move(session));
    return next;
  });
  if (!id) return fail("Could not start AVI export session.");
  return *id;
}

Status append_avi_frame_worker(platform::VideoForWindows& vfw, AviEncodingState& avi,
                               uint64_t session_id, std::string_view frame_base64) {
  auto result = avi.with_lock([&](AviEncoding& state) -> Status {
    auto it = state.sessions.find(session_id);
    if (it == state.sessions.end()) return make_error("AVI export session not found.");
    AviSession& session = *it->second;
    if (auto frame = decode_captured_frame(frame_base64, session.width, session.height, "AVI",
                                           session.rgba);
        !frame)
      return frame;
    if (auto rows = rgba_to_dib_rows(session.rgba, session.width, session.height,
                                     session.row_stride, session.frame_buffer);
        !rows)
      return rows;
    if (session.frame_buffer.size() >= (uint64_t{1} << 31))
      return make_error("AVI frame buffer is too large.");
    if (HResult hr = vfw.write(*session.compressed_stream, session.frames_written,
                               session.frame_buffer, platform::kAviKeyFrame);
        hr != kAviOk)
      return make_error(format_hresult_message("Could not write AVI frame", hr));
    if (session.frames_written < INT32_MAX) ++session.frames_written;
    return ok_status();
  });
  if (!result) return make_error("Could not append AVI frame.");
  return std::move(*result);
}

Status finish_avi_session_worker(platform::VideoForWindows& vfw, AviEncodingState& avi,
                                 uint64_t session_id, std::optional<uint64_t> playback_duration_ms) {
  auto result = avi.with_lock([&](AviEncoding& state) -> Status {
    auto it = state.sessions.find(session_id);
    if (it == state.sessions.end()) return make_error("AVI export session not found.");
    std::unique_ptr<AviSession> session = std::move(it->second);
    state.sessions.erase(it);
    AviWriter writer{session->avi_file, session->video_stream, session->compressed_stream};
    release_avi_writer(vfw, writer);
    if (session->frames_written < 1) {
      delete_file_quietly(session->output_path);
      return make_error("No frames were captured for AVI export.");
    }
    if (playback_duration_ms) {
      return finalize_avi_timing(session->output_path,
                                 static_cast<uint32_t>(session->frames_written),
                                 *playback_duration_ms);
    }
    return ok_status();
  });
  if (!result) return make_error("Could not finish AVI export session.");
  return std::move(*result);
}

Status abort_avi_session_worker(platform::VideoForWindows& vfw, AviEncodingState& avi,
                                uint64_t session_id) {
  const bool locked = avi.update([&](AviEncoding& state) {
    auto it = state.sessions.find(session_id);
    if (it == state.sessions.end()) return;
    std::unique_ptr<AviSession> session = std::move(it->second);
    state.sessions.erase(it);
    AviWriter writer{session->avi_file, session->video_stream, session->compressed_stream};
    release_avi_writer(vfw, writer);
    delete_file_quietly(session->output_path);
  });
  if (!locked) return make_error("Could not abort AVI export session.");
  return ok_status();
}

}  // namespace girandel::video
