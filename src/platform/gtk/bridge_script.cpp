/*
 * Builds the script through which a page calls native code, and reads what that script sends. A
 * call without bytes arrives as one text for parse_bridge_message; a call with a byte array
 * arrives as one or more requests for parse_byte_request, which gives each part's place in the
 * list and, on the last, the call itself. Both check the token before parsing the rest. The header
 * names in the script come from shared constants, so both ends stay in step, and
 * bridge_answer_text writes the reply the script unpacks.
 */
#include "platform/gtk/bridge_script.h"

#include <cstdio>
#include <optional>
#include <random>

#include <nlohmann/json.hpp>

#include "platform/gtk/asset_server.h"

namespace girandel::platform::gtk {

std::string new_bridge_token() {
  std::random_device source;  // /dev/urandom
  std::string token;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    // The zero padding keeps the length fixed: 0x2a becomes "0000002a", so four 32-bit values
    // always give 32 digits. The array holds eight digits and the closing NUL.
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(source()));
    token += part;
  }
  return token;
}

namespace {

// A JSON string is also a valid script literal, with quotes and backslashes escaped. dump() throws
// on invalid UTF-8, so the text must be valid; the callers here pass constants.
std::string js_string(std::string_view text) { return nlohmann::json(std::string(text)).dump(); }

}  // namespace

