/*
 * Connects WebKit's scheme requests to the bridge's plain types. byte_call_request_of copies the
 * method and headers out for parse_byte_request to judge; only then may take_byte_part read the
 * body. A call that has to wait for its command is held in a PendingByteCall, which answers once
 * through settle. All its answers go out through finish_scheme_request, which adds the headers.
 */
#include "platform/gtk/byte_road.h"

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

namespace girandel::platform::gtk {

void finish_scheme_request(WebKitURISchemeRequest* request, const SchemeAnswer& answer,
                           const std::string& content_security_policy) {
  const gint64 size = static_cast<gint64>(answer.bytes.size());
  // g_bytes_new copies the data, so the answer may be destroyed as soon as this function returns.
  // The stream and the response each take their own reference to what they are given, which is why
  // ours is released right after each step.
  GBytes* bytes = g_bytes_new(answer.bytes.data(), answer.bytes.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(answer.status),
                                        answer.reason.c_str());
  webkit_uri_scheme_response_set_content_type(response, answer.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", answer.content_type.c_str());
  // Makes the page go by the declared content type instead of guessing one from the bytes.
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  if (!content_security_policy.empty()) {
    soup_message_headers_append(headers, "Content-Security-Policy",
                                content_security_policy.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

// The added reference keeps the request alive until the command has finished, which may be long
// after the scheme handler has returned.
PendingByteCall::PendingByteCall(WebKitURISchemeRequest* request, std::string content_security_policy)
    : request_(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))),
      content_security_policy_(std::move(content_security_policy)) {}

PendingByteCall::~PendingByteCall() {
  // A request left unfinished would keep the page's promise waiting for ever, so a call dropped
  // without an answer is settled as an error. This must come before the reference is released,
  // since settle still uses the request.
  if (!done_) settle(false, "The command ended without an answer");
  g_object_unref(request_);
}

void PendingByteCall::settle(bool ok, const std::string& payload, int status) {
  // A request can be finished only once: the first answer wins and later ones are ignored, the
  // destructor's included.
  if (done_) return;
  done_ = true;
  SchemeAnswer answer;
  answer.status = status;
  // Any status but 200 gets this reason. The bridge reads only the JSON body, so it is `ok` there,
  // not the status, that decides whether the call resolves or rejects.
  answer.reason = status == 200 ? "OK" : "Forbidden";
  answer.content_type = "application/json; charset=utf-8";
  answer.bytes = bridge_answer_text(ok, payload);
  finish_scheme_request(request_, answer, content_security_policy_);
}

namespace {

std::string header(SoupMessageHeaders* headers, std::string_view name) {
  // The name is copied to a string because a string_view need not end in NUL. No headers at all
  // and a missing header both give an empty string.
  const char* value = headers ? soup_message_headers_get_one(headers, std::string(name).c_str())
                              : nullptr;
  return value ? value : "";
}

}  // namespace

ByteCallRequest byte_call_request_of(WebKitURISchemeRequest* request) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  ByteCallRequest sent;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  // A missing method becomes empty and is then refused, as it is not "POST".
  sent.method = method ? method : "";
  sent.token = header(headers, kTokenHeader);
  sent.origin = header(headers, "Origin");
  sent.parcel = header(headers, kParcelHeader);
  sent.offset = header(headers, kOffsetHeader);
  sent.length = header(headers, kLengthHeader);
  sent.call = header(headers, kCallHeader);
  return sent;
}

Result<std::optional<std::vector<uint8_t>>> take_byte_part(platform::ByteLists& lists,
                                                           const std::string& owner,
                                                           const ByteRequest& message,
                                                           WebKitURISchemeRequest* request) {
  // The body is looked at only for a request that carried the token, which only the bridge
  // holds, and the bridge sends nothing but typed arrays. No other body may reach this:
  // WebKitGTK 2.50 crashes in get_http_body on a body holding a Blob, and nothing in the
  // request tells such a body apart beforehand. A request without a body has no stream.
  GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
  // The presence of a call marks the last part. The reader borrows `body`, so it is valid only
  // until the stream is released below.
  auto taken = lists.add(
      owner, message.part, message.call.has_value(),
      [body](uint8_t* into, size_t max) -> Result<size_t> {
        // A missing body reads as one that ends at once, which is right for an empty list.
        if (!body) return size_t{0};
        GError* error = nullptr;
        // May return fewer bytes than asked for; 0 means the end and -1 a failure, with `error`
        // set.
        const gssize got = g_input_stream_read(body, into, max, nullptr, &error);
        if (got >= 0) return static_cast<size_t>(got);
        // The message is copied into the text before the error that owns it is freed.
        std::string text = std::string("Failed to read the byte list: ") +
                           (error ? error->message : "unknown error");
        g_clear_error(&error);
        return make_error(std::move(text));
      },
      platform::ByteLists::Clock::now());
  // WebKit hands over a reference with the body, so it is released here whether or not the part
  // was accepted.
  if (body) g_object_unref(body);
  return taken;
}

}  // namespace girandel::platform::gtk
