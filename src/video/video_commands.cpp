/*
 * Binds the page's video commands to the functions that do the work. The table built at the end
 * gives each command its argument rules and its body. Session commands read their arguments on the
 * calling thread, hand a closure to run_blocking, and answer later through the event loop; listing
 * and configuring encoders answer by their return value. The VideoStates object is shared by
 * reference among the bodies and queued tasks, so it must outlive them all.
 */
#include "video/video_commands.h"

#include "video/avi_sessions.h"
#include "video/codec_settings.h"
#include "video/webm_sessions.h"

namespace girandel::video {

namespace {

using app::Answer;
using app::ArgValue;
using app::AsyncCall;
using app::CommandContext;
using app::Json;
using app::optional_u64_arg;
using app::text_arg;
using app::u32_arg;
using app::u64_arg;

// For commands with nothing to return: success becomes the JSON value true, and a failure keeps
// its text.
Result<Json> as_true(Status status) {
  if (!status) return Error{status.error()};
  return Json(true);
}

// Runs `work` on the video pool and answers on the event loop, once. A pool of its own: a slow
// frame never holds back the other long commands (an auxiliary window to open). When the task cannot
// run or ends by an exception, the answer is `prefix` followed by the runtime's text.
template <typename Work>
void run_blocking(AsyncCall call, std::string_view prefix, Work work) {
  // The reply is copied, not moved, because it is needed both inside the task and below, should
  // the pool refuse the task. The loop is held by reference and must outlive the task.
  auto reply = call.reply;
  platform::EventLoop& loop = call.platform.loop;
  std::string head(prefix);
  auto task = [reply, &loop, head, work = std::move(work)]() mutable {
    Answer answer;
    try {
      Result<Json> result = work();
      // An error that the work returns is passed on as it stands; the prefix is added only when
      // the work throws or cannot be queued.
      answer = result ? Answer{true, std::move(*result), {}} : Answer{false, nullptr, result.error()};
    } catch (const std::exception& e) {
      // Exceptions are turned into an answer here; otherwise one would leave the task and the page
      // would get no reply.
      answer = Answer{false, nullptr, head + e.what()};
    } catch (...) {
      answer = Answer{false, nullptr, head + "the task ended abnormally"};
    }
    // Posting stands after the try block, so each path through it, success, error or exception,
    // leads to this one post. The answer is moved along, and the reply is used on the loop's
    // thread rather than on the pool's.
    loop.post([reply, answer = std::move(answer)]() mutable { reply->answer(std::move(answer)); });
  };
  // A refused task will not run, so the reply is given at once on the calling thread.
  if (auto submitted = call.platform.video_pool.submit(std::move(task)); !submitted)
    reply->answer({false, nullptr, head + submitted.error()});
}

void start_avi(VideoStates& video, AsyncCall call) {
  // The indexes follow the order of the avi_start rules in video_command_entries: path, width,
  // height, frame rate, encoder. Changing one side means changing the other. The caller's window
  // label is added from the call itself, not from the page's arguments.
  AviStartRequest request{text_arg(call.args, 0), u32_arg(call.args, 1), u32_arg(call.args, 2),
                          u32_arg(call.args, 3), text_arg(call.args, 4), call.caller.window_label};
  // These references are taken before call is moved into run_blocking, and the closure uses them
  // instead of call. The request is captured by value, since this function returns before the task
  // runs.
  auto& vfw = call.platform.vfw;
  auto& states = call.states;
  run_blocking(std::move(call), "Could not start AVI export worker: ",
               [&vfw, &video, &states, request]() -> Result<Json> {
                 auto id = start_avi_session_worker(vfw, video.avi, video.encoder_config,
                                                    states.granted_save_paths, request);
                 if (!id) return Error{id.error()};
                 return Json(*id);
               });
}

void append_avi(VideoStates& video, AsyncCall call) {
  // The session number travels with the label of the calling window, so the worker knows which
  // window asks as well as which session is meant.
  SessionCall id{u64_arg(call.args, 0), call.caller.window_label};
  // The Base64 text of a picture can run to megabytes, so it is moved out of the arguments and
  // then into the closure, not copied. After this line args[1] must not be read again.
  std::string frame = std::move(std::get<std::string>(call.args[1]));
  auto& vfw = call.platform.vfw;
  run_blocking(std::move(call), "Could not append AVI frame worker: ",
               [&vfw, &video, id, frame = std::move(frame)]() -> Result<Json> {
                 return as_true(append_avi_frame_worker(vfw, video.avi, id, frame));
               });
}

void finish_avi(VideoStates& video, AsyncCall call) {
  SessionCall id{u64_arg(call.args, 0), call.caller.window_label};
  // The playback length may be left out; it is passed on still optional, and the worker decides
  // what its absence means.
  const auto duration = optional_u64_arg(call.args, 1);
  auto& vfw = call.platform.vfw;
  run_blocking(std::move(call), "Could not finish AVI export worker: ",
               [&vfw, &video, id, duration]() -> Result<Json> {
                 return as_true(finish_avi_session_worker(vfw, video.avi, id, duration));
               });
}

void abort_avi(VideoStates& video, AsyncCall call) {
  SessionCall id{u64_arg(call.args, 0), call.caller.window_label};
  auto& vfw = call.platform.vfw;
  run_blocking(std::move(call), "Could not abort AVI export worker: ",
               [&vfw, &video, id]() -> Result<Json> {
                 return as_true(abort_avi_session_worker(vfw, video.avi, id));
               });
}

void start_webm(VideoStates& video, AsyncCall call) {
  WebmStartRequest request{text_arg(call.args, 0), u32_arg(call.args, 1), u32_arg(call.args, 2),
                           u32_arg(call.args, 3), call.caller.window_label};
  // This argument is optional: when no text was given, get_if answers null and the request keeps
  // its own default quality.
  if (const auto* quality = std::get_if<std::string>(&call.args[4])) request.quality = *quality;
  auto& writers = call.platform.webm;
  auto& states = call.states;
  run_blocking(std::move(call), "Could not start WebM export worker: ",
               [&writers, &video, &states, request]() -> Result<Json> {
                 auto id = start_webm_session_worker(writers, video.webm,
                                                     states.granted_save_paths, request);
                 if (!id) return Error{id.error()};
                 return Json(*id);
               });
}

void append_webm(VideoStates& video, AsyncCall call) {
  SessionCall id{u64_arg(call.args, 0), call.caller.window_label};
  std::string frame = std::move(std::get<std::string>(call.args[1]));
  // Unlike its AVI counterpart, this needs nothing from the platform: the WebM session state alone
  // is passed, and the writers are used only at the start.
  run_blocking(std::move(call), "Could not append WebM frame worker: ",
               [&video, id, frame = std::move(frame)]() -> Result<Json> {
                 return as_true(append_webm_frame_worker(video.webm, id, frame));
               });
}

void finish_webm(VideoStates& video, AsyncCall call) {
  SessionCall id{u64_arg(call.args, 0), call.caller.window_label};
  const auto duration = optional_u64_arg(call.args, 1);
  run_blocking(std::move(call), "Could not finish WebM export worker: ",
               [&video, id, duration]() -> Result<Json> {
                 return as_true(finish_webm_session_worker(video.webm, id, duration));
               });
}

void abort_webm(VideoStates& video, AsyncCall call) {
  SessionCall id{u64_arg(call.args, 0), call.caller.window_label};
  run_blocking(std::move(call), "Could not abort WebM export worker: ",
               [&video, id]() -> Result<Json> {
                 return as_true(abort_webm_session_worker(video.webm, id));
               });
}

// Builds an array of objects with an id and a label, in the order installed_avi_encoders gives
// them; with no encoder installed the array is empty, not an error.
Result<Json> get_installed_video_avi_encoders(CommandContext& c, const std::vector<ArgValue>&) {
  Json list = Json::array();
  for (const VideoEncoderOption& option : installed_avi_encoders(c.platform.vfw)) {
    Json entry = Json::object();
    entry["id"] = option.id;
    entry["label"] = option.label;
    list.push_back(std::move(entry));
  }
  return list;
}

Result<Json> configure_video_avi_encoder(VideoStates& video, CommandContext& c,
                                         const std::vector<ArgValue>& v) {
  std::optional<std::string> owner;
  // The label is handed over only when the shell knows such a window; otherwise the dialog is
  // opened without an owner.
  if (c.platform.shell.window_exists(c.caller.window_label)) owner = c.caller.window_label;
  return as_true(
      configure_avi_encoder(c.platform.vfw, video.encoder_config, text_arg(v, 0), owner));
}

}  // namespace

std::vector<app::CommandEntry> video_command_entries(VideoStates& video) {
  using K = app::ArgKind;
  // Adapts a plain function to the table's async form by binding the states to it. Only the
  // function pointer is copied; the states stay a reference.
  auto over_video = [&video](void (*body)(VideoStates&, AsyncCall)) -> app::AsyncBody {
    return [&video, body](AsyncCall call) { body(video, std::move(call)); };
  };
  // A rule's place in its list is the index by which the bodies read the argument, so new
  // arguments belong at the end unless the bodies are changed too.
  const std::vector<app::ArgRule> avi_start{{"outputPath", K::Text}, {"width", K::U32},
                                            {"height", K::U32}, {"fps", K::U32},
                                            {"encoder", K::Text}};
  const std::vector<app::ArgRule> webm_start{{"outputPath", K::Text}, {"width", K::U32},
                                             {"height", K::U32}, {"fps", K::U32},
                                             {"quality", K::OptionalText}};
  // The append, finish and abort rules serve both formats, so a change here alters the AVI and the
  // WebM command alike.
  const std::vector<app::ArgRule> append{{"sessionId", K::U64}, {"frameJpegBase64", K::Text}};
  const std::vector<app::ArgRule> finish{{"sessionId", K::U64},
                                         {"playbackDurationMs", K::OptionalU64}};
  const std::vector<app::ArgRule> abort{{"sessionId", K::U64}};
  // An entry fills one of two body slots: the third member answers by returning, while session
  // commands leave it null and give an async body as the fourth.
  return {
      {"get_installed_video_avi_encoders", {}, get_installed_video_avi_encoders},
      {"configure_video_avi_encoder", {{"encoder", K::Text}},
       [&video](CommandContext& c, const std::vector<ArgValue>& v) {
         return configure_video_avi_encoder(video, c, v);
       }},
      {"start_avi_encoding_session", avi_start, nullptr, over_video(start_avi)},
      {"append_avi_encoding_frame", append, nullptr, over_video(append_avi)},
      {"finish_avi_encoding_session", finish, nullptr, over_video(finish_avi)},
      {"abort_avi_encoding_session", abort, nullptr, over_video(abort_avi)},
      {"start_webm_encoding_session", webm_start, nullptr, over_video(start_webm)},
      {"append_webm_encoding_frame", append, nullptr, over_video(append_webm)},
      {"finish_webm_encoding_session", finish, nullptr, over_video(finish_webm)},
      {"abort_webm_encoding_session", abort, nullptr, over_video(abort_webm)},
  };
}

}  // namespace girandel::video
