// The real encoders: files written through FFmpeg and read back by ffprobe.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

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
using testing::read_all;
using testing::TempDir;


// ffprobe's JSON gives durations as quoted text such as "1.500000", so text is parsed and a plain
// JSON number is taken as it is. A missing field is null and throws here, which fails the test
// instead of passing as 0.
double number(const nlohmann::json& value) {
  return value.is_string() ? std::stod(value.get<std::string>()) : value.get<double>();
}

// One recording and what ffprobe must say of it. An empty duration_ms finishes the session without
// a length, so the file is as long as its captures at 30 frames a second. codec is compared with
// ffprobe's codec name, tag with the four-character code stored in the AVI.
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
  // The start is given the set of granted paths, so the path has to be in it before the session is
  // asked for.
  granted.grant(path);

  auto id = start_avi_session_worker(vfw, avi, config, granted,
                                     {path, c.width, c.height, 30, c.encoder, "main"});
  ASSERT_TRUE(id) << id.error();
  // Passing i gives each capture a different gradient, so the encoder is not fed one still
  // picture. The captures must have the session's own size.
  for (int i = 0; i < c.frames; ++i) {
    auto appended = append_avi_frame_worker(vfw, avi, {*id, "main"}, jpeg_frame(c.width, c.height, i));
    ASSERT_TRUE(appended) << appended.error();
  }
  auto finished = finish_avi_session_worker(vfw, avi, {*id, "main"}, c.duration_ms);
  ASSERT_TRUE(finished) << finished.error();

  const auto probe = ffprobe(path);
  // Fatal, because the checks below index the first stream.
  ASSERT_EQ(probe["streams"].size(), 1u) << probe.dump();
  const auto& stream = probe["streams"][0];
  EXPECT_EQ(stream["codec_name"], c.codec);
  EXPECT_EQ(stream["codec_tag_string"], c.tag);
  // Microsoft Video 1 codes whole 4 x 4 blocks: the picture is grown to them.
  const bool blocks = std::string(c.encoder) == "msvc";
  // Rounds up to a multiple of 4: 322 x 181 becomes 324 x 184, while 320 x 240 stays as it is. The
  // x264vfw cases must keep the size they asked for.
  EXPECT_EQ(stream["width"], blocks ? (c.width + 3) / 4 * 4 : c.width);
  EXPECT_EQ(stream["height"], blocks ? (c.height + 3) / 4 * 4 : c.height);
  // With a length, its frames at 30 a second, taken from those captured.
  const int file_frames = c.duration_ms ? static_cast<int>((*c.duration_ms * 30 + 500) / 1000) : c.frames;
  // For 1500 ms, (1500 * 30 + 500) / 1000 is 45 frames made from 30 captures; for 1000 ms it is
  // 30, made from 17 or 29. Without a length the 12 captures are the 12 frames. ffprobe gives this
  // count as text and gets it by reading the stream, so it does not rest on what the header
  // claims.
  EXPECT_EQ(std::stoi(stream["nb_read_frames"].get<std::string>()), file_frames);
  const double expected_s = c.duration_ms ? *c.duration_ms / 1000.0 : c.frames / 30.0;
  // The stream and the container each report a duration, and both must agree with the request to a
  // millisecond. The case without a length expects 12 / 30 = 0.4 s.
  EXPECT_NEAR(number(stream["duration"]), expected_s, 1e-3) << probe.dump();
  EXPECT_NEAR(number(probe["format"]["duration"]), expected_s, 1e-3) << probe.dump();

  // No tool tag of the muxer in the file.
  const std::string bytes = read_all(path);
  // ISFT is the RIFF chunk that names the writing software, and Lavf begins the name libavformat
  // signs with. The search runs over the raw bytes of the whole file, not only its header.
  EXPECT_EQ(bytes.find("ISFT"), std::string::npos);
  EXPECT_EQ(bytes.find("Lavf"), std::string::npos);
}

// The sizes cover both a whole number of blocks and a remainder: 322 x 181 leaves 2 columns and 1
// row over. The x264vfw sizes are all even, as 4:2:0 video needs. The capture counts fall short of
// the requested length in four cases, so frames have to be repeated to fill it.
INSTANTIATE_TEST_SUITE_P(
    BothEncoders, AviFileTest,
    ::testing::Values(AviCase{"msvc", 320, 240, 30, 1500, "msvideo1", "MSVC"},
                      AviCase{"msvc", 322, 181, 17, 1000, "msvideo1", "MSVC"},
                      AviCase{"x264vfw", 320, 240, 30, 1500, "h264", "X264"},
                      AviCase{"x264vfw", 322, 182, 29, 1000, "h264", "X264"},
                      AviCase{"x264vfw", 160, 120, 12, std::nullopt, "h264", "X264"}));

