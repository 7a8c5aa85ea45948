// The program's AVI and WebM sessions behind a pipe, for the browser tests that record the page:
// each line on stdin is one command as the page's bridge sends it, {"name": ..., "args": {...}},
// answered by one line {"ok": ..., "value": ..., "error": ...} on stdout. The output paths are
// granted as the save dialog would. With --frame-cost-ms N every frame the compressor writes takes
// at least N ms, a stand-in for a slow encoder.

#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/ffmpeg/ffmpeg_video.h"
#include "platform/ffmpeg/ffmpeg_webm.h"
#include "video/avi_sessions.h"
#include "video/webm_sessions.h"

namespace {

using namespace girandel;
using nlohmann::json;

// Wraps another video interface and passes each call on to it, changing only how long writes take.
// The wrapped object is held by reference, so it must outlive this one.
class SlowVideoForWindows : public platform::VideoForWindows {
 public:
  SlowVideoForWindows(platform::VideoForWindows& inner, int cost_ms) : inner_(inner), cost_(cost_ms) {}
  bool is_codec_installed(std::string_view fourcc) const override { return inner_.is_codec_installed(fourcc); }
  std::unique_ptr<platform::Compressor> open_compressor(std::string_view fourcc) override {
    return inner_.open_compressor(fourcc);
  }
  void file_init() override { inner_.file_init(); }
  void file_exit() override { inner_.file_exit(); }
  platform::HResult open_file(int fd, platform::AviHandle& file) override { return inner_.open_file(fd, file); }
  platform::HResult create_stream(platform::AviHandle file, const platform::AviStreamInfo& info,
                                  platform::AviHandle& stream) override {
    return inner_.create_stream(file, info, stream);
  }
  platform::HResult make_compressed_stream(platform::AviHandle stream, const platform::AviCompressOptions& options,
                                           platform::AviHandle& compressed) override {
    return inner_.make_compressed_stream(stream, options, compressed);
  }
  platform::HResult set_format(platform::AviHandle stream, int32_t position,
                               const platform::BitmapInfoHeader& format) override {
    return inner_.set_format(stream, position, format);
  }
  platform::HResult write(platform::AviHandle stream, int32_t position, std::span<const uint8_t> sample,
                          uint32_t flags) override {
    // The deadline is fixed before the inner write, so the encoder's own time counts towards the
    // cost. With a cost of 50 ms, a write that takes 20 ms sleeps for the other 30, and one that
    // takes 70 ms does not sleep at all.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(cost_);
    const platform::HResult hr = inner_.write(stream, position, sample, flags);
    std::this_thread::sleep_until(until);
    return hr;
  }
  // With a cost, frame by frame through the slow write() above.
  platform::HResult write_frames(platform::AviHandle stream, int32_t count, size_t sample_size,
                                 unsigned workers, const platform::FrameSource& source) override {
    // The qualified name picks the base class's own loop, which comes back to write() on this
    // object. The inner object knows nothing of this wrapper, so its write_frames() would skip the
    // delay. Without a cost that is just what is wanted, and the workers are passed on to it.
    if (cost_ > 0) return VideoForWindows::write_frames(stream, count, sample_size, workers, source);
    return inner_.write_frames(stream, count, sample_size, workers, source);
  }
  void release_stream(platform::AviHandle stream) override { inner_.release_stream(stream); }
  void release_file(platform::AviHandle file) override { inner_.release_file(file); }

 private:
  platform::VideoForWindows& inner_;
  int cost_;
};

// A success here has no data of its own, so the value is plain true. A failure carries the error
// text and no value.
json answer(const Status& status) {
  if (!status) return {{"ok", false}, {"error", status.error()}};
  return {{"ok", true}, {"value", true}};
}
// The value is the new session's id, which the caller sends back as sessionId in its later
// commands.
json answer(const Result<uint64_t>& id) {
  if (!id) return {{"ok", false}, {"error", id.error()}};
  return {{"ok", true}, {"value", *id}};
}
// A missing key and an explicit null both mean that no duration was given. A value of the wrong
// type, such as a text, makes get() throw, and main answers with that error.
std::optional<uint64_t> duration_of(const json& args) {
  const auto it = args.find("playbackDurationMs");
  if (it == args.end() || it->is_null()) return std::nullopt;
  return it->get<uint64_t>();
}

}  // namespace

