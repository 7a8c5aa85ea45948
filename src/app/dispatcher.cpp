#include "app/dispatcher.h"

#include "app/app_config.h"
#include "app/args_parser.h"
#include "app/commands.h"

namespace girandel::app {

Reply::Reply(std::function<void(Answer)> sink) : sink_(std::move(sink)) {}
Reply::Reply(Reply&& other) noexcept : sink_(std::move(other.sink_)) { other.sink_ = nullptr; }
Reply::~Reply() {
  if (sink_) answer(Answer{false, nullptr, "The command ended without an answer"});
}
void Reply::answer(Answer answer) {
  if (!sink_) return;
  auto sink = std::move(sink_);
  sink_ = nullptr;
  sink(std::move(answer));
}

bool is_trusted_caller(const platform::Shell& shell, const Caller& caller) {
  const std::string origin = std::string(kAppOrigin) + "/";
  return caller.page_url.compare(0, origin.size(), origin) == 0 &&
         shell.window_exists(caller.window_label);
}

Dispatcher::Dispatcher(platform::Platform& platform, AppStates& states)
    : platform_(platform), states_(states), table_(command_table()) {}

void Dispatcher::dispatch(const Caller& caller, const std::string& name,
                          std::string_view args_json, Reply reply) {
  Json args = parse_command_args(args_json);
  if (args.is_discarded()) args = Json::object();
  dispatch(caller, name, args, std::move(reply));
}

void Dispatcher::dispatch(const Caller& caller, const std::string& name, const Json& args,
                          Reply reply) {
  if (!is_trusted_caller(platform_.shell, caller)) {
    reply.answer({false, nullptr, "Command " + name + " refused: the caller is not a page of the program"});
    return;
  }
  for (const CommandEntry& entry : table_) {
    if (entry.name != name) continue;
    auto values = read_args(args, entry.name, entry.args);
    if (!values) {
      reply.answer({false, nullptr, values.error()});
      return;
    }
    if (entry.async_body) {
      auto shared = std::make_shared<Reply>(std::move(reply));
      try {
        entry.async_body(AsyncCall{platform_, states_, caller, std::move(*values), shared});
      } catch (const std::exception& e) {
        shared->answer({false, nullptr, e.what()});
      }
      return;
    }
    CommandContext context{platform_, states_, caller};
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
