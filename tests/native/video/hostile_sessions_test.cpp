// Video sessions under a hostile page or a hostile file system: targets that are no regular
// file, calls from another window, a frame still being written, a name replaced before the
// fix-up, and a file of millions of tiny chunks.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app_harness.h"
#include "fifo_guard.h"
#include "platform/ffmpeg/ffmpeg_video.h"
#include "platform/ffmpeg/ffmpeg_webm.h"
#include "video/avi_sessions.h"
#include "video/avi_timing.h"
#include "video/test_images.h"
#include "video/webm_sessions.h"

namespace girandel::video {
namespace {

using testing::jpeg_frame;
using testing::read_all;
using testing::TempDir;
using testing::write_all;


struct RealSessions {
  platform::ffmpeg::FfmpegVideoForWindows vfw;
  platform::ffmpeg::FfmpegWebmWriters writers;
  AviEncodingState avi;
  AviEncoderConfigState config;
  WebmEncodingState webm;
  app::GrantedSavePaths granted;

  Result<uint64_t> start_avi(const std::string& path, const std::string& window = "main") {
    granted.grant(path);
    return start_avi_session_worker(vfw, avi, config, granted, {path, 64, 48, 30, "msvc", window});
  }
  Result<uint64_t> start_webm(const std::string& path, const std::string& window = "main") {
    granted.grant(path);
    return start_webm_session_worker(writers, webm, granted, {path, 64, 48, 30, window});
  }
};

TEST(HostileVideoTargets, NoRegularFileNoWriteAndNothingBlocksOrIsWrittenThrough) {
  TempDir dir;
  const std::string other = dir.path("other.avi");
  write_all(other, "another file of the user's");
  const std::string fifo = dir.path("fifo.avi");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string dangling = dir.path("dangling.avi");
  std::filesystem::create_symlink(dir.path("nowhere.avi"), dangling);
  const std::string link = dir.path("link.avi");
  std::filesystem::create_symlink(other, link);
  const std::string folder = dir.path("folder.avi");
  std::filesystem::create_directory(folder);
  const std::string socket_path = dir.path("socket.avi");
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  struct Case {
    std::string path, reason;
  };
  const std::vector<Case> cases{
      {fifo, "Cannot save over a FIFO (named pipe): only a regular file can be replaced"},
      {dangling, "Cannot save through a symbolic link that leads nowhere"},
      {link, "Cannot save over a symbolic link: only a regular file can be replaced"},
      {"/dev/null", "Cannot save over a device: only a regular file can be replaced"},
      {socket_path, "Cannot save over a socket: only a regular file can be replaced"},
      {folder, "Is a directory (os error 21)"},
  };
  // A fault that opened the FIFO for writing would wait for a reader: released, it fails here.
  app::testing::FifoGuard guard({fifo});
  RealSessions s;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto avi = s.start_avi(c.path);
    ASSERT_FALSE(avi);
    EXPECT_EQ(avi.error(), "Could not create AVI file: " + c.reason);
    auto webm = s.start_webm(c.path);
    ASSERT_FALSE(webm);
    EXPECT_EQ(webm.error(), "Could not create WebM file: " + c.reason);
  }
  EXPECT_FALSE(guard.released()) << "a start waited on the FIFO";
  ::close(listener);
  EXPECT_EQ(read_all(other), "another file of the user's");
  EXPECT_FALSE(std::filesystem::exists(dir.path("nowhere.avi")));
  EXPECT_TRUE(std::filesystem::is_symlink(link) && std::filesystem::is_symlink(dangling));
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));

  // A new name and an existing regular file are written.
  write_all(dir.path("old.avi"), std::string(100'000, 'x'));
  for (const std::string& path : {dir.path("new.avi"), dir.path("old.avi")}) {
    SCOPED_TRACE(path);
    auto id = s.start_avi(path);
    ASSERT_TRUE(id) << id.error();
    ASSERT_TRUE(append_avi_frame_worker(s.vfw, s.avi, {*id, "main"}, jpeg_frame(64, 48)));
    ASSERT_TRUE(finish_avi_session_worker(s.vfw, s.avi, {*id, "main"}, 1000));
    EXPECT_EQ(read_all(path).substr(0, 4), "RIFF");
    EXPECT_EQ(read_all(path).find("xxxx"), std::string::npos) << "the old content was cut off";
  }
}

using app::Json;
using app::testing::Harness;

TEST(HostileVideoSessions, AnotherWindowsCallsFindNoSessionAndItsFileStays) {
  Harness h;
  h.fake.shell.add_window("about", {});
  const app::Caller about{"about", "girandel://localhost/index.html"};
  TempDir dir;
  for (const std::string format : {"avi", "webm"}) {
    SCOPED_TRACE(format);
    const std::string path = dir.path("clip." + format);
    const std::string prefix = format == "avi" ? "_avi_encoding_" : "_webm_encoding_";
    const std::string not_found = format == "avi" ? "AVI export session not found." : "WebM export session not found.";
    h.fake.dialogs.save_answers.push_back(path);
    ASSERT_EQ(h.call("pick_binary_file_save_path_dialog", {{"fileName", "clip"}}).value, path);
    Json start{{"outputPath", path}, {"width", 64}, {"height", 48}, {"fps", 30}};
    if (format == "avi") start["encoder"] = "msvc";
    const app::Answer started = h.call("start" + prefix + "session", start);
    ASSERT_TRUE(started.ok) << started.error;
    const Json id = started.value;
    ASSERT_TRUE(std::filesystem::exists(path));

    const Json frame{{"sessionId", id}, {"frameJpegBase64", jpeg_frame(64, 48)}};
    EXPECT_EQ(h.call("append" + prefix + "frame", frame, about).error, not_found);
    EXPECT_EQ(h.call("finish" + prefix + "session", {{"sessionId", id}}, about).error, not_found);
    EXPECT_EQ(h.call("abort" + prefix + "session", {{"sessionId", id}}, about).value, true);
    EXPECT_TRUE(std::filesystem::exists(path)) << "another window's abort deleted the file";

    // The window that started it still has it, whole.
    EXPECT_EQ(h.call("append" + prefix + "frame", frame).value, true);
    EXPECT_EQ(h.call("finish" + prefix + "session", {{"sessionId", id}}).value, true);
    EXPECT_TRUE(std::filesystem::exists(path));
  }
}

TEST(HostileVideoSessions, AFrameBeingWrittenHoldsBackOnlyItsOwnSession) {
  TempDir dir;
  RealSessions s;
  auto slow = s.start_avi(dir.path("slow.avi"));
  auto other = s.start_avi(dir.path("other.avi"));
  auto slow_webm = s.start_webm(dir.path("slow.webm"));
  ASSERT_TRUE(slow && other && slow_webm);
  // As while a frame of `slow` is decoded and written: its own lock is held.
  auto held = s.avi.with_lock([&](AviEncoding& a) { return a.sessions.at(*slow); }).value();
  auto held_webm = s.webm.with_lock([&](WebmEncoding& w) { return w.sessions.at(*slow_webm); }).value();
  std::unique_lock busy(held->work), busy_webm(held_webm->work);

  EXPECT_EQ(append_avi_frame_worker(s.vfw, s.avi, {*slow, "main"}, jpeg_frame(64, 48)).error(),
            std::string(kSessionBusy));
  EXPECT_EQ(append_webm_frame_worker(s.webm, {*slow_webm, "main"}, jpeg_frame(64, 48)).error(),
            std::string(kSessionBusy));
  // The table is free: other sessions write, finish and start.
  EXPECT_TRUE(append_avi_frame_worker(s.vfw, s.avi, {*other, "main"}, jpeg_frame(64, 48)));
  EXPECT_TRUE(finish_avi_session_worker(s.vfw, s.avi, {*other, "main"}, 1000));
  EXPECT_TRUE(s.start_avi(dir.path("third.avi")));
  busy.unlock();
  busy_webm.unlock();
  EXPECT_TRUE(append_avi_frame_worker(s.vfw, s.avi, {*slow, "main"}, jpeg_frame(64, 48)));
  EXPECT_TRUE(append_webm_frame_worker(s.webm, {*slow_webm, "main"}, jpeg_frame(64, 48)));
}

TEST(HostileVideoSessions, TheFixUpAndTheAbortReachOnlyTheFileTheSessionWrote) {
  TempDir dir;
  RealSessions s;
  // Another AVI of the user's, which the name will lead to.
  const std::string other = dir.path("other.avi");
  {
    auto id = s.start_avi(other);
    ASSERT_TRUE(id);
    ASSERT_TRUE(append_avi_frame_worker(s.vfw, s.avi, {*id, "main"}, jpeg_frame(64, 48)));
    ASSERT_TRUE(finish_avi_session_worker(s.vfw, s.avi, {*id, "main"}, std::nullopt));
  }
  const std::string other_bytes = read_all(other);

  const std::string path = dir.path("clip.avi"), kept = dir.path("kept.avi");
  auto id = s.start_avi(path);
  ASSERT_TRUE(id);
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(append_avi_frame_worker(s.vfw, s.avi, {*id, "main"}, jpeg_frame(64, 48, i)));
  // The session's file keeps a second name; its own name now leads to the other AVI.
  ASSERT_EQ(::link(path.c_str(), kept.c_str()), 0);
  std::filesystem::remove(path);
  std::filesystem::create_symlink(other, path);
  ASSERT_TRUE(finish_avi_session_worker(s.vfw, s.avi, {*id, "main"}, 1234));
  EXPECT_EQ(read_all(other), other_bytes) << "the fix-up patched the other file";
  const std::string written = read_all(kept);
  ASSERT_EQ(written.substr(0, 4), "RIFF");
  // The session's own file has the timing of its 37 frames in 1234 ms: 33,351 us per frame.
  EXPECT_NE(written.find("avih" + std::string("\x38\0\0\0", 4) + std::string("\x47\x82\0\0", 4)),
            std::string::npos);

  // An abort after the name was replaced deletes nothing.
  auto aborted = s.start_avi(dir.path("aborted.avi"));
  ASSERT_TRUE(aborted);
  std::filesystem::remove(dir.path("aborted.avi"));
  std::filesystem::create_symlink(other, dir.path("aborted.avi"));
  ASSERT_TRUE(abort_avi_session_worker(s.vfw, s.avi, {*aborted, "main"}));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path("aborted.avi")));
  EXPECT_EQ(read_all(other), other_bytes);
}

