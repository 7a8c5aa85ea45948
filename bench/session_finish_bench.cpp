// The finish of a recording's session, after its frames were appended as the page sends them:
//   session_finish_bench ENCODER WIDTH HEIGHT SECONDS FRAME_DIR OUT
// ENCODER is msvc, x264vfw (AVI sessions) or webm (the desktop's WebM sessions). SECONDS x 30
// frames are appended from FRAME_DIR/0001.jpg ... (cycled), then the session is finished with that
// duration. Prints the append and finish times and the process's peak resident memory.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "video_bench_support.h"
#include "platform/ffmpeg/ffmpeg_video.h"
#include "platform/ffmpeg/ffmpeg_webm.h"
#include "video/avi_sessions.h"
#include "video/webm_sessions.h"

namespace {

using namespace girandel;
using Clock = std::chrono::steady_clock;
using girandel::bench::base64;

// Gives back 1, so main can print a failure and return the exit code in one statement.
int fail(const std::string& text) {
  std::fprintf(stderr, "session_finish_bench: %s\n", text.c_str());
  return 1;
}

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7) return fail("usage: session_finish_bench ENCODER WIDTH HEIGHT SECONDS FRAME_DIR OUT");
  const std::string encoder = argv[1], dir = argv[5], out = argv[6];
  // A value that does not start with a number makes std::stoul throw, which ends the run before a
  // session exists.
  const uint32_t width = std::stoul(argv[2]), height = std::stoul(argv[3]);
  const int count = std::stoi(argv[4]) * 30;
  std::vector<std::string> frames;
  // Numbers run from 0001 and the first missing file ends the list, so a gap hides the files after
  // it.
  for (int i = 1;; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/%04d.jpg", i);
    std::ifstream in(dir + name, std::ios::binary);
    if (!in) break;
    frames.push_back(base64({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}));
  }
  if (frames.empty()) return fail("no frames in " + dir);
  // Read after the frames are loaded, so the Base64 text they hold counts as idle memory and not
  // as the session's.
  const long idle_kib = girandel::bench::status_kib("VmRSS:");

  platform::ffmpeg::FfmpegVideoForWindows vfw;
  platform::ffmpeg::FfmpegWebmWriters webm_writers;
  video::AviEncodingState avi;
  video::AviEncoderConfigState config;
  video::WebmEncodingState webm;
  app::GrantedSavePaths granted;
  granted.grant(out);
  const bool is_webm = encoder == "webm";
  auto id = is_webm ? video::start_webm_session_worker(webm_writers, webm, granted,
                                                       {out, width, height, 30, "main", std::nullopt})
                    : video::start_avi_session_worker(vfw, avi, config, granted,
                                                      {out, width, height, 30, encoder, "main"});
  if (!id) return fail(id.error());
  // The window label repeats the one the session was started with, and the same call serves both
  // the appends and the finish.
  const video::SessionCall call{*id, "main"};
  const auto appending = Clock::now();
  // Frames repeat in order: with 90 files, frame 90 takes index 0 again and frame 100 takes index
  // 10.
  for (int i = 0; i < count; ++i) {
    const std::string& frame = frames[static_cast<size_t>(i) % frames.size()];
    auto added = is_webm ? video::append_webm_frame_worker(webm, call, frame)
                         : video::append_avi_frame_worker(vfw, avi, call, frame);
    if (!added) return fail(added.error());
  }
  // Taken before the finish starts, so the two phases are timed apart.
  const double append_s = since(appending);
  // SECONDS of 10 gives 300 frames and 300 * 1000 / 30 = 10000 ms. The count is widened first, so
  // the product is worked out in 64 bits.
  const uint64_t duration_ms = uint64_t(count) * 1000 / 30;
  const auto finishing = Clock::now();
  auto finished = is_webm ? video::finish_webm_session_worker(webm, call, duration_ms)
                          : video::finish_avi_session_worker(vfw, avi, call, duration_ms);
  if (!finished) return fail(finished.error());
  const double finish_s = since(finishing);
  // The peak is the kernel's high-water mark for the whole process, so a short spike during the
  // finish still shows. Above idle is that peak less the earlier reading: 204800 KiB against
  // 102400 KiB prints 100.0.
  std::printf("{\"encoder\": \"%s\", \"size\": \"%ux%u\", \"frames\": %d, \"append_s\": %.3f, "
              "\"finish_s\": %.3f, \"finish_ms_per_frame\": %.1f, \"peak_rss_mib\": %.1f, "
              "\"above_idle_mib\": %.1f}\n",
              encoder.c_str(), width, height, count, append_s, finish_s, finish_s * 1000 / count,
              girandel::bench::status_kib("VmHWM:") / 1024.0, (girandel::bench::status_kib("VmHWM:") - idle_kib) / 1024.0);
  return 0;
}
