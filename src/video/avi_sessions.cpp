/*
 * Runs an AVI export from its start to its finish or abort. The start checks the request, opens
 * file, stream and compressed stream in that order and puts the session in a shared table; appends
 * store the captured frames; the finish takes the session out of the table, sends the stored
 * frames through the compressor on several workers, closes the writer and has the timing rewritten
 * through the descriptor the session still holds. The table's lock is held just long enough to
 * add, find or take a session. Work on a session in the table goes under that session's own lock,
 * so a slow frame does not hold up other sessions.
 */
#include "video/avi_sessions.h"

#include <cstdio>
#include <mutex>

#include "app/text.h"
#include "platform/linux/usable_cores.h"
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

// Releases in the reverse order of creation, skipping handles that were never opened, so it serves
// a half-built writer as well as a complete one. The file_exit at the end pairs with the file_init
// of the start, so this must run once per writer.
void release_avi_writer(platform::VideoForWindows& vfw, AviWriter& writer) {
  if (writer.compressed) vfw.release_stream(*writer.compressed);
  if (writer.stream) vfw.release_stream(*writer.stream);
  if (writer.file) vfw.release_file(*writer.file);
  writer = {};
  vfw.file_exit();
}

// Releases the session's writer (once) and deletes its file when asked; under its work lock.
void close_avi_session(platform::VideoForWindows& vfw, AviSession& session, bool delete_file) {
  // avi_file marks whether the writer is still open. The handles are cleared from the session
  // before they are released, so a second call skips the release, and an append that was waiting
  // to run sees no compressed_stream and gives up.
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
  // Eight hex digits and the terminating zero.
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
  // Comes after the checks of the request's values, so a request they refuse leaves the grants as
  // they were, and before the file is opened, so a path that was not granted is never touched.
  if (!granted.take(path)) return make_error(std::string(kPathNotGranted));

  AviWriter writer;
  vfw.file_init();
  auto output = platform::open_file_for_writing_in_place(path);
  if (!output) {
    // Nothing is in the writer yet, so file_exit is called directly here and in the next failure;
    // once writer.file is set, failures go through fail instead, which must not be combined with a
    // separate file_exit.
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
  // Undoes the start from any later step: it releases whatever the writer holds by then and
  // removes the new file. It reads output, so output must still own the descriptor when this is
  // called.
  auto fail = [&](std::string text) -> Result<uint64_t> {
    release_avi_writer(vfw, writer);
    platform::remove_if_still_open_as(path, output->get());
    return make_error(std::move(text));
  };

  const uint64_t stride = dib_row_stride(width);
  // size_image is a 32-bit field, so the product is formed in 64 bits and refused from 2^32 up,
  // before the cast could cut it.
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
  // Saved settings go through a compressor of their own: they are applied, the state is read back,
  // and the output format is asked for this very frame size. The stream is then opened with the
  // state as the codec reports it, not with the saved bytes. The compressor is let go at the end
  // of this block, before the stream is created.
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
  // Reached with empty params when nothing was saved or when the codec reported an empty state;
  // the default quality then stands in for them.
  if (options.params.empty()) options.quality = info.default_quality;

  platform::AviStreamInfo stream_info;
  // Rate over scale is the frames per second, so 30 over 1 plays at 30. This timing stays in the
  // file when the finish is given no playback duration.
  stream_info.scale = 1;
  stream_info.rate = request.fps;
  // Three bytes per pixel, 6,220,800 for 1920 x 1080. The leading 64-bit factor keeps the whole
  // product in 64 bits until it is capped.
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
  session->fps = request.fps;
  session->frames = std::make_unique<FrameStore>(path, kFrameStoreMemoryBudget);
  auto id = avi.with_lock([&](AviEncoding& state) { return state.add(session); });
  // The descriptor has moved into the session, so it is handed back first: fail needs it to
  // recognise the file it removes. The writer still has its copies of the handles and releases
  // them from there.
  if (!id) {
    output = std::move(session->output);
    return fail("Could not start AVI export session.");
  }
  return *id;
}

Status append_avi_frame_worker(platform::VideoForWindows&, AviEncodingState& avi,
                               const SessionCall& call, std::string_view frame_base64) {
  auto found = avi.with_lock([&](AviEncoding& state) { return find_owned_session(state.sessions, call); });
  if (!found) return make_error("Could not append AVI frame.");
  if (!*found) return make_error("AVI export session not found.");
  AviSession& session = **found;
  // The table is free again: the frame is checked and stored under the session's own lock.
  std::unique_lock work(session.work, std::try_to_lock);
  // An append does not wait for its turn. It is refused while another append stores a frame, and
  // also while a finish that began after the lookup is encoding.
  if (!work.owns_lock()) return make_error(std::string(kSessionBusy));
  // Finished or aborted since it was found.
  if (!session.compressed_stream) return make_error("AVI export session not found.");
  auto frame = read_captured_frame(frame_base64, session.width, session.height, "AVI");
  if (!frame) return Error{frame.error()};
  // The decoded picture is a check and is not kept; session.rgba is just a buffer reused from one
  // append to the next, which the work lock protects. What gets stored is the undecoded frame.
  if (auto decoded = decode_stored_frame(*frame, session.width, session.height, session.rgba); !decoded)
    return decoded;
  if (session.frames->count() >= kMaxStoredFrames)
    return make_error("Too many frames were captured for AVI export.");
  return session.frames->add(*frame);
}

namespace {

// What one finishing worker adds to the process's peak for each pixel, as measured at 1080p: the
// decoded picture (RGBA), its sample (BGR), the compressor's picture, its last picture and
// its packets.
constexpr uint64_t kWorkerBytesPerPixel = 24;
// The memory the finishing workers may take together, so that a minute at 1080p stays within
// 300 MB: two of them at 1080p, four at 720p.
constexpr uint64_t kWorkersMemoryBudget = uint64_t{100} << 20;

unsigned finish_workers(const AviSession& session) {
  // At 1920 x 1080 a worker takes 49,766,400 bytes, and the budget of 104,857,600 fits two. At
  // 3840 x 2160 it takes 199,065,600, which fits none, so the lower bound of 1 keeps the export
  // going with a single worker.
  const uint64_t per_worker = uint64_t{session.width} * session.height * kWorkerBytesPerPixel;
  const uint64_t fit = std::max<uint64_t>(1, kWorkersMemoryBudget / std::max<uint64_t>(1, per_worker));
  return static_cast<unsigned>(std::min<uint64_t>(platform::linux_impl::usable_cores(), fit));
}

// Every file frame through the compressor, on as many workers as the compressor can use; each
// worker decodes a captured picture once for the file frames in a row that show it.
Status write_stored_frames(platform::VideoForWindows& vfw, AviSession& session, uint64_t target_count) {
  const uint64_t sample_size = uint64_t{session.row_stride} * session.height;
  if (sample_size >= (uint64_t{1} << 31)) return make_error("AVI frame buffer is too large.");
  // Each worker has its own buffers: the session's are let go before theirs are taken.
  session.frame_buffer = {};
  session.rgba = {};
  const FrameStore& store = *session.frames;
  const size_t captured = store.count();
  const unsigned workers = finish_workers(session);
  struct WorkerPicture {
    std::optional<size_t> shown;  // the captured frame its sample holds
    std::vector<uint8_t> bytes, rgba;
  };
  std::vector<WorkerPicture> pictures(workers);
  std::mutex failure_lock;
  std::optional<std::string> failure;
  const platform::FrameSource source = [&](unsigned worker, int32_t position,
                                           std::span<uint8_t> sample) {
    // Each worker index has its own slot, so the pictures need no lock as long as no two threads
    // share an index.
    WorkerPicture& own = pictures[worker];
    const size_t wanted =
        captured_frame_for(static_cast<size_t>(position), captured, static_cast<size_t>(target_count));
    // The sample is left untouched, which relies on a worker being handed the same buffer, with
    // its contents intact, on every call.
    if (own.shown == wanted) return true;
    // Cleared before the decoding starts, so a sample that was only partly overwritten is never
    // taken for a finished picture.
    own.shown.reset();
    Status made = store.read(wanted, own.bytes);
    if (made) made = decode_stored_frame(own.bytes, session.width, session.height, own.rgba);
    if (made) made = rgba_to_dib_rows(own.rgba, session.width, session.height, session.row_stride, sample);
    if (!made) {
      std::lock_guard lock(failure_lock);
      // Several workers can fail at about the same time; the first text to get the lock is the one
      // reported.
      if (!failure) failure = made.error();
      return false;
    }
    own.shown = wanted;
    return true;
  };
  const HResult hr = vfw.write_frames(*session.compressed_stream, static_cast<int32_t>(target_count),
                                      static_cast<size_t>(sample_size), workers, source);
  // The source can answer just true or false, so its own text is fetched from failure here.
  // Reading it without the lock needs write_frames to have stopped its workers before it returns.
  if (hr == platform::kAviErrFrameSource && failure) return make_error(*failure);
  if (hr != kAviOk) return make_error(format_hresult_message("Could not write AVI frame", hr));
  session.frames_written = static_cast<int32_t>(target_count);
  return ok_status();
}

}  // namespace

Status finish_avi_session_worker(platform::VideoForWindows& vfw, AviEncodingState& avi,
                                 const SessionCall& call, std::optional<uint64_t> playback_duration_ms) {
  // Once taken, the session cannot be found by another append, finish or abort. An append that
  // found it earlier either holds the work lock, and is waited for below, or comes later and is
  // refused.
  auto taken = avi.with_lock([&](AviEncoding& state) { return take_owned_session(state.sessions, call); });
  if (!taken) return make_error("Could not finish AVI export session.");
  if (!*taken) return make_error("AVI export session not found.");
  AviSession& session = **taken;
  // Waits for a frame still being stored.
  std::lock_guard work(session.work);
  const size_t captured = session.frames->count();
  if (captured == 0) {
    close_avi_session(vfw, session, true);
    return make_error("No frames were captured for AVI export.");
  }
  // The file's frames are chosen evenly from the captured ones; without a length, all of them.
  const uint64_t target = playback_duration_ms
                              ? frames_for_duration(*playback_duration_ms, session.fps)
                              : captured;
  // Frame positions are handed to the source as int32_t, and frames_written is one too.
  if (target > uint64_t{INT32_MAX}) {
    close_avi_session(vfw, session, true);
    return make_error("AVI playback duration is too long.");
  }
  if (auto written = write_stored_frames(vfw, session, target); !written) {
    // The page aborts a session whose finish failed; the file goes then.
    close_avi_session(vfw, session, true);
    return written;
  }
  // The encoder was the last reader of the stored frames.
  session.frames.reset();
  // The file is closed before anything else happens to it.
  close_avi_session(vfw, session, false);
  // Closing the writer left session.output open, so the timing is patched through that descriptor
  // and not by reopening the path. A failure here is returned, but the file stays.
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
  // An unknown session counts as success, so aborting after a finish, failed or not, is harmless.
  // For a known one the work lock waits until a running append is done, and then the file is
  // deleted.
  if (*taken) {
    std::lock_guard work((*taken)->work);
    close_avi_session(vfw, **taken, true);
  }
  return ok_status();
}

}  // namespace girandel::video
