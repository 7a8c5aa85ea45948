#pragma once

// The byte road's side of the app scheme: what a request says, its body read into the
// program's byte lists, and its one answer.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "platform/byte_lists.h"
#include "platform/gtk/asset_server.h"
#include "platform/gtk/bridge_script.h"

typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;

namespace girandel::platform::gtk {

// Answers a request of the app scheme, with the page's policy when one is given.
void finish_scheme_request(WebKitURISchemeRequest* request, const SchemeAnswer& answer,
                           const std::string& content_security_policy);

// The page's call by the byte road: answered once, as the request's body; with "The command
// ended without an answer" when dropped unanswered.
class PendingByteCall {
 public:
  PendingByteCall(WebKitURISchemeRequest* request, std::string content_security_policy);
  ~PendingByteCall();
  PendingByteCall(const PendingByteCall&) = delete;
  PendingByteCall& operator=(const PendingByteCall&) = delete;
  void settle(bool ok, const std::string& payload, int status = 200);

 private:
  WebKitURISchemeRequest* request_;
  std::string content_security_policy_;
  bool done_ = false;
};

// The method and headers of a byte-road request.
ByteCallRequest byte_call_request_of(WebKitURISchemeRequest* request);

// The request's body taken into its list (see platform::ByteLists::add). Only for a request that
// carried the window's token.
Result<std::optional<std::vector<uint8_t>>> take_byte_part(platform::ByteLists& lists,
                                                           const std::string& owner,
                                                           const ByteRequest& message,
                                                           WebKitURISchemeRequest* request);

}  // namespace girandel::platform::gtk
