// Frames stored as they are captured and encoded at the finish: the store's bound on memory and its
// temporary file, and real files whose frames FFmpeg decodes and compares one by one.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "platform/ffmpeg/ffmpeg_video.h"
#include "platform/ffmpeg/ffmpeg_webm.h"
#include "video/avi_sessions.h"
#include "video/frame_store.h"
#include "video/test_images.h"
#include "video/webm_sessions.h"

namespace girandel::video {
namespace {

using testing::base64;
using testing::encode_jpeg;
using testing::TempDir;

size_t entries_in(const std::string& folder) {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                           std::filesystem::directory_iterator()));
}

TEST(FrameStore, KeepsFramesWithinItsMemoryBudgetAndTheRestInAFileThatLeavesNoName) {
  TempDir dir;
  const std::string target = dir.path("clip.avi");
  std::ofstream(target).put('x');
  const size_t before = entries_in(std::filesystem::path(target).parent_path());
  std::vector<std::vector<uint8_t>> frames;
  for (int i = 0; i < 40; ++i) frames.emplace_back(1000 + 37 * i, static_cast<uint8_t>(i));
  {
    FrameStore store(target, 10'000);
    for (const auto& frame : frames) ASSERT_TRUE(store.add(frame));
    EXPECT_EQ(store.count(), frames.size());
    EXPECT_LE(store.memory_high_water(), 10'000u);
    EXPECT_GT(store.spilled_bytes(), 0u);
    // The spilled frames live in a file with no name in the target's folder.
    EXPECT_EQ(entries_in(std::filesystem::path(target).parent_path()), before);
    std::vector<uint8_t> back;
    for (size_t i = frames.size(); i-- > 0;) {
      ASSERT_TRUE(store.read(i, back));
      EXPECT_EQ(back, frames[i]) << "frame " << i;
    }
    EXPECT_FALSE(store.read(frames.size(), back));
  }
  EXPECT_EQ(entries_in(std::filesystem::path(target).parent_path()), before);
}

TEST(FrameStore, FileFramesForALengthAndTheCapturedFrameEachShows) {
  struct Case {
    uint64_t ms;
    uint32_t fps;
    uint64_t frames;
  };
  for (const Case& c : {Case{1000, 30, 30}, Case{100, 30, 3}, Case{2510, 30, 75}, Case{1, 30, 1},
                        Case{600'000, 30, 18'000}, Case{1234, 30, 37}, Case{250, 30, 8}}) {
    EXPECT_EQ(frames_for_duration(c.ms, c.fps), c.frames) << c.ms << " ms";
  }
  // The first and the last capture are always shown; halves go to the later capture.
  EXPECT_EQ(captured_frame_for(0, 7, 30), 0u);
  EXPECT_EQ(captured_frame_for(29, 7, 30), 6u);
  EXPECT_EQ(captured_frame_for(1, 3, 5), 1u);  // 0.5
  EXPECT_EQ(captured_frame_for(5, 1, 30), 0u);
  EXPECT_EQ(captured_frame_for(0, 5, 1), 0u);
}

// Capture i of a turning scene: a bright bar that moves four pixels a frame over dark grey.
std::string moving_bar_frame(uint32_t width, uint32_t height, int i) {
  std::vector<uint8_t> rgba(size_t{width} * height * 4, 40);
  const uint32_t left = (static_cast<uint32_t>(i) * 4) % (width - 8);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = left; x < left + 8; ++x)
      for (int k = 0; k < 3; ++k) rgba[(size_t{y} * width + x) * 4 + k] = 230;
  return base64(encode_jpeg(rgba, width, height));
}

// The MD5 of every decoded frame of the file, in order, by FFmpeg.
std::vector<std::string> frame_md5s(const std::string& path) {
  const std::string command = "ffmpeg -v error -i '" + path + "' -f framemd5 - 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::vector<std::string> sums;
  char line[512];
  while (pipe && fgets(line, sizeof line, pipe.get())) {
    std::string text(line);
    if (text.empty() || text[0] == '#') continue;
    const size_t comma = text.rfind(',');
    if (comma != std::string::npos) sums.push_back(text.substr(comma + 1));
  }
  return sums;
}

size_t changes(const std::vector<std::string>& sums) {
  size_t n = 0;
  for (size_t i = 1; i < sums.size(); ++i) n += sums[i] != sums[i - 1];
  return n;
}

struct RecordingCase {
  const char* what;
  int captured;
  uint64_t duration_ms;
  size_t file_frames;
  size_t changes;
};

class StoredFramesFileTest : public ::testing::TestWithParam<RecordingCase> {};

// Microsoft Video 1: every capture in the file when the capture kept its pace, and each shown
// twice when it came at half the rate.
TEST_P(StoredFramesFileTest, EveryCapturedFrameReachesTheAviInOrder) {
  const RecordingCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.path("turning.avi");
  platform::ffmpeg::FfmpegVideoForWindows vfw;
  AviEncodingState avi;
  AviEncoderConfigState config;
  app::GrantedSavePaths granted;
  granted.grant(path);
  auto id = start_avi_session_worker(vfw, avi, config, granted, {path, 160, 96, 30, "msvc", "main"});
  ASSERT_TRUE(id) << id.error();
  for (int i = 0; i < c.captured; ++i)
    ASSERT_TRUE(append_avi_frame_worker(vfw, avi, {*id, "main"}, moving_bar_frame(160, 96, i)));
  auto finished = finish_avi_session_worker(vfw, avi, {*id, "main"}, c.duration_ms);
  ASSERT_TRUE(finished) << finished.error();
  const auto sums = frame_md5s(path);
  EXPECT_EQ(sums.size(), c.file_frames);
  EXPECT_EQ(changes(sums), c.changes);
}

INSTANTIATE_TEST_SUITE_P(
    Msvc, StoredFramesFileTest,
    ::testing::Values(RecordingCase{"full pace", 300, 10'000, 300, 299},
                      RecordingCase{"half pace", 75, 5'000, 150, 74}));

TEST(StoredFramesFile, TheWebmHoldsEveryCapturedFrame) {
  TempDir dir;
  const std::string path = dir.path("turning.webm");
  platform::ffmpeg::FfmpegWebmWriters writers;
  WebmEncodingState webm;
  app::GrantedSavePaths granted;
  granted.grant(path);
  auto id = start_webm_session_worker(writers, webm, granted, {path, 160, 96, 30, "main"});
  ASSERT_TRUE(id) << id.error();
  for (int i = 0; i < 60; ++i)
    ASSERT_TRUE(append_webm_frame_worker(webm, {*id, "main"}, moving_bar_frame(160, 96, i)));
  ASSERT_TRUE(finish_webm_session_worker(webm, {*id, "main"}, 2000));
  const auto sums = frame_md5s(path);
  EXPECT_EQ(sums.size(), 60u);
  EXPECT_EQ(changes(sums), 59u);
}

// "VmHWM:" (the peak) or "VmRSS:" (now) of this process, in KiB.
uint64_t memory_kib(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stoull(line.substr(field.size()));
  return 0;
}

// A minute of 1080p frames as the page sends them (JPEGs of a detailed picture, 320 KB each)
// is taken in bounded memory: the process's peak grows by the store's budget and one frame's
// texts, not by the minute's 560 MB.
TEST(StoredFramesMemory, AMinuteOf1080pFramesStaysWithinTheBudget) {
  TempDir dir;
  const std::string path = dir.path("minute.avi");
  platform::ffmpeg::FfmpegVideoForWindows vfw;
  AviEncodingState avi;
  AviEncoderConfigState config;
  app::GrantedSavePaths granted;
  granted.grant(path);
  std::vector<uint8_t> noise(1920 * 1080 * 4);
  std::mt19937 random(7);
  for (auto& byte : noise) byte = static_cast<uint8_t>(random() & 0x0f);
  const std::string frame = base64(encode_jpeg(noise, 1920, 1080, 90));
  auto id = start_avi_session_worker(vfw, avi, config, granted, {path, 1920, 1080, 30, "msvc", "main"});
  ASSERT_TRUE(id) << id.error();
  const uint64_t before = memory_kib("VmRSS:");
  for (int i = 0; i < 1800; ++i)
    ASSERT_TRUE(append_avi_frame_worker(vfw, avi, {*id, "main"}, frame)) << i;
  const uint64_t grown_mib = (memory_kib("VmHWM:") - before) / 1024;
  const auto store = avi.with_lock([&](AviEncoding& a) {
    const FrameStore& frames = *a.sessions.at(*id)->frames;
    return std::pair{frames.memory_high_water(), frames.spilled_bytes()};
  });
  ASSERT_TRUE(store);
  std::printf("1800 frames of %zu KiB of Base64: peak memory grew by %llu MiB; the store held %zu MiB "
              "in memory at most and %llu MiB in its file\n",
              frame.size() / 1024, static_cast<unsigned long long>(grown_mib), store->first >> 20,
              static_cast<unsigned long long>(store->second >> 20));
  EXPECT_LE(store->first, kFrameStoreMemoryBudget);
  EXPECT_GT(store->second, uint64_t{400} << 20);
  EXPECT_LT(kFrameStoreMemoryBudget, size_t{100} << 20);
#ifndef __SANITIZE_ADDRESS__
  // Under AddressSanitizer freed memory is held back in its quarantine, so the peak is not ours.
  EXPECT_LT(grown_mib, 100u);
#endif
  ASSERT_TRUE(abort_avi_session_worker(vfw, avi, {*id, "main"}));
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace girandel::video
