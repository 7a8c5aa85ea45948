/*
 * Tests parse_byte_request, which reads requests that bring a command's bytes in parts. Each
 * request names its parcel, its offset and the total length, and one that also carries a call
 * gives the command's name, the argument the bytes belong to and the remaining arguments. The
 * tests start from one valid request and change it, so a refusal can be traced to the field that
 * was changed.
 */
#include <gtest/gtest.h>

#include "platform/gtk/bridge_script.h"

namespace girandel::platform::gtk {
namespace {

// The leading 0 matters: the "one digit off" case below makes its wrong token by writing a 1
// there.
const std::string kToken = "0123456789abcdef0123456789abcdef";

// Offset and length stay text, since checking them as numbers is part of what is tested. The
// default length of 5 is what makes an offset of 6 lie past the end.
ByteCallRequest part_request(std::string offset = "0", std::string length = "5") {
  ByteCallRequest r;
  r.method = "POST";
  r.token = kToken;
  r.parcel = "7";
  r.offset = std::move(offset);
  r.length = std::move(length);
  return r;
}

TEST(ByteRoadRequests, APartAndACallCarryTheirPlaceAndTheRestOfTheArguments) {
  // The length field is the size of the whole, not of this part, so "3" and "10" read as offset 3
  // of 10.
  auto part = parse_byte_request(part_request("3", "10"), kToken);
  ASSERT_TRUE(part) << part.error();
  EXPECT_EQ(part->part.list, "7");
  EXPECT_EQ(part->part.offset, 3u);
  EXPECT_EQ(part->part.total, 10u);
  EXPECT_FALSE(part->call);

  // An offset equal to the total is still valid, here 10 of 10, whereas 6 of 5 is refused below.
  ByteCallRequest last = part_request("10", "10");
  last.origin = "girandel://localhost";
  // encodeURIComponent("\"save\"\n\"bytes\"\n{\"path\":\"olá\"}")
  last.call = "%22save%22%0A%22bytes%22%0A%7B%22path%22%3A%22ol%C3%A1%22%7D";
  auto call = parse_byte_request(last, kToken);
  ASSERT_TRUE(call) << call.error();
  ASSERT_TRUE(call->call);
  // The decoded call has three lines: name, bytes key and arguments, the first two without their
  // JSON quotes in the result.
  EXPECT_EQ(call->call->name, "save");
  EXPECT_EQ(call->call->bytes_key, "bytes");
  EXPECT_EQ(call->call->args_json, "{\"path\":\"ol\xC3\xA1\"}");
}

TEST(ByteRoadRequests, OnlyAPostWithTheWindowsTokenFromOurOriginIsTaken) {
  const std::string refused(kRefusedCallError);
  const std::string malformed = "Malformed command message";
  struct Case {
    const char* what;
    void (*change)(ByteCallRequest&);
    std::string error;
  };
  // A wrong token, method or origin gives the refusal, and a bad field in an otherwise accepted
  // request the malformed error. Among the last three, one call decodes to two lines instead of
  // three, and another has the number 1 where the key's string belongs.
  for (const Case& c : {
           Case{"no token", [](ByteCallRequest& r) { r.token.clear(); }, refused},
           Case{"one digit off", [](ByteCallRequest& r) { r.token[0] = '1'; }, refused},
           Case{"longer", [](ByteCallRequest& r) { r.token += "0"; }, refused},
           Case{"a GET", [](ByteCallRequest& r) { r.method = "GET"; }, refused},
           Case{"a preflight", [](ByteCallRequest& r) { r.method = "OPTIONS"; }, refused},
           Case{"an opaque origin", [](ByteCallRequest& r) { r.origin = "null"; }, refused},
           Case{"a web origin", [](ByteCallRequest& r) { r.origin = "https://example.com"; }, refused},
           Case{"a look-alike", [](ByteCallRequest& r) { r.origin = "girandel://localhost.evil"; }, refused},
           Case{"an origin with a path", [](ByteCallRequest& r) { r.origin = "girandel://localhost/"; }, refused},
           Case{"no parcel", [](ByteCallRequest& r) { r.parcel.clear(); }, malformed},
           Case{"a signed offset", [](ByteCallRequest& r) { r.offset = "-1"; }, malformed},
           Case{"an offset past the end", [](ByteCallRequest& r) { r.offset = "6"; }, malformed},
           Case{"no length", [](ByteCallRequest& r) { r.length.clear(); }, malformed},
           Case{"a length past the limit", [](ByteCallRequest& r) { r.length = "1073741825"; }, malformed},
           Case{"a length in hex", [](ByteCallRequest& r) { r.length = "0x10"; }, malformed},
           Case{"a broken escape", [](ByteCallRequest& r) { r.call = "%22a%22%0A%2"; }, malformed},
           Case{"a call without its key", [](ByteCallRequest& r) { r.call = "%22a%22%0A%7B%7D"; }, malformed},
           Case{"a key that is no string", [](ByteCallRequest& r) { r.call = "%22a%22%0A1%0A%7B%7D"; }, malformed},
       }) {
    ByteCallRequest r = part_request();
    c.change(r);
    const auto got = parse_byte_request(r, kToken);
    ASSERT_FALSE(got) << c.what;
    // The exact text is compared because a request turned down for the wrong reason would
    // otherwise pass.
    EXPECT_EQ(got.error(), c.error) << c.what;
  }
  // Without a token of its own a window takes nothing, even when the request is complete.
  EXPECT_FALSE(parse_byte_request(part_request(), ""));
}

}  // namespace
}  // namespace girandel::platform::gtk
