/*
 * Checks how ByteLists joins a list of bytes that arrives in parts, each with an owner, an id, an
 * offset and the total length. A part not marked last yields an empty result, and the last one
 * yields the whole list and frees what was held. A part that breaks a rule, passes a limit or
 * fails to read ends its list, so a sender has to start again. Time is passed in by the caller,
 * which lets the stall tests run without waiting.
 */
#include "platform/byte_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

namespace girandel::platform {
namespace {

using namespace std::chrono_literals;
using Clock = ByteLists::Clock;

const Clock::time_point t0{};

// A request body, read in the small pieces a stream may give.
BodyReader body_of(std::vector<uint8_t> bytes, size_t piece = 1000) {
  // Bytes and position are shared, so a copied reader goes on where the other stopped and does not
  // start over.
  auto held = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
  auto at = std::make_shared<size_t>(0);
  return [held, at, piece](uint8_t* into, size_t max) -> Result<size_t> {
    // Ten bytes in pieces of three come as 3, 3, 3, 1 and then 0, which marks the end of the body.
    const size_t n = std::min({max, piece, held->size() - *at});
    std::copy_n(held->begin() + static_cast<std::ptrdiff_t>(*at), n, into);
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

TEST(ByteLists, PartsArrivingInAnyOrderMakeTheListByteForByte) {
  ByteLists lists;
  for (size_t size : {size_t{0}, size_t{1}, size_t{255}, size_t{10'000'019}}) {
    const auto list = random_bytes(size, static_cast<unsigned>(size));
    const size_t part = 3u << 20;
    std::vector<size_t> offsets;
    // The strict comparison leaves at least one byte for the last part. For 10,000,019 bytes the
    // offsets are 0, 3,145,728 and 6,291,456, and the last part starts at 9,437,184 with 562,835
    // bytes.
    for (size_t at = 0; at + part < size; at += part) offsets.push_back(at);
    std::shuffle(offsets.begin(), offsets.end(), std::mt19937(3));
    const std::string id = "p" + std::to_string(size);
    for (size_t at : offsets) {
      std::vector<uint8_t> piece(list.begin() + at, list.begin() + at + part);
      auto got = lists.add("main", {id, at, size}, false, body_of(std::move(piece)), t0);
      ASSERT_TRUE(got) << got.error();
      EXPECT_FALSE(*got);
    }
    // With no earlier parts the last one starts at 0. Testing for that first also keeps size - 1
    // from wrapping round when the list is empty.
    const size_t last = offsets.empty() ? 0 : (size - 1) / part * part;
    auto whole = lists.add("main", {id, last, size}, true,
                           body_of({list.begin() + last, list.end()}, 4096), t0);
    ASSERT_TRUE(whole) << whole.error();
    // The outer result says that the part was taken, the inner one that the list is complete; both
    // are needed before the bytes can be compared.
    ASSERT_TRUE(*whole);
    EXPECT_TRUE(**whole == list) << size;
    EXPECT_EQ(lists.held(), 0u);
    EXPECT_EQ(lists.count(), 0u);
  }
}

TEST(ByteLists, AListIsTakenOnlyWhenEveryByteCameExactlyOnce) {
  // Parts of four bytes unless said; every step but the last is taken, the last refused.
  struct Step {
    size_t offset;
    size_t total;
    bool last;
    size_t size = 4;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::string error;
  };
  const std::string disagree = "The parts of a byte list do not agree";
  const std::string twice = "A part of a byte list came twice or overlaps another";
  const std::string incomplete = "The byte list arrived incomplete";
  // Parts are half-open ranges. In the gap case 0 to 4 and 8 to 12 leave 4 to 8 uncovered, while
  // in the overlap over two others 2 to 10 meets both. Past the end, 4 + 4 is 8 in a list of 6.
  for (const Case& c : {
           // The first round's hole: as many bytes as the list, one part twice, one missing.
           Case{"a part twice in place of a missing one", {{0, 12, false}, {0, 12, false}}, twice},
           Case{"a part twice, then the last", {{4, 12, false}, {0, 12, false}, {4, 12, false}}, twice},
           Case{"a part into the next one", {{4, 12, false}, {2, 12, false}}, twice},
           Case{"a part from inside another", {{0, 12, false}, {3, 12, false}}, twice},
           Case{"a part over two others", {{0, 12, false}, {8, 12, false}, {2, 12, false, 8}}, twice},
           Case{"the last part over another", {{0, 8, false}, {2, 8, true, 6}}, twice},
           Case{"past the end", {{0, 6, false}, {4, 6, true}}, disagree},
           Case{"another length", {{0, 8, false}, {4, 9, true}}, disagree},
           Case{"an empty part", {{0, 12, false}, {4, 12, false, 0}}, disagree},
           Case{"a part larger than a part may be", {{0, 100, false, 17}}, disagree},
           Case{"a gap", {{0, 12, false}, {8, 12, true}}, incomplete},
           Case{"only the last", {{8, 12, true}}, incomplete},
       }) {
    ByteListLimits limits;
    // Set low so that the 17-byte part is one byte over the limit, while the 8-byte part is still
    // allowed.
    limits.max_part = 16;
    ByteLists lists(limits);
    // Pieces of three make a four-byte part take two reads, so the checks also run on bodies that
    // do not come in one go.
    auto step = [&](const Step& s) {
      return lists.add("main", {"a", s.offset, s.total}, s.last,
                       body_of(std::vector<uint8_t>(s.size, 7), 3), t0);
    };
    for (size_t i = 0; i + 1 < c.steps.size(); ++i) ASSERT_TRUE(step(c.steps[i])) << c.what;
    const auto got = step(c.steps.back());
    ASSERT_FALSE(got) << c.what;
    EXPECT_EQ(got.error(), c.error) << c.what;
    // A refused part takes the parts accepted before it along, so nothing stays held for a list
    // that can no longer be completed.
    EXPECT_EQ(lists.held(), 0u) << c.what;
    EXPECT_EQ(lists.count(), 0u) << c.what;
    // The list is gone: its last part alone is incomplete.
    EXPECT_FALSE(lists.add("main", {"a", 8, 12}, true, body_of({1, 2, 3, 4}), t0)) << c.what;
  }
}

TEST(ByteLists, TheCountAndTheBytesOfAllWindowsListsAreBounded) {
  ByteListLimits limits;
  limits.max_lists = 3;
  limits.max_bytes = 100;
  limits.max_part = 30;
  ByteLists lists(limits);
  const auto ten = [] { return body_of(std::vector<uint8_t>(10, 9)); };
  // A list declared as large as all holds only as far as its parts reach, and blocks no other.
  ASSERT_TRUE(lists.add("main", {"huge", 0, 100}, false, ten(), t0));
  // Ten bytes came but 30 are held: room is counted from the start of the list to the part's
  // offset plus the largest part allowed, and no further than the total.
  EXPECT_EQ(lists.held(), 30u);
  ASSERT_TRUE(lists.add("about", {"1", 0, 60}, false, ten(), t0));
  ASSERT_TRUE(lists.add("main", {"2", 0, 10}, false, ten(), t0));
  // The list of 60 adds 30 and the list of 10 adds only its total: 30 + 30 + 10 is 70.
  EXPECT_EQ(lists.held(), 70u);
  // The id "1" is also in use by the about window. Owner and id together name a list, so this
  // would be a fourth one, over the limit of three.
  const auto fourth = lists.add("update", {"1", 0, 10}, false, ten(), t0);
  ASSERT_FALSE(fourth);
  EXPECT_EQ(fourth.error(), "Too many byte lists are on their way");
  // The bytes of every window together: 100 held, a part reaching further is refused.
  ASSERT_TRUE(lists.add("about", {"1", 30, 60}, false, body_of(std::vector<uint8_t>(30, 9)), t0));
  // The part at 30 takes its list to 60, so 30 + 60 + 10 reaches the limit exactly and is still
  // allowed.
  EXPECT_EQ(lists.held(), 100u);
  // From offset 10 the list would reach 40 in place of 30, making 110 in all. The refusal drops
  // the huge list, which leaves 60 + 10.
  const auto beyond = lists.add("main", {"huge", 10, 100}, false, ten(), t0);
  ASSERT_FALSE(beyond);
  EXPECT_EQ(beyond.error(), "The byte lists on their way are more than the program takes");
  EXPECT_EQ(lists.count(), 2u);
  EXPECT_EQ(lists.held(), 70u);
  // A window's page that goes away lets go of its lists only.
  lists.drop_owner("about");
  EXPECT_EQ(lists.count(), 1u);
  EXPECT_EQ(lists.held(), 10u);
  // Only 10 bytes are held and the first part would fit, but a declared total of 101 can never be
  // met under a limit of 100, so it is refused at once.
  EXPECT_FALSE(lists.add("main", {"3", 0, 101}, false, ten(), t0));
}

TEST(ByteLists, AHundredThousandUnfinishedListsHoldOnlyWhatTheLimitsAllow) {
  ByteLists lists;  // the program's own limits
  size_t refused = 0;
  for (int i = 0; i < 100'000; ++i) {
    // All parts carry the same time, so no list stalls and makes room: once the count is full,
    // each new id is refused.
    if (!lists.add("main", {std::to_string(i), 0, 1000}, false, body_of({1}), t0)) ++refused;
  }
  EXPECT_EQ(lists.count(), ByteListLimits{}.max_lists);
  EXPECT_EQ(refused, 100'000u - ByteListLimits{}.max_lists);
  EXPECT_LE(lists.held(), ByteListLimits{}.max_lists * 1000);
}

TEST(ByteLists, AListThatStallsIsLetGoAndEachPartKeepsItAlive) {
  ByteListLimits limits;
  limits.stall = 30s;
  ByteLists lists(limits);
  const auto four = [] { return body_of({1, 2, 3, 4}); };
  ASSERT_TRUE(lists.add("main", {"slow", 0, 12}, false, four(), t0));
  ASSERT_TRUE(lists.add("main", {"gone", 0, 12}, false, four(), t0));
  ASSERT_TRUE(lists.add("main", {"slow", 4, 12}, false, four(), t0 + 25s));
  // At exactly 30 s without a part a list is kept; at 31 s "gone" is dropped, while "slow" had its
  // last part 6 s before.
  lists.drop_stalled(t0 + 30s);
  EXPECT_EQ(lists.count(), 2u);
  lists.drop_stalled(t0 + 31s);
  EXPECT_EQ(lists.count(), 1u);
  EXPECT_EQ(lists.held(), 12u);
  // A part after the limit finds its list gone, and the list left is whole.
  EXPECT_FALSE(lists.add("main", {"gone", 8, 12}, true, four(), t0 + 40s));
  // Fifty seconds after its start the list still stands, because the limit runs from its latest
  // part, at 25 s.
  const auto slow = lists.add("main", {"slow", 8, 12}, true, four(), t0 + 50s);
  ASSERT_TRUE(slow) << slow.error();
  EXPECT_EQ(**slow, (std::vector<uint8_t>{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}));
  // Lists stalled are let go when any part comes, too.
  ASSERT_TRUE(lists.add("main", {"old", 0, 12}, false, four(), t0));
  // Adding this part is enough to let "old" go after 31 s, with no call to drop_stalled, so the
  // one list counted is "new".
  ASSERT_TRUE(lists.add("main", {"new", 0, 12}, false, four(), t0 + 31s));
  EXPECT_EQ(lists.count(), 1u);
}

TEST(ByteLists, AFailingStreamEndsItsList) {
  ByteLists lists;
  ASSERT_TRUE(lists.add("main", {"a", 0, 40}, false, body_of(std::vector<uint8_t>(10, 1)), t0));
  // The reader's error text is passed on unchanged, and the ten bytes accepted earlier are let go
  // with the list.
  const auto failed = lists.add("main", {"a", 10, 40}, false,
                                [](uint8_t*, size_t) -> Result<size_t> { return make_error("gone"); }, t0);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "gone");
  EXPECT_EQ(lists.count(), 0u);
  EXPECT_EQ(lists.held(), 0u);
}

}  // namespace
}  // namespace girandel::platform