// A file that is never written: its chunk headers are made up from the offset asked for. The
// header list comes first, the movie list after it holds `frames` empty chunks (8 bytes each),
// so the walk (the list found last goes first) crosses all of them before the headers.
class TinyChunkFile : public PositionedReader {
 public:
  explicit TinyChunkFile(uint64_t frames) : frames_(frames) {
    auto le = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    const std::string strh = "strh" + le(56) + "vids" + std::string(52, 's');
    const std::string strl = "LIST" + le(4 + static_cast<uint32_t>(strh.size())) + "strl" + strh;
    const std::string avih = "avih" + le(56) + std::string(56, 'a');
    const std::string hdrl = "LIST" + le(static_cast<uint32_t>(4 + avih.size() + strl.size())) + "hdrl" + avih + strl;
    const uint64_t movi_size = 4 + frames * 8;
    head_ = "RIFF" + le(static_cast<uint32_t>(std::min<uint64_t>(4 + hdrl.size() + 8 + movi_size, UINT32_MAX))) +
            "AVI " + hdrl + "LIST" + le(static_cast<uint32_t>(movi_size)) + "movi";
    length_ = head_.size() + frames * 8;
  }
  bool read_at(uint64_t offset, void* out, size_t size) override {
    ++reads;
    auto* dst = static_cast<char*>(out);
    for (size_t i = 0; i < size; ++i, ++offset) {
      if (offset >= length_) return false;
      if (offset < head_.size()) dst[i] = head_[offset];
      else dst[i] = "00dc\0\0\0\0"[(offset - head_.size()) % 8];
    }
    return true;
  }
  uint64_t length() const { return length_; }
  uint64_t reads = 0;

 private:
  uint64_t frames_;
  std::string head_;
  uint64_t length_ = 0;
};

TEST(HostileAviFiles, TheChunkWalkStopsAfterItsBoundAndFindsTheHeadersOfARealLengthFile) {
  // A 300 MB file of 8-byte chunks: the walk gives up within its bound.
  TinyChunkFile huge(300'000'000 / 8);
  const AviHeaderOffsets none = find_avi_timing_headers(huge, huge.length());
  EXPECT_LT(none.main_header, 0);
  EXPECT_LE(huge.reads, kMaxChunksWalked + 16);
  // The longest recording's worth of frames is walked whole.
  TinyChunkFile longest(600 * 120);
  const AviHeaderOffsets found = find_avi_timing_headers(longest, longest.length());
  EXPECT_GT(found.main_header, 0);
  EXPECT_GT(found.video_stream_header, found.main_header);
}

}  // namespace
}  // namespace girandel::video