// The first frame of a file as FFmpeg decodes it, RGB by RGB, top row first.
std::string decoded_first_frame(const std::string& path) {
  // The raw output has no header or row padding, so a good decode is exactly width * height * 3
  // bytes. Error text is thrown away; the caller notices a failed decode by the size. The path is
  // put between single quotes for the shell, so it must not contain one.
  const std::string command = "ffmpeg -v error -i '" + path +
                              "' -frames:v 1 -f rawvideo -pix_fmt rgb24 - 2>/dev/null";
  // pclose as the deleter closes the pipe and reaps the child on every way out, also when append
  // throws.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  char buffer[65536];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
  return out;
}

TEST(AviFileTest, AMicrosoftVideo1FileOfAnySizeShowsItsLastColumnsAndRows) {
  // Blue inside, the last column red, the last row green: the player must show them where the
  // picture ends, and nothing black beyond.
  for (const auto& [width, height] :
       {std::pair<uint32_t, uint32_t>{806, 469}, {805, 470}, {322, 181}}) {
    // Each size leaves one or two columns and rows in the last block: 806 x 469 is 201 blocks and
    // 2 columns by 117 blocks and 1 row, and is shown as 808 x 472. The filler therefore shares
    // its blocks with the edge being checked.
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) {
        uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
        const bool right = x == width - 1, bottom = y == height - 1;
        // The right edge is tested first, so the bottom right corner is red and not green.
        p[0] = right ? 230 : bottom ? 30 : 40;
        p[1] = right ? 40 : bottom ? 210 : 70;
        p[2] = right ? 40 : bottom ? 40 : 220;
        p[3] = 255;
      }
    // PNG keeps the one-pixel edges exact; JPEG would smear them into the blue before the encoder
    // saw them.
    const std::string frame = testing::base64(testing::encode_png(rgba, width, height));
    TempDir dir;
    const std::string path = dir.path("edges.avi");
    platform::ffmpeg::FfmpegVideoForWindows vfw;
    AviEncodingState avi;
    AviEncoderConfigState config;
    app::GrantedSavePaths granted;
    granted.grant(path);
    auto id = start_avi_session_worker(vfw, avi, config, granted,
                                       {path, width, height, 30, "msvc", "main"});
    ASSERT_TRUE(id) << id.error();
    // The same picture three times, finished at 100 ms: (100 * 30 + 500) / 1000 is 3, so the file
    // needs as many frames as were captured.
    for (int i = 0; i < 3; ++i)
      ASSERT_TRUE(append_avi_frame_worker(vfw, avi, {*id, "main"}, frame));
    ASSERT_TRUE(finish_avi_session_worker(vfw, avi, {*id, "main"}, 100));

    const auto probe = ffprobe(path);
    // The shown size is read from the file instead of computed, so the scans below reach every
    // column and row a player would display.
    const uint32_t shown_width = probe["streams"][0]["width"];
    const uint32_t shown_height = probe["streams"][0]["height"];
    const std::string pixels = decoded_first_frame(path);
    // at() indexes without a bounds check, so a short or failed decode has to stop the test here.
    ASSERT_EQ(pixels.size(), size_t(shown_width) * shown_height * 3);
    auto at = [&](uint32_t x, uint32_t y) {
      const auto* p = reinterpret_cast<const uint8_t*>(pixels.data()) +
                      (size_t(y) * shown_width + x) * 3;
      return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // Each channel may be off by up to 24, since the codec is lossy. That is far less than the
    // distance between the three colours.
    auto near = [](std::array<int, 3> seen, std::array<int, 3> want) {
      for (int i = 0; i < 3; ++i)
        if (std::abs(seen[i] - want[i]) > 24) return false;
      return true;
    };
    // Microsoft Video 1 mixes the colours of a block, but from these colours it makes no black.
    auto black = [&](uint32_t x, uint32_t y) {
      // The source colours sum to 310 for red, 280 for green and 330 for blue, so a sum under 120
      // cannot be a slightly shifted one of them.
      const auto [r, g, b] = at(x, y);
      return r + g + b < 120;
    };
    int black_pixels = 0;
    // Starts one column inside the picture's last and runs through the filler: for 806 shown as
    // 808 it reads columns 804 to 807. The second scan does the same for rows. The corner is
    // counted twice, which does not matter when the expected count is 0.
    for (uint32_t y = 0; y < shown_height; ++y)
      for (uint32_t x = width - 2; x < shown_width; ++x) black_pixels += black(x, y);
    for (uint32_t y = height - 2; y < shown_height; ++y)
      for (uint32_t x = 0; x < shown_width; ++x) black_pixels += black(x, y);
    const auto edge = at(shown_width - 1, 0);
    EXPECT_EQ(black_pixels, 0) << "the file's last column reads " << edge[0] << "," << edge[1] << ","
                               << edge[2];
    // The repeated edge: the columns past the picture are its last column's red, the rows past it
    // its last row's green.
    EXPECT_TRUE(near(at(shown_width - 1, height / 2), {230, 40, 40}));
    // Both edges are sampled at the middle of their side, away from the corner where red and green
    // meet in one block.
    EXPECT_TRUE(near(at(width / 2, shown_height - 1), {30, 210, 40}));
    // The inside must still be blue, so an edge colour spread over the whole picture would not
    // pass.
    EXPECT_TRUE(near(at(width / 2, height / 2), {40, 70, 220}));
  }
}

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
    // The writers are handed over at the start only; append and finish reach the session through
    // the state, by its id and owner.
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
    // Unlike Microsoft Video 1, the odd size 321 x 181 must come back unchanged.
    EXPECT_EQ(probe["streams"][0]["width"], c.width);
    EXPECT_EQ(probe["streams"][0]["height"], c.height);
    // 1234 ms gives (37020 + 500) / 1000 = 37 frames. They last 37 / 30 = 1.2333 s, which is still
    // within the millisecond allowed around 1.234 s below.
    const int file_frames = c.duration_ms ? static_cast<int>((*c.duration_ms * 30 + 500) / 1000) : c.frames;
    EXPECT_EQ(std::stoi(probe["streams"][0]["nb_read_frames"].get<std::string>()), file_frames);
    const double expected_s = c.duration_ms ? *c.duration_ms / 1000.0 : c.frames / 30.0;
    EXPECT_NEAR(number(probe["format"]["duration"]), expected_s, 1e-3) << probe.dump();
  }
}

