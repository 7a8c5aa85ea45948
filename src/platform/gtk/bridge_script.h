#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "platform/byte_lists.h"

namespace girandel::platform::gtk {

// The script message handler the bridge posts to.
inline constexpr std::string_view kBridgeHandlerName = "girandel";

// The app-scheme path the bridge posts a call's bytes to.
inline constexpr std::string_view kByteCallPath = "/.girandel/byte-call";
inline constexpr std::string_view kTokenHeader = "X-Girandel-Token";
inline constexpr std::string_view kCallHeader = "X-Girandel-Call";
inline constexpr std::string_view kParcelHeader = "X-Girandel-Parcel";
inline constexpr std::string_view kOffsetHeader = "X-Girandel-Offset";
inline constexpr std::string_view kLengthHeader = "X-Girandel-Length";
// The bridge's parts of a list: some megabytes each, several on their way at once.
inline constexpr size_t kBytePartSize = size_t{3} << 20;
// More than any export or recording the page makes, for all lists of all windows on their way.
inline constexpr size_t kMaxByteCallBytes = size_t{1} << 30;

inline constexpr std::string_view kRefusedCallError =
    "Commands are answered only for the program's own pages";

// 32 hex digits from the system's random source, one per window.
std::string new_bridge_token();

// Defines window.__GIRANDEL_SHELL__.invoke(name, args) -> Promise in the main frame. A message
// is the window's token, a line break, the name as a JSON string, a line break, and the
// argument object's JSON text. The token lives only inside the bridge's closure: the raw
// message handler is reachable from every frame of the page, the bridge only from the main
// frame. Nothing that carries it is handed to code a page can hook: the functions it uses are
// taken before any page script runs, and the byte road's request members and headers are
// objects without a prototype. The native side always answers a JSON text {"ok": true, "value": ...} or
// {"ok": false, "error": "..."}; an error rejects with the bare error text.
//
// A call with a Uint8Array member goes another way: its bytes are POSTed to kByteCallPath in
// parts of kBytePartSize, each with the token in kTokenHeader, the call's parcel id in
// kParcelHeader, the part's offset in kOffsetHeader and the list's length in kLengthHeader,
// all parts but the last at once. The last one also carries, percent-encoded in kCallHeader,
// the name as a JSON string, a line break, the member's key as a JSON string, a line break,
// and the JSON text of the other members; it is answered with the same JSON text as a script
// message, as its body, and every other part with {"ok": true, "value": null}.
std::string bridge_init_script(std::string_view token);

// The JSON text the page's call is settled with: `payload` is the answer's JSON text when ok,
// else the error text.
std::string bridge_answer_text(bool ok, const std::string& payload);

struct BridgeMessage {
  std::string name;
  std::string_view args_json;  // into the message's text
};

// The call a message of the bridge carries; refused without the token, or when the name is
// not a JSON string.
Result<BridgeMessage> parse_bridge_message(std::string_view text, std::string_view token);

// What a byte-road request says about who sent it, as WebKit gave it (absent headers empty).
struct ByteCallRequest {
  std::string method;
  std::string token;   // kTokenHeader
  std::string origin;  // the Origin header, which WebKit sets for requests of another origin
  std::string parcel;  // kParcelHeader
  std::string offset;  // kOffsetHeader
  std::string length;  // kLengthHeader
  std::string call;    // kCallHeader, still percent-encoded; only on a call's last request
};

struct ByteCall {
  std::string name;
  std::string bytes_key;
  std::string args_json;  // the other members
};

struct ByteRequest {
  platform::BytePart part;
  std::optional<ByteCall> call;  // on the call's last request
};

// What a byte-road request carries; refused unless it is a POST carrying the window's token
// from a page of the app origin.
Result<ByteRequest> parse_byte_request(const ByteCallRequest& request, std::string_view token);

}  // namespace girandel::platform::gtk
