// The real encoders: files written through FFmpeg and read back by ffprobe.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/ffmpeg/ffmpeg_video.h"
#include "platform/ffmpeg/ffmpeg_webm.h"
#include "video/avi_sessions.h"
#include "video/ffprobe.h"
#include "video/test_images.h"
#include "video/webm_sessions.h"

namespace girandel::video {
namespace {

using testing::ffprobe;
using testing::jpeg_frame;
using testing::TempDir;

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double number(const nlohmann::json& value) {
  return value.is_string() ? std::stod(value.get<std::string>()) : value.get<double>();
}

struct AviCase {
  const char* encoder;
  uint32_t width, height;
  int frames;
  std::optional<uint64_t> duration_ms;
  const char* codec;
  const char* tag;
};

class AviFileTest : public ::testing::TestWithParam<AviCase> {};

TEST_P(AviFileTest, FfprobeReadsTheCodecSizeFrameCountAndRequestedDuration) {
  const AviCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.path("out.avi");
  platform::ffmpeg::FfmpegVideoForWindows vfw;
  AviEncodingState avi;
  AviEncoderConfigState config;
  app::GrantedSavePaths granted;
  granted.grant(path);

  auto id = start_avi_session_worker(vfw, avi, config, granted,
                                     {path, c.width, c.height, 30, c.encoder, "main"});
  ASSERT_TRUE(id) << id.error();
  for (int i = 0; i < c.frames; ++i) {
    auto appended = append_avi_frame_worker(vfw, avi, {*id, "main"}, jpeg_frame(c.width, c.height, i));
    ASSERT_TRUE(appended) << appended.error();
  }
  auto finished = finish_avi_session_worker(vfw, avi, {*id, "main"}, c.duration_ms);
  ASSERT_TRUE(finished) << finished.error();

  const auto probe = ffprobe(path);
  ASSERT_EQ(probe["streams"].size(), 1u) << probe.dump();
  const auto& stream = probe["streams"][0];
  EXPECT_EQ(stream["codec_name"], c.codec);
  EXPECT_EQ(stream["codec_tag_string"], c.tag);
  EXPECT_EQ(stream["width"], c.width);
  EXPECT_EQ(stream["height"], c.height);
  // With a length, its frames at 30 a second, taken from those captured.
  const int file_frames = c.duration_ms ? static_cast<int>((*c.duration_ms * 30 + 500) / 1000) : c.frames;
  EXPECT_EQ(std::stoi(stream["nb_read_frames"].get<std::string>()), file_frames);
  const double expected_s = c.duration_ms ? *c.duration_ms / 1000.0 : c.frames / 30.0;
  EXPECT_NEAR(number(stream["duration"]), expected_s, 1e-3) << probe.dump();
  EXPECT_NEAR(number(probe["format"]["duration"]), expected_s, 1e-3) << probe.dump();

  // No tool tag of the muxer in the file.
  const std::string bytes = read_all(path);
  EXPECT_EQ(bytes.find("ISFT"), std::string::npos);
  EXPECT_EQ(bytes.find("Lavf"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    BothEncoders, AviFileTest,
    ::testing::Values(AviCase{"msvc", 320, 240, 30, 1500, "msvideo1", "MSVC"},
                      AviCase{"msvc", 322, 181, 17, 1000, "msvideo1", "MSVC"},
                      AviCase{"x264vfw", 320, 240, 30, 1500, "h264", "X264"},
                      AviCase{"x264vfw", 322, 182, 29, 1000, "h264", "X264"},
                      AviCase{"x264vfw", 160, 120, 12, std::nullopt, "h264", "X264"}));

TEST(WebmFileTest, FfprobeReadsVp8WithTheRequestedDuration) {
  struct Case {
    uint32_t width, height;
    int frames;
    std::optional<uint64_t> duration_ms;
  };
  for (const Case& c : {Case{320, 240, 30, 1234}, Case{321, 181, 10, std::nullopt}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    TempDir dir;
    const std::string path = dir.path("out.webm");
    platform::ffmpeg::FfmpegWebmWriters writers;
    WebmEncodingState webm;
    app::GrantedSavePaths granted;
    granted.grant(path);
    auto id = start_webm_session_worker(writers, webm, granted, {path, c.width, c.height, 30, "main"});
    ASSERT_TRUE(id) << id.error();
    for (int i = 0; i < c.frames; ++i) {
      auto appended = append_webm_frame_worker(webm, {*id, "main"}, jpeg_frame(c.width, c.height, i));
      ASSERT_TRUE(appended) << appended.error();
    }
    auto finished = finish_webm_session_worker(webm, {*id, "main"}, c.duration_ms);
    ASSERT_TRUE(finished) << finished.error();

    const auto probe = ffprobe(path);
    ASSERT_EQ(probe["streams"].size(), 1u) << probe.dump();
    EXPECT_EQ(probe["streams"][0]["codec_name"], "vp8");
    EXPECT_EQ(probe["streams"][0]["width"], c.width);
    EXPECT_EQ(probe["streams"][0]["height"], c.height);
    const int file_frames = c.duration_ms ? static_cast<int>((*c.duration_ms * 30 + 500) / 1000) : c.frames;
    EXPECT_EQ(std::stoi(probe["streams"][0]["nb_read_frames"].get<std::string>()), file_frames);
    const double expected_s = c.duration_ms ? *c.duration_ms / 1000.0 : c.frames / 30.0;
    EXPECT_NEAR(number(probe["format"]["duration"]), expected_s, 1e-3) << probe.dump();
  }
}

}  // namespace
}  // namespace girandel::video
