// The AVI road from the page's Base64 JPEG frames to the file, timed and measured:
//   video_bench encode ENCODER FRAME_DIR OUT.avi   300 frames (0001.jpg ...), total and per frame
//   video_bench memory ENCODER FRAME_DIR OUT.avi SECONDS   resident memory above idle
// The frames are read and Base64-encoded before anything is measured, as the page sends them.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "video_bench_support.h"
#include "platform/ffmpeg/ffmpeg_video.h"
#include "video/avi_sessions.h"
#include "video/frame_image.h"

namespace {

using namespace girandel;
using Clock = std::chrono::steady_clock;
using girandel::bench::base64;

int fail(const std::string& text) {
  std::fprintf(stderr, "video_bench: %s\n", text.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return fail("usage: video_bench encode|memory ENCODER FRAME_DIR OUT.avi [SECONDS]");
  const std::string mode = argv[1], encoder = argv[2], dir = argv[3], out = argv[4];
  // Only the memory mode uses the length; without the argument it appends 10 seconds of frames.
  const int seconds = argc > 5 ? std::stoi(argv[5]) : 10;

  std::vector<std::string> frames;
  // Loading stops at the first number without a file, so the frames must be numbered from 0001
  // without gaps.
  for (int i = 1;; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/%04d.jpg", i);
    std::ifstream in(dir + name, std::ios::binary);
    if (!in) break;
    frames.push_back(base64({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}));
  }
  if (frames.empty()) return fail("no frames in " + dir);
  const auto size = video::read_image_size(std::vector<uint8_t>(frames[0].begin(), frames[0].end()));
  (void)size;

  platform::ffmpeg::FfmpegVideoForWindows vfw;
  video::AviEncodingState avi;
  video::AviEncoderConfigState config;
  app::GrantedSavePaths granted;
  granted.grant(out);
  // The loaded frames are already in memory here, so the figure above idle leaves them out.
  const long idle_kib = girandel::bench::status_kib("VmRSS:");

  // The memory mode takes 30 frames per second and cycles through the files, so 10 seconds are 300
  // appends. With another mode word each file is appended once.
  const int count = mode == "memory" ? seconds * 30 : static_cast<int>(frames.size());
  std::vector<double> append_ms;
  append_ms.reserve(static_cast<size_t>(count));
  long peak_kib = idle_kib;
  // The clock starts before the session does, so the total covers the start, the appends and the
  // finish, while append_ms holds the appends alone.
  const auto t0 = Clock::now();
  auto id = video::start_avi_session_worker(vfw, avi, config, granted, {out, 1920, 1080, 30, encoder, "main"});
  if (!id) return fail(id.error());
  for (int i = 0; i < count; ++i) {
    const auto a = Clock::now();
    if (auto s = video::append_avi_frame_worker(vfw, avi, {*id, "main"}, frames[static_cast<size_t>(i) % frames.size()]); !s)
      return fail(s.error());
    append_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
    // Memory is sampled once in 30 frames and after the append's time is stored, so reading /proc
    // adds to the total but not to the time per frame.
    if (i % 30 == 0) peak_kib = std::max(peak_kib, girandel::bench::status_kib("VmRSS:"));
  }
  if (auto s = video::finish_avi_session_worker(vfw, avi, {*id, "main"}, uint64_t(count) * 1000 / 30); !s)
    return fail(s.error());
  const double total_s = std::chrono::duration<double>(Clock::now() - t0).count();
  // The high-water mark catches peaks between two samples and during the finish, which the
  // sampling in the loop misses.
  peak_kib = std::max(peak_kib, girandel::bench::status_kib("VmHWM:"));

  // A sorted copy gives the median and the 95th percentile by index: of 300 times, entries 150 and
  // 285, counted from 0.
  std::vector<double> sorted = append_ms;
  std::sort(sorted.begin(), sorted.end());
  double sum = 0;
  for (double v : append_ms) sum += v;
  std::printf("{\"encoder\": \"%s\", \"frames\": %d, \"total_s\": %.3f, \"append_mean_ms\": %.2f, "
              "\"append_median_ms\": %.2f, \"append_p95_ms\": %.2f, \"idle_rss_mib\": %.1f, "
              "\"peak_rss_mib\": %.1f, \"above_idle_mib\": %.1f}\n",
              encoder.c_str(), count, total_s, sum / count, sorted[sorted.size() / 2],
              sorted[sorted.size() * 95 / 100], idle_kib / 1024.0, peak_kib / 1024.0,
              (peak_kib - idle_kib) / 1024.0);
  return 0;
}
