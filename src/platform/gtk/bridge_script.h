#pragma once

#include <string>
#include <string_view>

#include "common/result.h"

namespace girandel::platform::gtk {

// The script message handler the bridge posts to.
inline constexpr std::string_view kBridgeHandlerName = "girandel";

// 32 hex digits from the system's random source, one per window.
std::string new_bridge_token();

// Defines window.__GIRANDEL_SHELL__.invoke(name, args) -> Promise in the main frame. A message
// is the window's token, a line break, the name as a JSON string, a line break, and the
// argument object's JSON text. The token lives only inside the bridge's closure: the raw
// message handler is reachable from every frame of the page, the bridge only from the main
// frame. The native side always answers a JSON text {"ok": true, "value": ...} or
// {"ok": false, "error": "..."}; an error rejects with the bare error text.
std::string bridge_init_script(std::string_view token);

struct BridgeMessage {
  std::string name;
  std::string_view args_json;  // into the message's text
};

// The call a message of the bridge carries; refused without the token, or when the name is
// not a JSON string.
Result<BridgeMessage> parse_bridge_message(std::string_view text, std::string_view token);

}  // namespace girandel::platform::gtk
