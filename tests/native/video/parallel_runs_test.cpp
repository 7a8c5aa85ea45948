// Microsoft Video 1 compressed in runs on several workers at once: the file is the one that the
// compressor writes frame by frame, whatever the number of workers, the picture size or the
// room left for packets that come early, and a failure in any worker stops them all.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>

#include "platform/ffmpeg/fd_output.h"
#include "platform/ffmpeg/ffmpeg_video.h"
#include "platform/ffmpeg/run_writer.h"
#include "video/avi_sessions.h"
#include "video/dib.h"
#include "video/ffprobe.h"
#include "video/msvc_stream.h"
#include "video/test_images.h"

namespace girandel::video {
namespace {

using platform::AviHandle;
using platform::HResult;
using platform::kAviOk;
using testing::ffprobe;
using testing::read_all;
using testing::TempDir;


// Sample `position` of a turning scene: a still, finely patterned background (so blocks are
// skipped, found again and coded in every mode) with a bar that moves, and now and then a
// picture that changes all over (which the compressor makes a key frame of its own).
std::vector<uint8_t> scene_sample(uint32_t width, uint32_t height, int32_t position) {
  const uint64_t stride = dib_row_stride(width);
  std::vector<uint8_t> sample(stride * height, 0);
  std::mt19937 random(position % 17 == 5 ? 1000 + position : 7);
  const uint32_t bar = (static_cast<uint32_t>(position) * 5) % width;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      for (int k = 0; k < 3; ++k) {
        const uint8_t noise = static_cast<uint8_t>(random() % 64);
        const bool on_bar = x >= bar && x < bar + 6;
        sample[y * stride + x * 3 + k] = on_bar ? static_cast<uint8_t>(200 + 20 * k) : static_cast<uint8_t>(((x / 8 + y / 8) % 2) * 90 + noise);
      }
  return sample;
}

// One AVI file of the compressor, written by `write` between its start and its release.
template <typename Write>
std::string write_avi(const std::string& path, uint32_t width, uint32_t height, Write write) {
  platform::ffmpeg::FfmpegVideoForWindows vfw;
  const HResult hr = testing::write_msvc_avi(vfw, path, width, height, write);
  return hr == kAviOk ? read_all(path) : "failed " + std::to_string(hr);
}

// The packets' key-frame flags, in order, as FFmpeg's reader finds them in the file.
std::string key_flags(const std::string& path) {
  const std::string command = "ffprobe -v error -select_streams v:0 -show_entries packet=flags "
                              "-of csv=p=0 '" + path + "' 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string flags;
  char line[64];
  while (pipe && fgets(line, sizeof line, pipe.get())) flags += line[0] == 'K' ? 'K' : '.';
  return flags;
}

TEST(MsvcRuns, AnyNumberOfWorkersWritesTheFileThatFrameByFrameWrites) {
  struct Case {
    uint32_t width, height;
    int32_t frames;
  };
  // Sizes that are no multiples of 4 are grown to them; frame counts around the runs of 30.
  for (const Case& c : {Case{160, 96, 95}, Case{161, 99, 61}, Case{1001, 601, 31}, Case{6, 5, 30},
                        Case{64, 48, 1}, Case{94, 58, 29}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ", " +
                 std::to_string(c.frames) + " frames");
    TempDir dir;
    std::vector<std::vector<uint8_t>> samples;
    for (int32_t p = 0; p < c.frames; ++p) samples.push_back(scene_sample(c.width, c.height, p));
    const std::string one_path = dir.path("one.avi");
    const std::string one = write_avi(one_path, c.width, c.height, [&](auto& vfw, AviHandle s, size_t) {
      for (int32_t p = 0; p < c.frames; ++p) {
        if (HResult hr = vfw.write(s, p, samples[p], platform::kAviKeyFrame); hr != kAviOk)
          return hr;
      }
      return kAviOk;
    });
    ASSERT_EQ(ffprobe(one_path)["streams"][0]["nb_read_frames"], std::to_string(c.frames));
    // Each run of 30 starts on a key frame, and other key frames come only where the picture
    // changed all over.
    const std::string keys = key_flags(one_path);
    ASSERT_EQ(keys.size(), static_cast<size_t>(c.frames));
    for (int32_t p = 0; p < c.frames; p += 30) EXPECT_EQ(keys[p], 'K') << "frame " << p;
    for (unsigned workers : {2u, 3u, 5u}) {
      const std::string many =
          write_avi(dir.path("many.avi"), c.width, c.height, [&](auto& vfw, AviHandle s, size_t size) {
            return vfw.write_frames(s, c.frames, size, workers,
                                    [&](unsigned, int32_t p, std::span<uint8_t> sample) {
                                      std::copy(samples[p].begin(), samples[p].end(), sample.begin());
                                      return true;
                                    });
          });
      EXPECT_TRUE(many == one) << workers << " workers: the files differ (" << many.size()
                               << " and " << one.size() << " bytes)";
    }
  }
}

// Frames 0..frames-1 compressed in runs of 10 straight through the pipeline, with `budget` bytes of
// room for packets that come early: the write's answer, and the file.
struct RunsWritten {
  HResult hr;
  std::string file;
};
RunsWritten write_runs_to(
    const std::string& path, uint32_t width, uint32_t height, int32_t frames, unsigned workers,
    size_t budget, const std::function<bool(unsigned, int32_t, std::vector<uint8_t>&)>& sample_of) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  AVIOContext* output = platform::ffmpeg::open_fd_output(fd);
  platform::ffmpeg::PipelineSetup setup;
  setup.encoder = "msvideo1";
  setup.encoder_format = AV_PIX_FMT_RGB555LE;
  setup.width = setup.declared_width = static_cast<int>(width);
  setup.height = setup.declared_height = static_cast<int>(height);
  setup.muxer = "avi";
  setup.bitexact = true;
  setup.source_format = AV_PIX_FMT_BGR24;
  setup.run_length = 10;
  setup.keyint_min = 10;
  HResult hr = platform::kAviErrInternal;
  {
    auto pipeline = platform::ffmpeg::EncodingPipeline::open(output, setup);
    EXPECT_TRUE(pipeline) << pipeline.error();
    std::vector<std::vector<uint8_t>> own(workers);
    hr = platform::ffmpeg::write_runs(
        **pipeline, frames, workers,
        [&](unsigned w, int32_t p, const uint8_t*& top, int& stride) {
          if (!sample_of(w, p, own[w]))
            return platform::kAviErrFrameSource;
          stride = -static_cast<int>(dib_row_stride(width));
          top = own[w].data() + (height - 1) * dib_row_stride(width);
          return kAviOk;
        },
        budget);
    if (hr == kAviOk)
      EXPECT_TRUE((*pipeline)->finish({}));
  }
  platform::ffmpeg::close_fd_output(&output);
  ::close(fd);
  return {hr, read_all(path)};
}

TEST(MsvcRuns, PacketsThatComeEarlyWaitWithinTheirBudgetEvenWithNoRoomAtAll) {
  TempDir dir;
  const uint32_t width = 64, height = 48;
  const int32_t frames = 130;
  auto write_with_budget = [&](const std::string& name, size_t budget, unsigned workers) {
    const RunsWritten written =
        write_runs_to(dir.path(name), width, height, frames, workers, budget,
                      [&](unsigned, int32_t p, std::vector<uint8_t>& sample) {
                        sample = scene_sample(width, height, p);
                        return true;
                      });
    EXPECT_EQ(written.hr, kAviOk);
    return written.file;
  };
  const std::string one = write_with_budget("one.avi", 0, 1);
  EXPECT_EQ(ffprobe(dir.path("one.avi"))["streams"][0]["nb_read_frames"], std::to_string(frames));
  EXPECT_TRUE(write_with_budget("none.avi", 0, 4) == one);
  EXPECT_TRUE(write_with_budget("small.avi", 3000, 3) == one);
  EXPECT_TRUE(write_with_budget("ample.avi", size_t{1} << 30, 6) == one);
}

TEST(MsvcRuns, AFailingFrameInAnyWorkerStopsEveryWorkerAndIsTheAnswer) {
  const uint32_t width = 32, height = 24;
  const int32_t frames = 200;
  // The first frame, one inside another worker's run, a run's first, and the very last.
  for (int32_t failing : {0, 47, 90, frames - 1}) {
    SCOPED_TRACE("failing at " + std::to_string(failing));
    TempDir dir;
    // Through the compressor as a session uses it: the failure is the answer.
    const std::string answer =
        write_avi(dir.path("f.avi"), width, height, [&](auto& vfw, AviHandle s, size_t size) {
          return vfw.write_frames(
              s, frames, size, 3, [&](unsigned, int32_t p, std::span<uint8_t> sample) {
                if (p == failing)
                  return false;
                std::fill(sample.begin(), sample.end(), static_cast<uint8_t>(p));
                return true;
              });
        });
    EXPECT_EQ(answer, "failed " + std::to_string(platform::kAviErrFrameSource));

    // With no room for early packets no frame after the failed one is ever written, so a worker
    // that took one waits on it until the failure wakes it, and is asked for nothing more. How long
    // the failing worker takes to report its failure (a busy machine may hold it back while the
    // others run on) changes nothing here, unlike a count of the frames asked since the failure.
    std::atomic<int> asked_beyond{0};
    const RunsWritten stopped =
        write_runs_to(dir.path("g.avi"), width, height, frames, 3, 0,
                      [&](unsigned, int32_t p, std::vector<uint8_t>& sample) {
                        if (p == failing)
                          return false;
                        if (p > failing)
                          ++asked_beyond;
                        sample.assign(dib_row_stride(width) * height, static_cast<uint8_t>(p));
                        return true;
                      });
    EXPECT_EQ(stopped.hr, platform::kAviErrFrameSource);
    // Each of the two other workers holds at most the one frame it was asked for.
    EXPECT_LE(asked_beyond.load(), 2);
  }
}

// At the session's finish: any worker's failure fails the finish with the frame's text, and the
// file goes.
class FailingFrameSource : public platform::ffmpeg::FfmpegVideoForWindows {
 public:
  explicit FailingFrameSource(int32_t failing) : failing_(failing) {}
  HResult write_frames(AviHandle stream, int32_t count, size_t sample_size, unsigned workers,
                       const platform::FrameSource& source) override {
    workers_seen = workers;
    return FfmpegVideoForWindows::write_frames(
        stream, count, sample_size, workers, [&](unsigned w, int32_t p, std::span<uint8_t> sample) {
          return p != failing_ && source(w, p, sample);
        });
  }
  unsigned workers_seen = 0;

