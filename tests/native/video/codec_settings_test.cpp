// The codec list, the settings dialogs and the settings a session start takes from them.

#include <gtest/gtest.h>

#include "app_harness.h"
#include "platform/ffmpeg/ffmpeg_video.h"
#include "video/avi_sessions.h"
#include "video/codec_settings.h"
#include "video/test_images.h"

namespace girandel::video {
namespace {

using app::Json;
using app::testing::Harness;
using testing::bytes;


// With nothing installed the answer still holds the Microsoft entry, but with only X264 installed
// that entry is absent. It is thus a fallback for an empty list, not a fixed member.
TEST(CodecList, ListsWhatIsInstalledMicrosoftVideoFirstAndNeverNothing) {
  struct Case {
    std::set<std::string> installed;
    Json expected;
  };
  const Json msvc{{"id", "msvc"}, {"label", "Microsoft Video 1 - Low Resolution (MSVC)"}};
  const Json x264{{"id", "x264vfw"}, {"label", "x264vfw - H.264/MPEG-4 AVC codec (x264)"}};
  for (const Case& c : {Case{{}, Json::array({msvc})}, Case{{"X264"}, Json::array({x264})},
                        Case{{"X264", "MSVC"}, Json::array({msvc, x264})}}) {
    Harness h;
    h.fake.vfw.installed = c.installed;
    const auto answer = h.call("get_installed_video_avi_encoders");
    // The position is 1 in the check that follows because the dumped text opens with the array
    // bracket, directly followed by the first object and its id key.
    EXPECT_EQ(answer.value, c.expected);
    // Key order is part of the answer.
    EXPECT_EQ(answer.value.dump().find("{\"id\""), 1u);
  }
}

// Asks the real FFmpeg library, so the result depends on the machine: both encoders must be
// available there for the test to pass.
TEST(CodecList, OnThisMachineAnEncoderIsInstalledWhenFfmpegOffersIt) {
  platform::ffmpeg::FfmpegVideoForWindows vfw;
  EXPECT_TRUE(vfw.is_codec_installed("MSVC"));
  EXPECT_TRUE(vfw.is_codec_installed("X264"));
  EXPECT_FALSE(vfw.is_codec_installed("DIVX"));
}

// Each setup breaks a single step on the way to a saved state, from the encoder name to reading
// the state back, and the text shows which step gave up. The names also show that case and
// surrounding spaces are ignored: \" msvc \" gets as far as the dialog query.
TEST(CodecSettings, ConfigureChecksInOrderAndClosesWhatItOpened) {
  struct Case {
    const char* what;
    std::string encoder;
    std::function<void(platform::fake::FakeVideoForWindows&)> setup;
    std::string expected;
  };
  const std::vector<Case> cases{
      {"unknown", "avi", [](auto&) {}, "Invalid AVI video encoder."},
      {"not installed", "x264vfw", [](auto& v) { v.installed = {"MSVC"}; },
       "x264vfw was not found. Install x264vfw or choose Microsoft Video 1 (MSVC)."},
      {"cannot open", "MSVC", [](auto& v) { v.unopenable = {"MSVC"}; },
       "Could not open Microsoft Video 1 (MSVC) codec."},
      {"no dialog", " msvc ", [](auto& v) { v.compressors["MSVC"].configure_query_answer = 1; },
       "Microsoft Video 1 (MSVC) does not expose a configuration dialog."},
      {"state refused", "x264vfw",
       [](auto& v) { v.compressors["X264"].set_state_answer = -1; },
       "Could not apply saved x264vfw settings."},
      {"dialog fails", "x264vfw", [](auto& v) { v.compressors["X264"].configure_answer = -1; },
       "Could not open x264vfw configuration dialog."},
      {"state unreadable", "x264vfw",
       [](auto& v) { v.compressors["X264"].state_size_answer = 0xFFFFFFFFLL; },
       "Could not read x264vfw settings."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    // A saved state, so that applying it is tried.
    h.states.encoder_config.update([](AviEncoderConfig& s) {
      s.saved_states[AviEncoderKind::X264] = bytes("before");
    });
    c.setup(h.fake.vfw);
    const auto answer = h.call("configure_video_avi_encoder", {{"encoder", c.encoder}});
    EXPECT_EQ(answer.error, c.expected);
    // Holds on each error path: a compressor opened before the failure must be closed again, and
    // one that was never opened counts zero on both sides.
    for (const auto& [fourcc, script] : h.fake.vfw.compressors) EXPECT_EQ(script.opened, script.closed) << fourcc;
    // The lambda returns the map by value, so the copy is made under the lock and can be examined
    // after it is released.
    const auto saved = h.states.encoder_config.with_lock([](AviEncoderConfig& s) { return s.saved_states; });
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->at(AviEncoderKind::X264), bytes("before")) << "saved settings untouched";
  }
}

// Follows one state through two dialogs into a session. The first dialog starts empty and leaves
// \"+\", the second is given \"+\" and leaves \"++\", and the session must pass \"++\" to the
// encoder. Only one state is ever set during the dialogs, because the first had nothing to
// restore.
TEST(CodecSettings, TheDialogOpensWithTheLastStateAndItsAnswerIsKeptForTheNextSession) {
  Harness h;
  h.fake.shell.add_window("save-video", {});
  auto& script = h.fake.vfw.compressors["X264"];
  script.output_format = bytes("FORMAT");
  script.dialog = [](std::vector<uint8_t>& state) { state.push_back('+'); };

  const app::Caller video_page{"save-video", "girandel://localhost/index.html#popup=save-video"};
  ASSERT_EQ(h.call("configure_video_avi_encoder", {{"encoder", "x264vfw"}}, video_page).value, true);
  // The different spelling of the encoder must lead to the same saved entry, or the second dialog
  // would start empty again.
  ASSERT_EQ(h.call("configure_video_avi_encoder", {{"encoder", "X264VFW"}}, video_page).value, true);
  // The second dialog started from the first one's state.
  EXPECT_EQ(script.states_set, (std::vector<std::vector<uint8_t>>{bytes("+")}));
  EXPECT_EQ(script.dialog_owners,
            (std::vector<std::optional<std::string>>{"save-video", "save-video"}));

  testing::TempDir dir;
  const std::string path = dir.path("x.avi");
  // Grants the path again before each start, so both sessions begin under the same conditions.
  auto start = [&] {
    h.states.granted_save_paths.grant(path);
    return h.call("start_avi_encoding_session",
                  {{"outputPath", path}, {"width", 64}, {"height", 48}, {"fps", 30}, {"encoder", "x264vfw"}});
  };
  ASSERT_TRUE(start().ok);
  EXPECT_EQ(h.fake.vfw.compress_options.params, bytes("++"));
  EXPECT_EQ(h.fake.vfw.compress_options.format, bytes("FORMAT"));
  // Quality is 0 when saved parameters are passed along, against 9000 below when there are none.
  EXPECT_EQ(h.fake.vfw.compress_options.quality, 0u);

  // A dialog that leaves an empty state drops the saved settings: the default quality is back.
  script.dialog = [](std::vector<uint8_t>& state) { state.clear(); };
  ASSERT_EQ(h.call("configure_video_avi_encoder", {{"encoder", "x264vfw"}}).value, true);
  // Taken after the dialog has been closed, so a higher count later could only come from the
  // session start.
  const int opened = script.opened;
  ASSERT_TRUE(start().ok);
  EXPECT_EQ(script.opened, opened) << "no compressor is opened without saved settings";
  EXPECT_TRUE(h.fake.vfw.compress_options.params.empty());
  EXPECT_EQ(h.fake.vfw.compress_options.quality, 9000u);
}

// A session start opens the compressor to turn the saved state into parameters and a format. A
// failure there must stop the start with the matching text, close the compressor and leave no
// output file.
TEST(CodecSettings, SavedSettingsThatFailAtTheStartAnswerTheHelpersText) {
  struct Case {
    const char* what;
    std::function<void(platform::fake::FakeCompressorScript&)> setup;
    std::string expected;
  };
  const std::vector<Case> cases{
      {"query", [](auto& s) { s.format_size_answer = -2; }, "Could not query x264vfw output format."},
      {"build", [](auto& s) { s.output_format = bytes("F"); s.format_answer = -2; },
       "Could not build x264vfw output format."},
      {"read back", [](auto& s) { s.get_state_answer = -1; }, "Could not read x264vfw settings."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::fake::FakeVideoForWindows vfw;
    AviEncodingState avi;
    AviEncoderConfigState config;
    // Without this saved state no compressor would be opened at the start, and the scripted
    // failures would not be met.
    config.update([](AviEncoderConfig& s) { s.saved_states[AviEncoderKind::X264] = bytes("s"); });
    app::GrantedSavePaths granted;
    testing::TempDir dir;
    granted.grant(dir.path("a.avi"));
    // The build case supplies a format as well as the failing answer, and its expected text shows
    // that the size query passes and the error comes from fetching the format itself.
    c.setup(vfw.compressors["X264"]);
    auto id = start_avi_session_worker(vfw, avi, config, granted, {dir.path("a.avi"), 64, 48, 30, "x264vfw", "main"});
    ASSERT_FALSE(id);
    EXPECT_EQ(id.error(), c.expected);
    // Checked together with the missing file below: a refused start keeps neither a codec handle
    // nor a half-made recording.
    EXPECT_EQ(vfw.compressors["X264"].opened, vfw.compressors["X264"].closed);
    EXPECT_FALSE(std::filesystem::exists(dir.path("a.avi")));
  }
}

// Uses the real compressors. The H.264 one reports that it has a dialog even when no callback is
// set, so it fails later than the Microsoft one and with a different text.
TEST(CodecSettings, TheRealMicrosoftVideoOneHasNoDialogAndTheH264OneKeepsItsTextState) {
  platform::ffmpeg::FfmpegVideoForWindows vfw;
  AviEncoderConfigState config;
  EXPECT_EQ(configure_avi_encoder(vfw, config, "msvc", std::nullopt).error(),
            "Microsoft Video 1 (MSVC) does not expose a configuration dialog.");
  // Without a dialog to show, the H.264 compressor says so.
  EXPECT_EQ(configure_avi_encoder(vfw, config, "x264vfw", std::nullopt).error(),
            "Could not open x264vfw configuration dialog.");

  // Stands in for the user: it starts from the current settings, changes three of them and returns
  // the result as accepted.
  vfw.set_settings_dialog([](const platform::ffmpeg::X264Settings& current, const auto&) {
    auto chosen = current;
    chosen.preset = "ultrafast";
    chosen.crf = 30;
    chosen.keyint = 60;
    return std::optional(chosen);
  });
  ASSERT_TRUE(configure_avi_encoder(vfw, config, "x264vfw", std::nullopt));
  const auto saved = config.with_lock([](AviEncoderConfig& s) { return s.saved_states; });
  // The state is plain text with one key=value line per setting, in this order and with a final
  // newline. The comparison is byte for byte, so a changed order or spelling would show here.
  EXPECT_EQ(saved->at(AviEncoderKind::X264), bytes("preset=ultrafast\ncrf=30\nkeyint=60\n"));
}

}  // namespace
}  // namespace girandel::video

namespace girandel::video {
namespace {

// The page's calls arrive in a modal dialog's nested loop; a second question must not open.
TEST(CodecSettings, ASettingsDialogAndAFileDialogNeverOpenOneInsideTheOther) {
  // Tries the nesting both ways round. The inner call is made from within the fake's open dialog,
  // as a page call would arrive in the nested loop, and its answer is kept in inner for checking
  // afterwards.
  Harness h;
  auto& script = h.fake.vfw.compressors["X264"];
  script.dialog = [](std::vector<uint8_t>& state) { state.push_back('+'); };

  // Asked while a save dialog is open: answered as if cancelled, the state kept as it was.
  app::Answer inner;
  // Runs while the fake save dialog is open, before the outer call has its answer.
  h.fake.dialogs.while_open = [&] {
    inner = h.call("configure_video_avi_encoder", {{"encoder", "x264vfw"}});
  };
  h.fake.dialogs.save_answers.push_back("/tmp/a.avi");
  EXPECT_EQ(h.call("pick_binary_file_save_path_dialog", {{"fileName", "a.avi"}}).value, "/tmp/a.avi");
  // The refused configuration still answers true rather than an error, so only the empty owner
  // list tells that no dialog appeared.
  EXPECT_EQ(inner.value, true);
  EXPECT_TRUE(script.dialog_owners.empty()) << "no settings dialog was shown";
  // Removed before the second half, so that a save dialog opened there could not start another
  // configuration from inside itself.
  h.fake.dialogs.while_open = nullptr;

  // A save dialog asked while the settings dialog is open answers as cancelled.
  script.dialog = [&](std::vector<uint8_t>& state) {
    // An answer is queued although none should be used: if the inner save dialog did open, it
    // would return this path instead of null and the check below would fail.
    h.fake.dialogs.save_answers.push_back("/tmp/b.avi");
    inner = h.call("pick_binary_file_save_path_dialog", {{"fileName", "b.avi"}});
    state.push_back('+');
  };
  EXPECT_EQ(h.call("configure_video_avi_encoder", {{"encoder", "x264vfw"}}).value, true);
  // Null is the answer of a cancelled save dialog. The single recorded request is the one from the
  // first half.
  EXPECT_EQ(inner.value, nullptr);
  EXPECT_EQ(h.fake.dialogs.save_requests.size(), 1u) << "the inner dialog was not shown";
}

}  // namespace
}  // namespace girandel::video
