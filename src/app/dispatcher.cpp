/*
 * Takes a page's call from raw arguments to its one answer. The dispatch overloads differ only in
 * how the arguments arrive; all of them end in run, which checks the caller, finds the command,
 * reads its arguments and starts the body. A synchronous body returns a result that run answers,
 * while a long one takes the Reply with it. Commands see the dialogs through wrappers that share
 * one gate.
 */
#include "app/dispatcher.h"

#include <optional>

#include "app/app_config.h"
#include "app/args_parser.h"
#include "app/commands.h"

namespace girandel::app {

Reply::Reply(std::function<void(Answer)> sink) : sink_(std::move(sink)) {}
// A moved-from std::function may still hold its target, so it is cleared; otherwise the old
// Reply's destructor could answer the call too.
Reply::Reply(Reply&& other) noexcept : sink_(std::move(other.sink_)) { other.sink_ = nullptr; }
Reply::~Reply() {
  if (sink_) answer(Answer{false, nullptr, "The command ended without an answer"});
}
void Reply::answer(Answer answer) {
  if (!sink_) return;
  // The sink is detached before it is called, so a second answer, even one made from inside the
  // sink, finds nothing and is dropped.
  auto sink = std::move(sink_);
  sink_ = nullptr;
  sink(std::move(answer));
}

bool is_trusted_caller(const platform::Shell& shell, const Caller& caller) {
  // The slash closes the host part: without it, a longer host that starts with the same text would
  // match as well.
  const std::string origin = std::string(kAppOrigin) + "/";
  return caller.page_url.compare(0, origin.size(), origin) == 0 &&
         shell.window_exists(caller.window_label);
}

// Members are initialized in the order they are declared, not as listed here. The gate must stay
// declared before the wrappers, and the wrappers before platform_, which is built from them.
Dispatcher::Dispatcher(platform::Platform& platform, AppStates& states)
    : gated_dialogs_(platform.dialogs, question_gate_),
      gated_task_dialog_(platform.task_dialog, question_gate_),
      gated_vfw_(platform.vfw, question_gate_),
      platform_{platform.shell,    platform.loop,     platform.pool,        gated_dialogs_,
                gated_task_dialog_, platform.launcher, platform.registry, platform.environment,
                gated_vfw_,         platform.webm,     platform.video_pool},
      states_(states),
      table_(command_table()) {}

// Names already in the table win over added ones. Do not call this from a command body: run holds
// a reference into table_, which growth would invalidate.
void Dispatcher::add_commands(std::vector<CommandEntry> entries) {
  for (auto& entry : entries) table_.push_back(std::move(entry));
}

void Dispatcher::dispatch(const Caller& caller, const std::string& name,
                          std::string_view args_json, Reply reply) {
  auto args = parse_command_args(args_json);
  if (!args) {
    // The parse error is passed on instead of answered here, so that a refused caller or an
    // unknown command is reported first.
    run(caller, name, nullptr, args.error(), std::move(reply));
    return;
  }
  run(caller, name, &*args, {}, std::move(reply));
}

void Dispatcher::dispatch(const Caller& caller, const std::string& name, const Json& args,
                          Reply reply) {
  // run moves byte buffers out of its arguments, so it gets a copy and the caller's JSON stays
  // whole.
  Json copy = args;
  run(caller, name, &copy, {}, std::move(reply));
}

void Dispatcher::dispatch(const Caller& caller, const std::string& name,
                          std::string_view args_json, const std::string& bytes_key,
                          std::vector<uint8_t> bytes, Reply reply) {
  auto args = parse_command_args(args_json);
  if (!args) {
    run(caller, name, nullptr, args.error(), std::move(reply));
    return;
  }
  // Anything but an object is refused as it stands, before the bytes could make it one.
  if (args->is_object()) (*args)[bytes_key] = Json::binary(std::move(bytes));
  run(caller, name, &*args, {}, std::move(reply));
}

namespace {

// What is wrong with the argument text as a whole, before any key is looked at; nothing when
// it is an object.
std::optional<std::string> args_text_error(std::string_view command, const Json* args,
                                           const std::string& args_error) {
  const std::string prefix = "invalid args for command `" + std::string(command) + "`: ";
  if (!args) return prefix + "the argument text is not valid JSON: " + args_error;
  if (!args->is_object())
    return prefix + "the arguments must be a JSON object, not " + std::string(args->type_name());
  return std::nullopt;
}

}  // namespace

void Dispatcher::run(const Caller& caller, const std::string& name, Json* args_in,
                     const std::string& args_error, Reply reply) {
  if (!is_trusted_caller(platform_.shell, caller)) {
    reply.answer({false, nullptr, "Command " + name + " refused: the caller is not a page of the program"});
    return;
  }
  for (const CommandEntry& entry : table_) {
    if (entry.name != name) continue;
    if (auto wrong = args_text_error(entry.name, args_in, args_error)) {
      reply.answer({false, nullptr, *wrong});
      return;
    }
    // args_in is not null here, since args_text_error has already turned that case into an answer.
    auto values = take_args(*args_in, entry.name, entry.args);
    if (!values) {
      reply.answer({false, nullptr, values.error()});
      return;
    }
    if (entry.async_body) {
      // Shared so that both the body and the handler below can reach it. If the body throws after
      // answering, the second answer is dropped; if it lets go of the last copy unanswered, the
      // Reply's destructor rejects the call.
      auto shared = std::make_shared<Reply>(std::move(reply));
      try {
        entry.async_body(AsyncCall{platform_, states_, caller, std::move(*values), shared});
      } catch (const std::exception& e) {
        shared->answer({false, nullptr, e.what()});
      }
      return;
    }
    CommandContext context{platform_, states_, caller};
    // Only the body runs inside the try. The answer is given outside it, so an exception from the
    // sink is not taken for a failure of the command.
    Result<Json> result = [&]() -> Result<Json> {
      try {
        return entry.body(context, *values);
      } catch (const std::exception& e) {
        return make_error(e.what());
      }
    }();
    if (result) reply.answer({true, std::move(*result), {}});
    else reply.answer({false, nullptr, result.error()});
    return;
  }
  reply.answer({false, nullptr, "Command " + name + " not found"});
}

}  // namespace girandel::app