 private:
  int32_t failing_;
};

TEST(MsvcRuns, AFinishWhoseWorkerFailsDeletesTheFileAndLeavesNoSession) {
  TempDir dir;
  const std::string path = dir.path("clip.avi");
  FailingFrameSource vfw(75);
  AviEncodingState avi;
  AviEncoderConfigState config;
  app::GrantedSavePaths granted;
  granted.grant(path);
  auto id = start_avi_session_worker(vfw, avi, config, granted, {path, 64, 48, 30, "msvc", "main"});
  ASSERT_TRUE(id) << id.error();
  for (int i = 0; i < 100; ++i)
    ASSERT_TRUE(append_avi_frame_worker(vfw, avi, {*id, "main"}, testing::jpeg_frame(64, 48, i)));
  auto finished = finish_avi_session_worker(vfw, avi, {*id, "main"}, 4000);
  ASSERT_FALSE(finished);
  EXPECT_EQ(finished.error(), "Could not write AVI frame (HRESULT 0x80044072)");
  EXPECT_FALSE(std::ifstream(path).good());
  EXPECT_GE(vfw.workers_seen, 1u);
  EXPECT_EQ(finish_avi_session_worker(vfw, avi, {*id, "main"}, 4000).error(), "AVI export session not found.");
}

}  // namespace
}  // namespace girandel::video
