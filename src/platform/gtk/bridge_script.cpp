#include "platform/gtk/bridge_script.h"

#include <cstdio>
#include <random>

#include <nlohmann/json.hpp>

namespace girandel::platform::gtk {

std::string new_bridge_token() {
  std::random_device source;  // /dev/urandom
  std::string token;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(source()));
    token += part;
  }
  return token;
}

std::string bridge_init_script(std::string_view token) {
  // The token is written as a JSON string; it is hex digits anyway.
  const std::string token_literal = nlohmann::json(std::string(token)).dump();
  std::string script = R"JS((() => {
  const handlers = window.webkit && window.webkit.messageHandlers;
  const handler = handlers && handlers.girandel;
  if (!handler || window.__GIRANDEL_SHELL__) return;
  const token = )JS";
  script += token_literal;
  script += R"JS(;
  // Taken before any page script runs, so none can watch the token go by.
  const post = handler.postMessage.bind(handler);
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const toText = String;
  const invoke = (name, args) => {
    let message;
    try {
      const object = typeof args === 'object' && args !== null && !Array.isArray(args) ? args : {};
      // The name on a line of its own, so the native side reads the arguments' text only once.
      message = token + '\n' + stringify(toText(name)) + '\n' + stringify(object);
    } catch (error) {
      return Promise.reject(toText(error && error.message ? error.message : error));
    }
    return post(message).then(
      (reply) => {
        const answer = parse(reply);
        if (answer.ok) return answer.value;
        throw answer.error;
      },
      (error) => {
        throw toText(error && error.message ? error.message : error);
      });
  };
  Object.defineProperty(window, '__GIRANDEL_SHELL__', {
    value: Object.freeze({ invoke }),
    writable: false,
    configurable: false,
  });
})();)JS";
  return script;
}

Result<BridgeMessage> parse_bridge_message(std::string_view text, std::string_view token) {
  const size_t token_end = text.find('\n');
  if (token.empty() || token_end == std::string_view::npos || text.substr(0, token_end) != token)
    return make_error("Commands are answered only for the program's own pages");
  text.remove_prefix(token_end + 1);
  const size_t name_end = text.find('\n');
  if (name_end == std::string_view::npos) return make_error("Malformed command message");
  const nlohmann::json name = nlohmann::json::parse(text.substr(0, name_end), nullptr, false);
  if (!name.is_string()) return make_error("Malformed command message");
  return BridgeMessage{name.get<std::string>(), text.substr(name_end + 1)};
}

}  // namespace girandel::platform::gtk
