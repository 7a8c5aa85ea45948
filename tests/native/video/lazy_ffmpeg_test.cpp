// The program's video encoders come from a module loaded by the first video call: before it the
// process has none of FFmpeg, after it codec discovery and both kinds of file work through it.
// This program links no FFmpeg of its own, so whatever of FFmpeg is mapped came with the module.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <set>

#include "platform/ffmpeg/lazy_ffmpeg.h"
#include "video/avi_encoder.h"
#include "video/avi_sessions.h"
#include "video/msvc_stream.h"
#include "video/ffprobe.h"
#include "video/test_images.h"
#include "video/webm_sessions.h"

namespace girandel::video {
namespace {

using platform::ffmpeg::LazyFfmpeg;
using testing::ffprobe;
using testing::jpeg_frame;
using testing::TempDir;

bool ffmpeg_mapped() {
  std::ifstream maps("/proc/self/maps");
  const std::string text{std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>()};
  return text.find("/libavcodec.so") != std::string::npos;
}

// First in this file: the process has loaded nothing of FFmpeg yet.
TEST(LazyFfmpeg, TheFirstVideoCallLoadsTheEncodersAndDiscoveryListsTheRealOnes) {
  ASSERT_FALSE(ffmpeg_mapped()) << "FFmpeg was mapped before any video call";
  LazyFfmpeg video({"/nonexistent/girandel-ffmpeg.so", GIRANDEL_FFMPEG_MODULE});
  EXPECT_FALSE(video.loaded());
  EXPECT_FALSE(ffmpeg_mapped());

  // Codec discovery is the first call; Debian's FFmpeg has both encoders.
  const auto encoders = installed_avi_encoders(video);
  EXPECT_TRUE(video.loaded());
  EXPECT_TRUE(ffmpeg_mapped());
  std::vector<std::string> ids;
  for (const auto& e : encoders) ids.push_back(e.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"msvc", "x264vfw"}));
  EXPECT_FALSE(video.is_codec_installed("XVID"));
}

TEST(LazyFfmpeg, AviAndWebmFilesAreWrittenThroughTheLoadedModule) {
  struct Case {
    const char* encoder;
    const char* codec;
  };
  LazyFfmpeg video({GIRANDEL_FFMPEG_MODULE});
  for (const Case& c : {Case{"msvc", "msvideo1"}, Case{"x264vfw", "h264"}}) {
    SCOPED_TRACE(c.encoder);
    TempDir dir;
    const std::string path = dir.path("out.avi");
    AviEncodingState avi;
    AviEncoderConfigState config;
    app::GrantedSavePaths granted;
    granted.grant(path);
    auto id = start_avi_session_worker(video, avi, config, granted, {path, 64, 48, 30, c.encoder, "main"});
    ASSERT_TRUE(id) << id.error();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(append_avi_frame_worker(video, avi, {*id, "main"}, jpeg_frame(64, 48, i)));
    ASSERT_TRUE(finish_avi_session_worker(video, avi, {*id, "main"}, std::nullopt));
    const auto probe = ffprobe(path);
    ASSERT_EQ(probe["streams"].size(), 1u) << probe.dump();
    EXPECT_EQ(probe["streams"][0]["codec_name"], c.codec);
    EXPECT_EQ(probe["streams"][0]["nb_read_frames"], "5");
  }

  TempDir dir;
  const std::string path = dir.path("out.webm");
  WebmEncodingState webm;
  app::GrantedSavePaths granted;
  granted.grant(path);
  auto id = start_webm_session_worker(video, webm, granted, {path, 64, 48, 30, "main"});
  ASSERT_TRUE(id) << id.error();
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(append_webm_frame_worker(webm, {*id, "main"}, jpeg_frame(64, 48, i)));
  ASSERT_TRUE(finish_webm_session_worker(webm, {*id, "main"}, 200));
  const auto probe = ffprobe(path);
  ASSERT_EQ(probe["streams"].size(), 1u) << probe.dump();
  EXPECT_EQ(probe["streams"][0]["codec_name"], "vp8");
  EXPECT_EQ(probe["streams"][0]["nb_read_frames"], "6");
}

// The loader hands a whole recording to the module, whose compressor splits it into runs for
// several workers; frame by frame through the loader would leave all but one idle.
TEST(LazyFfmpeg, AMicrosoftVideo1RecordingIsCompressedOnSeveralWorkersThroughTheModule) {
  LazyFfmpeg video({GIRANDEL_FFMPEG_MODULE});
  TempDir dir;
  const std::string path = dir.path("runs.avi");
  std::mutex seen_mutex;
  std::set<unsigned> workers_seen;
  const int32_t frames = 120;
  const auto hr = testing::write_msvc_avi(video, path, 64, 48, [&](auto& vfw, platform::AviHandle s, size_t size) {
    return vfw.write_frames(s, frames, size, 3, [&](unsigned worker, int32_t position, std::span<uint8_t> sample) {
      std::fill(sample.begin(), sample.end(), static_cast<uint8_t>(position * 2));
      std::lock_guard lock(seen_mutex);
      workers_seen.insert(worker);
      return true;
    });
  });
  ASSERT_EQ(hr, platform::kAviOk);
  EXPECT_GT(workers_seen.size(), 1u) << "the whole recording was compressed on one worker";
  EXPECT_EQ(ffprobe(path)["streams"][0]["nb_read_frames"], std::to_string(frames));
}

TEST(LazyFfmpeg, WithoutTheModuleNoEncoderIsInstalledAndTheWritersSayWhy) {
  LazyFfmpeg video({"/nonexistent/a/girandel-ffmpeg.so", "/nonexistent/b/girandel-ffmpeg.so"});
  EXPECT_FALSE(video.is_codec_installed("MSVC"));
  EXPECT_FALSE(video.is_codec_installed("X264"));
  EXPECT_FALSE(video.loaded());
  platform::AviHandle file = 0;
  EXPECT_NE(video.open_file(1, file), platform::kAviOk);
  auto writer = video.create(1, 64, 48, 30, platform::WebmQuality::Standard);
  ASSERT_FALSE(writer);
  EXPECT_NE(writer.error().find("girandel-ffmpeg.so"), std::string::npos) << writer.error();
  EXPECT_NE(writer.error().find("/nonexistent/b/girandel-ffmpeg.so"), std::string::npos) << writer.error();
}

TEST(LazyFfmpeg, TheModuleIsLookedForBesideTheProgramThenInTheInstalledLibFolder) {
  struct Case {
    std::string program;
    std::vector<std::string> paths;
  };
  for (const Case& c : {Case{"/opt/g/bin/girandel", {"/opt/g/bin/girandel-ffmpeg.so", "/opt/g/bin/../lib/girandel/girandel-ffmpeg.so"}},
                        Case{"girandel", {"./girandel-ffmpeg.so", "./../lib/girandel/girandel-ffmpeg.so"}},
                        Case{"", {"./girandel-ffmpeg.so", "./../lib/girandel/girandel-ffmpeg.so"}}}) {
    EXPECT_EQ(platform::ffmpeg::ffmpeg_module_paths(c.program), c.paths) << c.program;
  }
}

}  // namespace
}  // namespace girandel::video