// What mkvinfo makes of a file: the elements it lists, one a line.
std::string mkvinfo(const std::string& path) {
  // Error output is merged in, so when mkvinfo fails its message appears in the text the failed
  // check prints. The path must not contain a single quote.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(
      popen(("mkvinfo --all '" + path + "' 2>&1").c_str(), "r"), pclose);
  std::string out;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
  return out;
}

TEST(WebmFileTest, HighQualitySpendsMoreBitsThanStandardAndBothFilesHaveASeekIndex) {
  // The same frames at the same size: only the quality differs.
  std::vector<std::string> frames;
  // Encoded once, outside the loop, so both qualities receive identical bytes. 30 captures match
  // the 1000 ms asked for at the end.
  for (int i = 0; i < 30; ++i) frames.push_back(jpeg_frame(480, 270, i));
  std::map<std::string, size_t> sizes;
  for (const char* quality : {"standard", "high"}) {
    SCOPED_TRACE(quality);
    TempDir dir;
    const std::string path = dir.path("out.webm");
    platform::ffmpeg::FfmpegWebmWriters writers;
    WebmEncodingState webm;
    app::GrantedSavePaths granted;
    granted.grant(path);
    auto id = start_webm_session_worker(writers, webm, granted,
                                        {path, 480, 270, 30, "main", std::string(quality)});
    ASSERT_TRUE(id) << id.error();
    for (const std::string& frame : frames)
      ASSERT_TRUE(append_webm_frame_worker(webm, {*id, "main"}, frame));
    ASSERT_TRUE(finish_webm_session_worker(webm, {*id, "main"}, 1000));
    // Read after the finish, when the file is complete. TempDir deletes it at the end of this
    // round, so only its size is kept.
    sizes[quality] = read_all(path).size();
    // Cues come after the clusters, where mkvinfo looks only when asked for all elements.
    const std::string listed = mkvinfo(path);
    // The pattern begins with a line break and the top-level marker, and the first cue point must
    // follow directly with time zero. It depends on the exact layout of mkvinfo's listing.
    EXPECT_NE(listed.find("\n|+ Cues\n| + Cue point\n|  + Cue time: 00:00:00.000000000"),
              std::string::npos)
        << listed;
  }
  // High must be more than a quarter larger: if standard takes 40000 bytes, high needs over 50000.
  // A margin this wide cannot come from container overhead alone.
  EXPECT_GT(sizes["high"], sizes["standard"] * 5 / 4)
      << "high " << sizes["high"] << " bytes, standard " << sizes["standard"];
}

TEST(WebmFileTest, AQualityOtherThanTheWindowsTwoIsRefused) {
  TempDir dir;
  const std::string path = dir.path("out.webm");
  platform::ffmpeg::FfmpegWebmWriters writers;
  WebmEncodingState webm;
  app::GrantedSavePaths granted;
  // The path is granted and the size and rate are ordinary, so the quality is the only thing left
  // to refuse.
  granted.grant(path);
  auto id = start_webm_session_worker(writers, webm, granted,
                                      {path, 64, 48, 30, "main", std::string("best")});
  // Fatal, because error() may only be read when there is no value.
  ASSERT_FALSE(id);
  EXPECT_EQ(id.error(), "Invalid WebM video quality.");
}

}  // namespace
}  // namespace girandel::video
