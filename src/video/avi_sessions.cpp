#include "video/avi_sessions.h"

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

// Releases the session's writer (once) and deletes its file when asked; under its work lock.
void close_avi_session(platform::VideoForWindows& vfw, AviSession& session, bool delete_file) {
  if (session.avi_file) {
    AviWriter writer{session.avi_file, session.video_stream, session.compressed_stream};
    session.avi_file.reset();
    session.video_stream.reset();
    session.compressed_stream.reset();
    release_avi_writer(vfw, writer);
  }
  if (delete_file) platform::remove_if_still_open_as(session.output_path, session.output.get());
}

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
  auto output = platform::open_file_for_writing_in_place(path);
  if (!output) {
    vfw.file_exit();
    return make_error("Could not create AVI file: " + output.error());
  }
  AviHandle file = 0;
  if (HResult hr = vfw.open_file(output->get(), file); hr != kAviOk) {
    vfw.file_exit();
    platform::remove_if_still_open_as(path, output->get());
    return make_error(format_hresult_message("Could not create AVI file", hr));
  }
  writer.file = file;
  auto fail = [&](std::string text) -> Result<uint64_t> {
    release_avi_writer(vfw, writer);
    platform::remove_if_still_open_as(path, output->get());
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

  auto session = std::make_shared<AviSession>();
  session->owner_window = request.window;
  session->output_path = path;
  session->output = std::move(*output);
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
  if (!id) {
    output = std::move(session->output);
    return fail("Could not start AVI export session.");
  }
  return *id;
}

Status append_avi_frame_worker(platform::VideoForWindows& vfw, AviEncodingState& avi,
                               const SessionCall& call, std::string_view frame_base64) {
  auto found = avi.with_lock([&](AviEncoding& state) { return find_owned_session(state.sessions, call); });
  if (!found) return make_error("Could not append AVI frame.");
  if (!*found) return make_error("AVI export session not found.");
  AviSession& session = **found;
  // The table is free again: the frame is decoded and written under the session's own lock.
  std::unique_lock work(session.work, std::try_to_lock);
  if (!work.owns_lock()) return make_error(std::string(kSessionBusy));
  // Finished or aborted since it was found.
  if (!session.compressed_stream) return make_error("AVI export session not found.");
  if (auto frame = decode_captured_frame(frame_base64, session.width, session.height, "AVI",
                                         session.rgba);
      !frame)
    return frame;
  if (auto rows = rgba_to_dib_rows(session.rgba, session.width, session.height, session.row_stride,
                                   session.frame_buffer);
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
}

Status finish_avi_session_worker(platform::VideoForWindows& vfw, AviEncodingState& avi,
                                 const SessionCall& call, std::optional<uint64_t> playback_duration_ms) {
  auto taken = avi.with_lock([&](AviEncoding& state) { return take_owned_session(state.sessions, call); });
  if (!taken) return make_error("Could not finish AVI export session.");
  if (!*taken) return make_error("AVI export session not found.");
  AviSession& session = **taken;
  // Waits for a frame still being written; the file is closed before anything else happens to it.
  std::lock_guard work(session.work);
  const bool no_frames = session.frames_written < 1;
  close_avi_session(vfw, session, no_frames);
  if (no_frames) return make_error("No frames were captured for AVI export.");
  if (playback_duration_ms) {
    return finalize_avi_timing(session.output.get(), static_cast<uint32_t>(session.frames_written),
                               *playback_duration_ms);
  }
  return ok_status();
}

Status abort_avi_session_worker(platform::VideoForWindows& vfw, AviEncodingState& avi,
                                const SessionCall& call) {
  auto taken = avi.with_lock([&](AviEncoding& state) { return take_owned_session(state.sessions, call); });
  if (!taken) return make_error("Could not abort AVI export session.");
  if (*taken) {
    std::lock_guard work((*taken)->work);
    close_avi_session(vfw, **taken, true);
  }
  return ok_status();
}

}  // namespace girandel::video
