#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/gtk/bridge_script.h"
#include "platform/gtk/byte_parcels.h"

namespace girandel::platform::gtk {
namespace {

const std::string kToken = "0123456789abcdef0123456789abcdef";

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
  auto part = parse_byte_request(part_request("3", "10"), kToken);
  ASSERT_TRUE(part) << part.error();
  EXPECT_EQ(part->part.parcel, "7");
  EXPECT_EQ(part->part.offset, 3u);
  EXPECT_EQ(part->part.total, 10u);
  EXPECT_FALSE(part->call);

  ByteCallRequest last = part_request("10", "10");
  last.origin = "girandel://localhost";
  // encodeURIComponent("\"save\"\n\"bytes\"\n{\"path\":\"olá\"}")
  last.call = "%22save%22%0A%22bytes%22%0A%7B%22path%22%3A%22ol%C3%A1%22%7D";
  auto call = parse_byte_request(last, kToken);
  ASSERT_TRUE(call) << call.error();
  ASSERT_TRUE(call->call);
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
    EXPECT_EQ(got.error(), c.error) << c.what;
  }
  EXPECT_FALSE(parse_byte_request(part_request(), ""));
}

// A request body, read in the small pieces a stream may give.
BodyReader body_of(const std::vector<uint8_t>& bytes, size_t piece = 1000) {
  auto at = std::make_shared<size_t>(0);
  return [&bytes, at, piece](uint8_t* into, size_t max) -> Result<size_t> {
    const size_t n = std::min({max, piece, bytes.size() - *at});
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(*at), n, into);
    *at += n;
    return n;
  };
}

std::vector<uint8_t> random_bytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> out(size);
  for (uint8_t& b : out) b = static_cast<uint8_t>(random());
  return out;
}

TEST(ByteParcels, PartsArrivingInAnyOrderMakeTheListByteForByte) {
  ByteParcels parcels(1u << 30);
  for (size_t size : {size_t{0}, size_t{1}, size_t{255}, size_t{10'000'019}}) {
    const auto list = random_bytes(size, static_cast<unsigned>(size));
    const size_t part = 3u << 20;
    std::vector<size_t> offsets;
    for (size_t at = 0; at + part < size; at += part) offsets.push_back(at);
    std::shuffle(offsets.begin(), offsets.end(), std::mt19937(3));
    const std::string id = "p" + std::to_string(size);
    for (size_t at : offsets) {
      const std::vector<uint8_t> piece(list.begin() + at, list.begin() + at + part);
      auto got = parcels.add({id, at, size}, false, body_of(piece));
      ASSERT_TRUE(got) << got.error();
      EXPECT_FALSE(*got);
    }
    const size_t last = offsets.empty() ? 0 : (size - 1) / part * part;
    const std::vector<uint8_t> tail(list.begin() + last, list.end());
    auto whole = parcels.add({id, last, size}, true, body_of(tail, 4096));
    ASSERT_TRUE(whole) << whole.error();
    ASSERT_TRUE(*whole);
    EXPECT_TRUE(**whole == list) << size;
    EXPECT_EQ(parcels.held(), 0u);
  }
}

TEST(ByteParcels, PartsThatDoNotFitEndTheirListAndFreeIt) {
  // Every part carries four bytes; all parts but the last are taken, the last is refused.
  struct Step {
    BytePart part;
    bool last;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::string error;
  };
  const std::string disagree = "The parts of a byte list do not agree";
  for (const Case& c : {
           Case{"past the end", {{{"a", 0, 6}, false}, {{"a", 4, 6}, true}}, disagree},
           Case{"another length", {{{"a", 0, 8}, false}, {{"a", 4, 9}, true}}, disagree},
           Case{"more bytes than the list", {{{"a", 0, 8}, false}, {{"a", 0, 8}, false}, {{"a", 4, 8}, false}}, disagree},
           Case{"a gap", {{{"a", 0, 12}, false}, {{"a", 8, 12}, true}}, "The byte list arrived incomplete"},
       }) {
    ByteParcels parcels(1000);
    const std::vector<uint8_t> four{1, 2, 3, 4};
    for (size_t i = 0; i + 1 < c.steps.size(); ++i) {
      ASSERT_TRUE(parcels.add(c.steps[i].part, c.steps[i].last, body_of(four))) << c.what;
    }
    const auto got = parcels.add(c.steps.back().part, c.steps.back().last, body_of(four));
    ASSERT_FALSE(got) << c.what;
    EXPECT_EQ(got.error(), c.error) << c.what;
    EXPECT_EQ(parcels.held(), 0u) << c.what;
  }
}

TEST(ByteParcels, TheListsOnTheirWayAreBoundedAndALeftPageFreesThem) {
  ByteParcels parcels(100);
  const std::vector<uint8_t> ten(10, 9);
  ASSERT_TRUE(parcels.add({"a", 0, 60}, false, body_of(ten)));
  const auto over = parcels.add({"b", 0, 41}, false, body_of(ten));
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error(), "The byte list is larger than the program takes");
  EXPECT_TRUE(parcels.add({"c", 0, 40}, false, body_of(ten)));
  EXPECT_EQ(parcels.held(), 100u);
  // A stream that fails ends its list.
  const auto failed = parcels.add({"c", 10, 40}, false,
                                  [](uint8_t*, size_t) -> Result<size_t> { return make_error("gone"); });
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "gone");
  EXPECT_EQ(parcels.held(), 60u);
  parcels.clear();
  EXPECT_EQ(parcels.held(), 0u);
  EXPECT_TRUE(parcels.add({"d", 0, 100}, false, body_of(ten)));
}

}  // namespace
}  // namespace girandel::platform::gtk