int main(int argc, char** argv) {
  int cost_ms = 0;
  // The loop ends one short of the last argument, so argv[i + 1] exists. A flag that comes last
  // with no value after it leaves the cost at 0.
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--frame-cost-ms") cost_ms = std::stoi(argv[i + 1]);
  platform::ffmpeg::FfmpegVideoForWindows ffmpeg;
  // The wrapper refers to ffmpeg, which is therefore declared first and destroyed after it.
  SlowVideoForWindows vfw(ffmpeg, cost_ms);
  platform::ffmpeg::FfmpegWebmWriters writers;
  // The session states and the granted paths live outside the loop, so a session started by one
  // line is still there for the lines that follow.
  video::AviEncodingState avi;
  video::AviEncoderConfigState config;
  video::WebmEncodingState webm;
  app::GrantedSavePaths granted;
  std::string line;
  while (std::getline(std::cin, line)) {
    json reply;
    // The try covers a single line: broken JSON, a missing key or a value of the wrong type
    // becomes that line's error answer, and the loop goes on to the next command.
    try {
      const json call = json::parse(line);
      const std::string name = call.at("name");
      const json& a = call.at("args");
      // The id is read only when a branch calls this, because the start commands carry no
      // sessionId and at() would throw on them. The text "main" is the same one that both starts
      // pass.
      const auto id = [&] { return video::SessionCall{a.at("sessionId").get<uint64_t>(), "main"}; };
      if (name == "start_avi_encoding_session" || name == "start_webm_encoding_session") {
        const std::string path = a.at("outputPath");
        granted.grant(path);
        const uint32_t w = a.at("width"), h = a.at("height"), fps = a.at("fps");
        // The encoder is read only in the AVI branch, so a WebM start may leave it out.
        reply = name == "start_avi_encoding_session"
                    ? answer(video::start_avi_session_worker(vfw, avi, config, granted,
                                                             {path, w, h, fps, a.at("encoder"), "main"}))
                    : answer(video::start_webm_session_worker(writers, webm, granted, {path, w, h, fps, "main"}));
      } else if (name == "append_avi_encoding_frame") {
        reply = answer(video::append_avi_frame_worker(vfw, avi, id(), a.at("frameJpegBase64").get<std::string>()));
      } else if (name == "finish_avi_encoding_session") {
        reply = answer(video::finish_avi_session_worker(vfw, avi, id(), duration_of(a)));
      } else if (name == "abort_avi_encoding_session") {
        reply = answer(video::abort_avi_session_worker(vfw, avi, id()));
      } else if (name == "append_webm_encoding_frame") {
        reply = answer(video::append_webm_frame_worker(webm, id(), a.at("frameJpegBase64").get<std::string>()));
      } else if (name == "finish_webm_encoding_session") {
        reply = answer(video::finish_webm_session_worker(webm, id(), duration_of(a)));
      } else if (name == "abort_webm_encoding_session") {
        reply = answer(video::abort_webm_session_worker(webm, id()));
      } else {
        reply = {{"ok", false}, {"error", "unknown command " + name}};
      }
    } catch (const std::exception& e) {
      reply = {{"ok", false}, {"error", e.what()}};
    }
    // dump() without an indent escapes line breaks inside texts, so each answer stays on one line.
    // std::endl flushes it, or a caller that waits for the answer before its next command could
    // wait forever.
    std::cout << reply.dump() << std::endl;
  }
  return 0;
}
