// The AVI sessions through the scripted compressor and AVI-file fakes and the dispatcher.

#include <gtest/gtest.h>

#include <filesystem>

#include "app_harness.h"
#include "video/avi_sessions.h"
#include "video/test_images.h"

namespace girandel::video {
namespace {

using app::Answer;
using app::Json;
using app::testing::Harness;
using testing::base64;
using testing::encode_png;
using testing::jpeg_frame;
using testing::test_rgba;
using testing::TempDir;

// One set of the state that the session workers share, over the scripted fake. The folder has to
// be declared before the path, since members are initialized in order and the path is built from
// it.
struct Sessions {
  platform::fake::FakeVideoForWindows vfw;
  AviEncodingState avi;
  AviEncoderConfigState config;
  app::GrantedSavePaths granted;
  TempDir dir;
  std::string path = dir.path("v.avi");

  Sessions() { granted.grant(path); }
  Result<uint64_t> start(AviStartRequest request) {
    return start_avi_session_worker(vfw, avi, config, granted, request);
  }
  // Grants the path again on every call because a start uses the grant up. Tests that check grants
  // call start() instead.
  Result<uint64_t> start_msvc(uint32_t w = 64, uint32_t h = 48) {
    granted.grant(path);
    return start({path, w, h, 30, "msvc", "main"});
  }
};

TEST(AviSessionStart, ChecksRunInOrderAndTheFirstFailureIsTheAnswer) {
  struct Case {
    const char* what;
    AviStartRequest request;
    std::set<std::string> installed;
    std::string expected;
  };
  const std::string granted_path = "GRANTED";
  // Most requests break several rules at once, so the answer shows which check came first:
  // encoder, codec, smallest size, frame rate, even sides, largest size, path. 7680x4320 itself is
  // allowed, as the blank path case shows, and trimming covers the ideographic space U+3000 as
  // well.
  const std::vector<Case> cases{
      {"encoder first", {"", 1, 1, 0, "h264"}, {}, "Invalid AVI video encoder."},
      {"trimmed, any case; codec next", {"", 1, 1, 0, " X264VFW "}, {"MSVC"},
       "x264vfw was not found. Install x264vfw or choose Microsoft Video 1 (MSVC)."},
      {"msvc missing", {"", 1, 1, 0, "msvc"}, {"X264"},
       "Microsoft Video 1 (MSVC) codec was not found in this Windows installation."},
      {"size before fps", {"", 1, 600, 0, "msvc"}, {"MSVC"}, "AVI dimensions are too small."},
      {"fps zero", {"", 1000, 600, 0, "x264vfw"}, {"X264"}, "AVI FPS must be between 1 and 120."},
      {"fps 121 before even", {"", 1001, 600, 121, "x264vfw"}, {"X264"},
       "AVI FPS must be between 1 and 120."},
      {"x264 odd", {"", 1001, 600, 30, "x264vfw"}, {"X264"}, "x264vfw requires even width and height."},
      {"bounded before the path", {"", 40000, 30000, 30, "msvc"}, {"MSVC"},
       "AVI frame size 40000x30000 is too large; the largest is 7680x4320."},
      {"one over the height", {"  ", 7680, 4321, 30, "msvc"}, {"MSVC"},
       "AVI frame size 7680x4321 is too large; the largest is 7680x4320."},
      {"blank path", {" \t\u3000", 7680, 4320, 30, "msvc"}, {"MSVC"}, "Invalid output path."},
      {"path from no dialog", {"/tmp/elsewhere.avi", 64, 48, 30, "msvc"}, {"MSVC"},
       std::string(kPathNotGranted)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sessions s;
    s.vfw.installed = c.installed;
    auto id = s.start(c.request);
    ASSERT_FALSE(id);
    EXPECT_EQ(id.error(), c.expected);
    // Every check comes before the first call into the file library, so a refused request has
    // nothing to clean up.
    EXPECT_TRUE(s.vfw.calls.empty()) << "nothing was opened or created";
  }
}

TEST(AviSessionStart, FailuresOfTheFileLibraryReleaseWhatWasMadeAndDeleteTheFile) {
  struct Case {
    const char* call;
    std::string expected;
    std::vector<std::string> tail;
  };
  // Each tail undoes only what had been made, newest first. The fake numbers its handles in order:
  // file 1, stream 2, compressed stream 3. When set_format fails all three exist and are released
  // as 3, 2, 1; when open_file fails there is only the library to close.
  const std::vector<Case> cases{
      {"open_file", "Could not create AVI file (HRESULT 0x8004406F)", {"file_exit"}},
      {"create_stream", "Could not create AVI video stream (HRESULT 0x8004406F)",
       {"release_file 1", "file_exit"}},
      {"make_compressed_stream",
       "Could not open selected AVI codec. Check if the codec is installed (HRESULT 0x8004406F)",
       {"release_stream 2", "release_file 1", "file_exit"}},
      {"set_format", "Could not configure AVI stream format (HRESULT 0x8004406F)",
       {"release_stream 3", "release_stream 2", "release_file 1", "file_exit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    Sessions s;
    // Failures are scripted under the name of the call that should fail, here with the same code
    // for each.
    s.vfw.failures[c.call] = platform::kAviErrFileOpen;
    auto id = s.start_msvc();
    ASSERT_FALSE(id);
    EXPECT_EQ(id.error(), c.expected);
    // Guards the iterator arithmetic below, which would step before the start of a shorter list.
    ASSERT_GE(s.vfw.calls.size(), c.tail.size());
    EXPECT_EQ(std::vector<std::string>(s.vfw.calls.end() - c.tail.size(), s.vfw.calls.end()), c.tail);
    EXPECT_FALSE(std::filesystem::exists(s.path));
    // A failed start must not leave an entry in the table, where its released handles could be
    // used again.
    EXPECT_TRUE(s.avi.with_lock([](AviEncoding& a) { return a.sessions.empty(); }).value());
  }
}

TEST(AviSessionStart, PassesTheFormatStreamAndCompressOptionsAndNeverCreatesFolders) {
  Sessions s;
  // The space and the newline around the path and the upper-case encoder name test that both are
  // normalized before use.
  auto id = s.start({" " + s.path + "\n", 1001, 600, 25, "MSVC", "main"});
  ASSERT_TRUE(id) << id.error();
  EXPECT_EQ(*id, 1u);
  EXPECT_EQ(s.vfw.calls, (std::vector<std::string>{"file_init", "open_file",
                                                    "create_stream", "make_compressed_stream",
                                                    "set_format 0"}));
  EXPECT_EQ(s.vfw.format.width, 1001);
  EXPECT_EQ(s.vfw.format.height, 600);
  EXPECT_EQ(s.vfw.format.bit_count, 24);
  // Rows are padded to a multiple of 4 bytes: 1001 × 3 = 3003 becomes 3004. The suggested buffer
  // size further down is counted without the padding.
  EXPECT_EQ(s.vfw.format.size_image, 3004u * 600);
  EXPECT_EQ(s.vfw.stream_info.rate, 25u);
  EXPECT_EQ(s.vfw.stream_info.scale, 1u);
  EXPECT_EQ(s.vfw.stream_info.suggested_buffer_size, 3u * 1001 * 600);
  EXPECT_EQ(s.vfw.stream_info.frame_right, 1001);
  EXPECT_EQ(s.vfw.compress_options.fcc_handler, "MSVC");
  EXPECT_EQ(s.vfw.compress_options.quality, 6500u);
  EXPECT_TRUE(s.vfw.compress_options.params.empty());

  // A granted path in a folder that does not exist: the folder is not made.
  const std::string nested = s.dir.path("no/such/folder/v.avi");
  // Granted on purpose, so that the refusal comes from creating the file and not from the grant
  // check.
  s.granted.grant(nested);
  auto refused = s.start({nested, 64, 48, 30, "x264vfw", "main"});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Could not create AVI file: No such file or directory (os error 2)");
  EXPECT_FALSE(std::filesystem::exists(s.dir.path("no")));
}

TEST(AviSessionStart, AGrantServesOneSession) {
  Sessions s;
  ASSERT_TRUE(s.start({s.path, 64, 48, 30, "msvc", "main"}));
  // The same request again. The first start used the grant up, so the path is refused although it
  // came from a grant before.
  auto again = s.start({s.path, 64, 48, 30, "msvc", "main"});
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), std::string(kPathNotGranted));
}

// PNG keeps pixel values exactly, which the tests comparing stored bytes depend on; JPEG would
// shift them.
std::string png_frame(uint32_t w, uint32_t h) { return base64(encode_png(test_rgba(w, h), w, h)); }

TEST(AviSessionAppend, EveryKindOfBadFrameHasItsAnswerAndLeavesTheSessionUsable) {
  Sessions s;
  auto id = s.start_msvc(64, 48);
  ASSERT_TRUE(id);
  // A GIF header declaring the session's own 64x48, so the size cannot be the reason for the
  // refusal.
  const std::string gif = base64(std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a', 64, 0, 48, 0, 0, 0, 0});
  // A PNG header that claims a huge picture: refused on its size before anything is decoded.
  std::vector<uint8_t> huge = encode_png(test_rgba(4, 4), 4, 4);
  // Bytes 16 to 23 of a PNG hold width and height, high byte first: 0xEA60 = 234 × 256 + 96 =
  // 60000.
  huge[16] = 0, huge[17] = 0, huge[18] = 0xEA, huge[19] = 0x60;  // width 60000
  huge[20] = 0, huge[21] = 0, huge[22] = 0xEA, huge[23] = 0x60;
  struct Case {
    const char* what;
    std::string frame;
    std::string expected;
  };
  // Decoding is strict. "QUI" lacks its final padding sign, and "QUJ=" sets bits that the padding
  // says are unused, where the canonical form is "QUI=". A text of white space alone is reported
  // as empty, not as undecodable.
  const std::vector<Case> cases{
      {"not base64", "not base64!", "Could not decode captured frame."},
      {"missing padding", "QUI", "Could not decode captured frame."},
      {"non-canonical padding", "QUJ=", "Could not decode captured frame."},
      {"data url prefix", "data:image/jpeg;base64," + jpeg_frame(64, 48), "Could not decode captured frame."},
      {"empty", "  ", "Captured frame is empty."},
      {"not an image", base64({'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}),
       "Could not decode captured JPEG frame."},
      {"gif", gif, "Could not decode captured JPEG frame."},
      {"wrong size", jpeg_frame(32, 16), "Captured frame size 32x16 does not match AVI session size 64x48."},
      {"huge declared size", base64(huge),
       "Captured frame size 60000x60000 does not match AVI session size 64x48."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Status status = append_avi_frame_worker(s.vfw, s.avi, {*id, "main"}, c.frame);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error(), c.expected);
  }
  // None of the refused frames was written, and the session still takes the good ones that follow.
  EXPECT_EQ(s.vfw.samples_written, 0);
  // JPEG and PNG, white space around the text allowed.
  EXPECT_TRUE(append_avi_frame_worker(s.vfw, s.avi, {*id, "main"}, "\n " + jpeg_frame(64, 48) + " \r\n"));
  EXPECT_TRUE(append_avi_frame_worker(s.vfw, s.avi, {*id, "main"}, png_frame(64, 48)));
  // Stored, not yet written: the finish writes them.
  EXPECT_EQ(s.vfw.samples_written, 0);
  // One past the only id given out, so no session can match.
  const Status unknown = append_avi_frame_worker(s.vfw, s.avi, {*id + 1, "main"}, png_frame(64, 48));
  EXPECT_EQ(unknown.error(), "AVI export session not found.");
}

TEST(AviSessionAppend, TheFrameReachesTheCodecBottomUpInBlueGreenRedWithPaddedRows) {
  Sessions s;
  auto id = s.start_msvc(5, 3);  // stride 16: 15 bytes of pixels, one of padding
  ASSERT_TRUE(id);
  ASSERT_TRUE(append_avi_frame_worker(s.vfw, s.avi, {*id, "main"}, png_frame(5, 3)));
  // Frames are only stored by the append; without the finish the fake would have no sample to look
  // at. No length is given, so the timing step is left out.
  ASSERT_TRUE(finish_avi_session_worker(s.vfw, s.avi, {*id, "main"}, std::nullopt));
  const auto& sample = s.vfw.last_sample;
  // Three rows of 16 bytes each.
  ASSERT_EQ(sample.size(), 16u * 3);
  // The picture's red top-left pixel starts the last stored row.
  EXPECT_EQ(std::vector<uint8_t>(sample.begin() + 32, sample.begin() + 35), (std::vector<uint8_t>{0, 0, 255}));
  const auto rgba = test_rgba(5, 3);
  // The bottom row's last pixel (x 4, y 2) is stored first, without alpha, then one zero.
  const uint8_t* p = &rgba[(2 * 5 + 4) * 4];
  // Pixel 4 starts at byte 4 × 3 = 12 and fills three bytes; byte 15 is the padding.
  EXPECT_EQ(std::vector<uint8_t>(sample.begin() + 12, sample.begin() + 16),
            (std::vector<uint8_t>{p[2], p[1], p[0], 0}));
}

TEST(AviSessionFinish, AFailedWriteAnswersTheHresultAndTheFileGoes) {
  Sessions s;
  auto id = s.start_msvc();
  ASSERT_TRUE(id);
  ASSERT_TRUE(append_avi_frame_worker(s.vfw, s.avi, {*id, "main"}, jpeg_frame(64, 48)));
  // Set after the append, because samples are written during the finish.
  s.vfw.failures["write"] = platform::kAviErrFileWrite;
  EXPECT_EQ(finish_avi_session_worker(s.vfw, s.avi, {*id, "main"}, 1000).error(),
            "Could not write AVI frame (HRESULT 0x8004406E)");
  EXPECT_FALSE(std::filesystem::exists(s.path));
  // The library is closed even after a failed write, and this is the last thing that happens to
  // it.
  EXPECT_EQ(s.vfw.calls.back(), "file_exit");
  // The page's abort afterwards finds nothing left to do.
  EXPECT_TRUE(abort_avi_session_worker(s.vfw, s.avi, {*id, "main"}));
}

TEST(AviSessionFinish, TheFileHoldsTheFramesOfItsLengthChosenEvenlyFromThoseCaptured) {
  struct Case {
    const char* what;
    int captured;
    std::optional<uint64_t> duration_ms;
    std::vector<int> shown;  // the captured frame each file frame shows
  };
  // Sessions here run at 30 frames a second, so the length fixes the number of file frames: 200 ms
  // gives 6, 250 ms gives 7.5 and so 8, 167 ms gives 5.01 and so 5. Captures are repeated or
  // skipped to fill exactly that many, and in each case the first capture opens the file and the
  // last one closes it.
  const std::vector<Case> cases{
      {"one capture fills the file", 1, 200, {0, 0, 0, 0, 0, 0}},
      {"half the rate: each shown about twice", 4, 250, {0, 0, 1, 1, 2, 2, 3, 3}},
      {"twice the rate: every other one", 9, 167, {0, 2, 4, 6, 8}},
      {"as many as the file holds: each once", 3, 100, {0, 1, 2}},
      {"no length: every capture once", 4, std::nullopt, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sessions s;
    auto id = s.start_msvc(5, 3);
    ASSERT_TRUE(id);
    // Capture i is a picture of one grey, 10 × (i + 1).
    for (int i = 0; i < c.captured; ++i) {
      // Every byte of the picture has the same value, so channel order and row order cannot
      // matter. Nine captures reach 90, well inside a byte.
      const std::vector<uint8_t> grey(5 * 3 * 4, static_cast<uint8_t>(10 * (i + 1)));
      ASSERT_TRUE(append_avi_frame_worker(s.vfw, s.avi, {*id, "main"}, base64(encode_png(grey, 5, 3))));
    }
    (void)finish_avi_session_worker(s.vfw, s.avi, {*id, "main"}, c.duration_ms);
    // The finish result is ignored above because the fake leaves an empty file, which the timing
    // step refuses when a length is given. The samples were handed over before that.
    std::vector<int> shown;
    // Turns the grey value back into its capture number: 30 / 10 - 1 = 2.
    for (uint8_t first : s.vfw.sample_first_bytes) shown.push_back(first / 10 - 1);
    EXPECT_EQ(shown, c.shown);
  }
}

TEST(AviSessionFinish, ClosesTheWriterBeforeTheFileIsTouchedAndAnswersEachCase) {
  Sessions s;
  auto empty = s.start_msvc();
  ASSERT_TRUE(empty);
  EXPECT_EQ(finish_avi_session_worker(s.vfw, s.avi, {*empty, "main"}, 1000).error(),
            "No frames were captured for AVI export.");
  EXPECT_FALSE(std::filesystem::exists(s.path));
  // The writer is taken apart newest first, also when there was no frame to write.
  EXPECT_EQ(std::vector<std::string>(s.vfw.calls.end() - 4, s.vfw.calls.end()),
            (std::vector<std::string>{"release_stream 3", "release_stream 2", "release_file 1",
                                      "file_exit"}));
  // The failed finish has already removed the session, so the same id is now unknown.
  EXPECT_EQ(finish_avi_session_worker(s.vfw, s.avi, {*empty, "main"}, 1000).error(),
            "AVI export session not found.");

  // Uses the same path again, which works because the earlier file was deleted and the helper
  // grants the path anew.
  auto id = s.start_msvc();
  ASSERT_TRUE(id);
  ASSERT_TRUE(append_avi_frame_worker(s.vfw, s.avi, {*id, "main"}, jpeg_frame(64, 48)));
  // The fake writes an empty file, so a duration makes the fix-up refuse it, and it stays.
  EXPECT_EQ(finish_avi_session_worker(s.vfw, s.avi, {*id, "main"}, 1000).error(),
            "Could not update AVI timing metadata.");
  // Unlike a failed write, a failed timing update keeps the file, since its frames are already
  // complete.
  EXPECT_TRUE(std::filesystem::exists(s.path));

  auto plain = s.start_msvc();
  ASSERT_TRUE(plain);
  ASSERT_TRUE(append_avi_frame_worker(s.vfw, s.avi, {*plain, "main"}, jpeg_frame(64, 48)));
  EXPECT_TRUE(finish_avi_session_worker(s.vfw, s.avi, {*plain, "main"}, std::nullopt));
}

TEST(AviSessionAbort, AlwaysAnswersTrueDeletesTheFileAndIdsAreNeverGivenTwice) {
  Sessions s;
  // No session was ever started here; an unknown id still counts as a successful abort.
  EXPECT_TRUE(abort_avi_session_worker(s.vfw, s.avi, {42, "main"}));
  auto first = s.start_msvc();
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, 1u);
  EXPECT_TRUE(std::filesystem::exists(s.path));
  EXPECT_TRUE(abort_avi_session_worker(s.vfw, s.avi, {*first, "main"}));
  EXPECT_FALSE(std::filesystem::exists(s.path));
  EXPECT_TRUE(abort_avi_session_worker(s.vfw, s.avi, {*first, "main"}));
  EXPECT_EQ(append_avi_frame_worker(s.vfw, s.avi, {*first, "main"}, jpeg_frame(64, 48)).error(),
            "AVI export session not found.");
  // A failed start takes no id.
  s.vfw.failures["set_format"] = platform::kAviErrBadFormat;
  // Fails late, after the file and both streams were made, and still must not use up a number.
  ASSERT_FALSE(s.start_msvc());
  s.vfw.failures.clear();
  auto second = s.start_msvc();
  ASSERT_TRUE(second);
  // The next number after the aborted session's 1: neither reused nor skipped because of the
  // failed start.
  EXPECT_EQ(*second, 2u);
  ASSERT_TRUE(append_avi_frame_worker(s.vfw, s.avi, {*second, "main"}, jpeg_frame(64, 48)));
  ASSERT_TRUE(finish_avi_session_worker(s.vfw, s.avi, {*second, "main"}, std::nullopt));
  auto third = s.start_msvc();
  ASSERT_TRUE(third);
  // A finished session's number is not given out again either.
  EXPECT_EQ(*third, 3u);
}

TEST(AviSessionLocks, APoisonedSessionTableAnswersEachCommandsOwnSentence) {
  Sessions s;
  auto id = s.start_msvc();
  ASSERT_TRUE(id);
  // Poisoned while a session exists, so each answer comes from the lock and not from a missing
  // session.
  app::testing::poison(s.avi);
  EXPECT_EQ(append_avi_frame_worker(s.vfw, s.avi, {*id, "main"}, jpeg_frame(64, 48)).error(),
            "Could not append AVI frame.");
  EXPECT_EQ(finish_avi_session_worker(s.vfw, s.avi, {*id, "main"}, 5).error(),
            "Could not finish AVI export session.");
  EXPECT_EQ(abort_avi_session_worker(s.vfw, s.avi, {*id, "main"}).error(),
            "Could not abort AVI export session.");
  // A new path, because the first session's file still exists at the old one and would hide
  // whether this start left a file behind.
  const std::string other = s.dir.path("w.avi");
  s.granted.grant(other);
  EXPECT_EQ(s.start({other, 64, 48, 30, "msvc", "main"}).error(), "Could not start AVI export session.");
  EXPECT_FALSE(std::filesystem::exists(other));

  // The settings have a lock of their own. A second set is needed because the first one's session
  // table stays poisoned and would fail the start as well.
  Sessions t;
  app::testing::poison(t.config);
  EXPECT_EQ(t.start_msvc().error(), "Could not access saved AVI codec settings.");
  EXPECT_FALSE(std::filesystem::exists(t.path));
}

TEST(AviCommands, TheDispatcherRunsTheSessionOnPathsFromThisRunsSaveDialog) {
  Harness h;
  TempDir dir;
  const std::string path = dir.path("clip.avi");
  Json start{{"outputPath", path}, {"width", 64}, {"height", 48}, {"fps", 30}, {"encoder", "msvc"}};
  // The path is well formed but did not come from a dialog in this run, so it is refused.
  Answer refused = h.call("start_avi_encoding_session", start);
  EXPECT_EQ(refused.error, std::string(kPathNotGranted));

  // Queues the answer the fake dialog will give. Choosing the path through the dialog command is
  // what grants it, so the identical start request succeeds afterwards.
  h.fake.dialogs.save_answers.push_back(path);
  ASSERT_EQ(h.call("pick_binary_file_save_path_dialog",
                   {{"fileName", "clip.avi"}, {"filterName", "AVI"}, {"filterExtensions", {"avi"}}})
                .value,
            path);
  Answer started = h.call("start_avi_encoding_session", start);
  ASSERT_TRUE(started.ok) << started.error;
  EXPECT_EQ(started.value, 1);
  Answer appended = h.call("append_avi_encoding_frame",
                           {{"sessionId", 1}, {"frameJpegBase64", jpeg_frame(64, 48)}});
  EXPECT_TRUE(appended.ok) << appended.error;
  EXPECT_EQ(appended.value, true);
  // A null length takes the path without the timing step, which the fake's empty file would not
  // pass.
  Answer finished = h.call("finish_avi_encoding_session", {{"sessionId", 1}, {"playbackDurationMs", nullptr}});
  EXPECT_EQ(finished.value, true) << finished.error;
  // The session is already finished; aborting it still answers true, so a page may send the abort
  // in any case.
  EXPECT_EQ(h.call("abort_avi_encoding_session", {{"sessionId", 1}}).value, true);

  Answer bad = h.call("start_avi_encoding_session",
                      {{"outputPath", path}, {"width", -5}, {"height", 48}, {"fps", 30}, {"encoder", "msvc"}});
  // Only the start of the message is compared, so the JSON library's own explanation may vary.
  EXPECT_EQ(bad.error.rfind("invalid args `width` for command `start_avi_encoding_session`: ", 0), 0u)
      << bad.error;
  h.fake.video_pool.refuse = true;
  // An unknown id would normally answer true, so this error can come only from the pool refusing
  // the task.
  EXPECT_EQ(h.call("abort_avi_encoding_session", {{"sessionId", 9}}).error,
            "Could not abort AVI export worker: worker pool is shutting down");
}

}  // namespace
}  // namespace girandel::video
