#pragma once

#include <string_view>

namespace girandel::platform::gtk {

// The script message handler the bridge posts to.
inline constexpr std::string_view kBridgeHandlerName = "girandel";

// Defines window.__GIRANDEL_SHELL__.invoke(name, args) -> Promise. A message is the name as a
// JSON string, a line break, and the argument object's JSON text. The native side always
// answers a JSON text {"ok": true, "value": ...} or {"ok": false, "error": "..."}; an error
// rejects with the bare error text.
std::string_view bridge_init_script();

}  // namespace girandel::platform::gtk
