#pragma once

// The one entry through which the shell delivers a page's command calls. Every call gets
// exactly one answer through its Reply, on the event-loop thread.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_states.h"
#include "app/command_args.h"
#include "app/gated_video.h"
#include "app/one_question.h"
#include "platform/platform.h"

namespace girandel::app {

struct Answer {
  bool ok = true;
  Json value;         // when ok
  std::string error;  // otherwise: the page's call is rejected with this text unchanged
};

// Settles a page's pending call once; a Reply dropped unanswered rejects the call, so no
// call is ever left pending.
class Reply {
 public:
  explicit Reply(std::function<void(Answer)> sink);
  Reply(Reply&&) noexcept;
  Reply& operator=(Reply&&) = delete;
  ~Reply();
  void answer(Answer answer);

 private:
  std::function<void(Answer)> sink_;
};

// Who is calling: the shell passes the window of the page and the page's URL.
struct Caller {
  std::string window_label;
  std::string page_url;
};

struct CommandContext {
  platform::Platform& platform;
  AppStates& states;
  const Caller& caller;
};

using SyncBody = std::function<Result<Json>(CommandContext&, const std::vector<ArgValue>&)>;

// A long command: its arguments are read, then the body takes the call over and must answer
// it exactly once, on the event-loop thread.
struct AsyncCall {
  platform::Platform& platform;
  AppStates& states;
  Caller caller;
  std::vector<ArgValue> args;
  std::shared_ptr<Reply> reply;
};
using AsyncBody = std::function<void(AsyncCall)>;

struct CommandEntry {
  std::string_view name;
  std::vector<ArgRule> args;
  SyncBody body;
  // Set for the long commands instead of `body`.
  AsyncBody async_body = nullptr;
};

class Dispatcher {
 public:
  Dispatcher(platform::Platform& platform, AppStates& states);

  // Call on the event-loop thread. `args_json` is the argument object's JSON text.
  void dispatch(const Caller& caller, const std::string& name, std::string_view args_json,
                Reply reply);
  void dispatch(const Caller& caller, const std::string& name, const Json& args, Reply reply);
  // A call whose member `bytes_key`, left out of `args_json`, is `bytes`: the page sent them
  // apart from the JSON text, and they are read as that member's list of numbers would be.
  void dispatch(const Caller& caller, const std::string& name, std::string_view args_json,
                const std::string& bytes_key, std::vector<uint8_t> bytes, Reply reply);

  // Commands of the layers above the app, added by the program when it puts them together.
  void add_commands(std::vector<CommandEntry> entries);

 private:
  // `args` is null when the argument text could not be read; `args_error` then says why.
  // The arguments' byte buffers are moved out of `args`.
  void run(const Caller& caller, const std::string& name, Json* args,
           const std::string& args_error, Reply reply);

  // The commands see the machine's dialogs through the gate: one question at a time.
  QuestionGate question_gate_;
  GatedFileDialogs gated_dialogs_;
  GatedTaskDialog gated_task_dialog_;
  GatedVideoForWindows gated_vfw_;
  platform::Platform platform_;
  AppStates& states_;
  std::vector<CommandEntry> table_;
};

// Pages of the app scheme in windows of ours only.
bool is_trusted_caller(const platform::Shell& shell, const Caller& caller);

}  // namespace girandel::app