// In the script, invoke treats arguments that are no plain object, such as null or an array, as an
// empty object. An exception while the message is being built, for example from a cyclic object,
// becomes a rejected promise too, so a caller needs only one way of handling errors.
std::string bridge_init_script(std::string_view token) {
  // The token is written as a JSON string; it is hex digits anyway.
  const std::string token_literal = nlohmann::json(std::string(token)).dump();
  // The script leaves early where the handler is absent or the bridge already exists, so running
  // it a second time keeps the first bridge and its token.
  std::string script = R"JS((() => {
  const handlers = window.webkit && window.webkit.messageHandlers;
  const handler = handlers && handlers.girandel;
  if (!handler || window.__GIRANDEL_SHELL__) return;
  const token = )JS";
  script += token_literal;
  // call.bind(f) makes a plain function whose first argument becomes f's "this": responseText(r)
  // runs the original text method on r even after a page has replaced Response.prototype.text. A
  // new built-in used further down should be captured here in the same way.
  script += R"JS(;
  // Taken before any page script runs, so none can watch the token go by.
  const post = handler.postMessage.bind(handler);
  const send = window.fetch.bind(window);
  const call = Function.prototype.call;
  const responseText = call.bind(Response.prototype.text);
  // The typed arrays' own brand check: no page script can make another object pass it.
  const tagOf = call.bind(Object.getOwnPropertyDescriptor(
    Object.getPrototypeOf(Uint8Array.prototype), Symbol.toStringTag).get);
  const ownKeys = Object.keys;
  const encode = encodeURIComponent;
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const toText = String;
  const byteCallUrl = )JS";
  // Absolute, so no base address of the page's can send it elsewhere.
  script += js_string(std::string(kAppPrefix) + std::string(kByteCallPath.substr(1)));
  // Each piece opens with the semicolon that ends the statement before it and leaves its own
  // statement open; a constant added to this run must keep that form.
  script += ";\n  const partSize = " + std::to_string(kBytePartSize);
  script += ";\n  const tokenHeader = " + js_string(kTokenHeader);
  script += ";\n  const parcelHeader = " + js_string(kParcelHeader);
  script += ";\n  const offsetHeader = " + js_string(kOffsetHeader);
  script += ";\n  const lengthHeader = " + js_string(kLengthHeader);
  script += ";\n  const callHeader = " + js_string(kCallHeader);
  // A 7 MiB list with 3 MiB parts sends offsets 0 and 3 MiB at once, then the last MiB from offset
  // 6 MiB when both are answered. The loop's strict "<" leaves the final stretch to the last
  // request: a 6 MiB list goes as two parts, and an empty list still sends one request, which
  // carries the call. If an early part is refused, the last is not sent and the call rejects with
  // that part's error.
  script += R"JS(;
  const all = Promise.all.bind(Promise);
  const subarray = call.bind(Uint8Array.prototype.subarray);
  const lengthOf = call.bind(Object.getOwnPropertyDescriptor(
    Object.getPrototypeOf(Uint8Array.prototype), 'length').get);
  let parcels = 0;
  // A JSON text of millions of numbers takes seconds to build and to read, so a Uint8Array
  // member travels as request bodies to the app scheme, the rest of the call beside them.
  const byteMember = (object) => {
    for (const key of ownKeys(object)) {
      if (tagOf(object[key]) === 'Uint8Array') return key;
    }
    return null;
  };
  const sendBytes = (name, object, key) => {
    const bytes = object[key];
    const rest = stringify(object, function (member, value) {
      return this === object && member === key ? undefined : value;
    });
    const text = stringify(toText(name)) + '\n' + stringify(key) + '\n' + rest;
    parcels += 1;
    const parcel = toText(parcels);
    const length = lengthOf(bytes);
    const sendPart = (offset, last) => {
      // The headers and the request's members on objects without a prototype: WebKit reads the
      // members an object lacks (cache, credentials, integrity, Symbol.iterator, ...) through
      // its prototype, and a getter a page script put on Object.prototype would be handed the
      // object, token and all. Members defined in the literal: no setter of a page's runs.
      const headers = {
        __proto__: null, [tokenHeader]: token, [parcelHeader]: parcel,
        [offsetHeader]: toText(offset), [lengthHeader]: toText(length),
      };
      if (last) headers[callHeader] = encode(text);
      const end = last ? length : offset + partSize;
      const init = {
        __proto__: null, method: 'POST', headers, body: subarray(bytes, offset, end), redirect: 'error',
      };
      return send(byteCallUrl, init)
        .then(responseText)
        .then((reply) => {
          const answer = parse(reply);
          if (!last && !answer.ok) throw answer.error;
          return reply;
        });
    };
    const parts = [];
    let offset = 0;
    for (; offset + partSize < length; offset += partSize) parts.push(sendPart(offset, false));
    return all(parts).then(() => sendPart(offset, true));
  };
  const invoke = (name, args) => {
    let sent;
    try {
      const object = typeof args === 'object' && args !== null && !Array.isArray(args) ? args : {};
      const key = byteMember(object);
      // The name on a line of its own, so the native side reads the arguments' text only once.
      sent = key !== null ? sendBytes(name, object, key)
        : post(token + '\n' + stringify(toText(name)) + '\n' + stringify(object));
    } catch (error) {
      return Promise.reject(toText(error && error.message ? error.message : error));
    }
    return sent.then(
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

std::string bridge_answer_text(bool ok, const std::string& payload) {
  // The payload is pasted in unchanged, so it must be a complete JSON text. A command without a
  // result needs "null" here: an empty payload would leave nothing after "value": and the page
  // could not parse the reply.
  if (ok) return "{\"ok\":true,\"value\":" + payload + "}";
  // Error texts may quote bytes that are not UTF-8, on which a plain dump() would throw. The
  // replace handler writes U+FFFD for them, so the page still gets its error.
  return nlohmann::json{{"ok", false}, {"error", payload}}.dump(
      -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {

// The JSON string at the start of `text`, up to its line break; the rest follows it.
std::optional<std::string> take_json_line(std::string_view& text) {
  // JSON writes a line break inside a string as an escape, so the first raw break ends the value
  // even when the name itself contains one.
  const size_t end = text.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  // With exceptions turned off, bad JSON gives a discarded value, which is not a string, so
  // malformed text and a wrong type leave by the same return. The view moves on only after
  // success.
  const nlohmann::json value = nlohmann::json::parse(text.substr(0, end), nullptr, false);
  if (!value.is_string()) return std::nullopt;
  text.remove_prefix(end + 1);
  return value.get<std::string>();
}

}  // namespace

Result<BridgeMessage> parse_bridge_message(std::string_view text, std::string_view token) {
  const size_t token_end = text.find('\n');
  // An empty expected token is refused outright; otherwise a message beginning with a line break
  // would match it.
  if (token.empty() || token_end == std::string_view::npos || text.substr(0, token_end) != token)
    return make_error(std::string(kRefusedCallError));
  text.remove_prefix(token_end + 1);
  const size_t name_end = text.find('\n');
  if (name_end == std::string_view::npos) return make_error("Malformed command message");
  const nlohmann::json name = nlohmann::json::parse(text.substr(0, name_end), nullptr, false);
  if (!name.is_string()) return make_error("Malformed command message");
  // The arguments are passed on unparsed, so bad JSON in them is not noticed here. They point into
  // the caller's text, which must outlive the result.
  return BridgeMessage{name.get<std::string>(), text.substr(name_end + 1)};
}

namespace {

// A count the page wrote: decimal digits only, at most `max`.
std::optional<size_t> read_count(const std::string& text, size_t max) {
  // Twelve digits always fit in an unsigned long long, so stoull cannot throw for range. The digit
  // check also shuts out a sign or leading space, which stoull would accept: "-1" would wrap to a
  // huge number.
  if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const unsigned long long n = std::stoull(text);
  if (n > max) return std::nullopt;
  return static_cast<size_t>(n);
}

}  // namespace

Result<ByteRequest> parse_byte_request(const ByteCallRequest& request, std::string_view token) {
  // A page of another origin could not read the answer anyway (no CORS header is ever sent),
  // but it is refused before anything is done.
  const std::string_view app_origin = kAppPrefix.substr(0, kAppPrefix.size() - 1);
  const bool own_origin = request.origin.empty() || request.origin == app_origin;
  if (token.empty() || request.token != token || request.method != "POST" || !own_origin)
    return make_error(std::string(kRefusedCallError));
  ByteRequest out;
  const auto total = read_count(request.length, kMaxByteCallBytes);
  const auto offset = read_count(request.offset, kMaxByteCallBytes);
  // An offset equal to the total is allowed because an empty list is sent with both at 0.
  if (request.parcel.empty() || request.parcel.size() > 64 || !total || !offset || *offset > *total)
    return make_error("Malformed command message");
  out.part = platform::BytePart{request.parcel, *offset, *total};
  // Without the call header this is an early part; leaving `call` unset tells take_byte_part that
  // more parts follow.
  if (request.call.empty()) return out;
  // The call travels percent-encoded because a header value cannot hold the raw line breaks that
  // separate its three pieces.
  const auto decoded = percent_decode(request.call);
  if (!decoded) return make_error("Malformed command message");
  std::string_view text(*decoded);
  auto name = take_json_line(text);
  if (!name) return make_error("Malformed command message");
  auto key = take_json_line(text);
  if (!key) return make_error("Malformed command message");
  // `text` views `decoded`, which ends with this function, so the arguments are copied out.
  out.call = ByteCall{std::move(*name), std::move(*key), std::string(text)};
  return out;
}

}  // namespace girandel::platform::gtk
