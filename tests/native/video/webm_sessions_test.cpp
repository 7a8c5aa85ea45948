// The desktop program's WebM sessions through the fake writer and the dispatcher.

#include <gtest/gtest.h>

#include <filesystem>

#include "app_harness.h"
#include "video/avi_sessions.h"
#include "video/test_images.h"

namespace girandel::video {
namespace {

using app::Json;
using app::testing::Harness;
using testing::jpeg_frame;

// The defaults are all valid, so a case spells out only what it wants refused.
Json start_args(const std::string& path, int w = 64, int h = 48, int fps = 30) {
  return {{"outputPath", path}, {"width", w}, {"height", h}, {"fps", fps}};
}

TEST(WebmSessions, StartChecksInOrderLikeTheAviOnes) {
  struct Case {
    Json args;
    std::string expected;
  };
  Harness h;
  // Several cases break more than one rule, and the message shows which check comes first. The
  // first has a bad width, rate and path but reports the dimensions; the next two have an empty
  // path but report the rate and the size. The path comes last: blank text is invalid, and a
  // usable path must also have been granted.
  const std::vector<Case> cases{
      {start_args("", 1, 48, 0), "WebM dimensions are too small."},
      {start_args("", 64, 48, 121), "WebM FPS must be between 1 and 120."},
      {start_args("", 7681, 48, 30), "WebM frame size 7681x48 is too large; the largest is 7680x4320."},
      {start_args(" \n"), "Invalid output path."},
      {start_args("/tmp/not-chosen.webm"), std::string(kPathNotGranted)},
  };
  for (const Case& c : cases) EXPECT_EQ(h.call("start_webm_encoding_session", c.args).error, c.expected);
  // None of the refused calls got as far as creating a writer.
  EXPECT_TRUE(h.fake.webm.records.empty());
  h.states.granted_save_paths.grant("/tmp/x.webm");
  // With valid arguments and a granted path the call reaches the writer, whose own error text must
  // come back unchanged.
  h.fake.webm.failure = "Could not start WebM encoder: boom";
  EXPECT_EQ(h.call("start_webm_encoding_session", start_args("/tmp/x.webm")).error,
            "Could not start WebM encoder: boom");
}

TEST(WebmSessions, FramesGoToTheWriterAndFinishSetsTheDuration) {
  Harness h;
  testing::TempDir dir;
  const std::string path = dir.path("clip.webm");
  // Nothing is granted by hand here: choosing the path in the save dialog is what lets the start
  // below succeed.
  h.fake.dialogs.save_answers.push_back(path);
  ASSERT_EQ(h.call("pick_binary_file_save_path_dialog", {{"fileName", "clip.webm"}}).value, path);
  auto started = h.call("start_webm_encoding_session", start_args(path));
  ASSERT_TRUE(started.ok) << started.error;
  const Json id = started.value;
  // A frame that cannot be decoded or has the wrong size is refused without ending the session:
  // the good frame after them is still accepted.
  EXPECT_EQ(h.call("append_webm_encoding_frame", {{"sessionId", id}, {"frameJpegBase64", "%%"}}).error,
            "Could not decode captured frame.");
  EXPECT_EQ(h.call("append_webm_encoding_frame", {{"sessionId", id}, {"frameJpegBase64", jpeg_frame(32, 48)}})
                .error,
            "Captured frame size 32x48 does not match WebM session size 64x48.");
  EXPECT_EQ(h.call("append_webm_encoding_frame", {{"sessionId", id}, {"frameJpegBase64", jpeg_frame(64, 48)}})
                .value,
            true);
  EXPECT_EQ(h.call("finish_webm_encoding_session", {{"sessionId", id}, {"playbackDurationMs", 1500}}).value, true);
  const auto& record = *h.fake.webm.records.at(0);
  // The one capture fills the 1.5 s at 30 frames a second.
  EXPECT_EQ(record.frames, 45);
  // The writer receives decoded RGBA, four bytes a pixel, not the JPEG that was sent.
  EXPECT_EQ(record.last_frame.size(), 64u * 48 * 4);
  EXPECT_TRUE(record.finished);
  EXPECT_EQ(record.duration_ms, 1500u);
  EXPECT_TRUE(std::filesystem::exists(path));
  // Finishing removes the session, so its id is unknown afterwards.
  EXPECT_EQ(h.call("finish_webm_encoding_session", {{"sessionId", id}}).error, "WebM export session not found.");
}

TEST(WebmSessions, AbortAndAnEmptyFinishDeleteTheFileAndIdsKeepGrowing) {
  Harness h;
  testing::TempDir dir;
  const std::string path = dir.path("clip.webm");
  auto start = [&] {
    // Granted before each start, so the test does not depend on whether a grant outlasts a
    // session.
    h.states.granted_save_paths.grant(path);
    return h.call("start_webm_encoding_session", start_args(path)).value;
  };
  EXPECT_EQ(start(), 1);
  // Finishing without a frame is an error, yet it still ends the session and removes the file.
  EXPECT_EQ(h.call("finish_webm_encoding_session", {{"sessionId", 1}}).error,
            "No frames were captured for WebM export.");
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(start(), 2);
  // The file exists as soon as the session starts, so its absence after the abort means it was
  // deleted.
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(h.call("abort_webm_encoding_session", {{"sessionId", 2}}).value, true);
  EXPECT_FALSE(std::filesystem::exists(path));
  // Index 1 is the second session's writer; the abort must also have destroyed it.
  EXPECT_TRUE(h.fake.webm.records.at(1)->destroyed);
  // Aborting succeeds for a session already gone and for an id never given out, so a caller may
  // repeat it freely.
  EXPECT_EQ(h.call("abort_webm_encoding_session", {{"sessionId", 2}}).value, true);
  EXPECT_EQ(h.call("abort_webm_encoding_session", {{"sessionId", 77}}).value, true);
  // Ids of ended sessions are not handed out again.
  EXPECT_EQ(start(), 3);
}

}  // namespace
}  // namespace girandel::video
