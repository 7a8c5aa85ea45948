/*
 * Pins down how command arguments are read from JSON: a table pairs argument kinds with values and
 * verdicts, then a second test fixes which bad argument gets named.
 */
#include "app/command_args.h"

#include <gtest/gtest.h>

namespace girandel::app {
namespace {

TEST(CommandArgs, EachKindAcceptsOnlyItsJson) {
  struct Case {
    ArgKind kind;
    Json value;
    bool ok;
  };
  // The pairs sit on the edges: 4294967295 fits in 32 bits and passes, 4294967296 is one more and
  // fails, and 1.0 fails because JSON holds it as a float.
  const Case cases[] = {
      {ArgKind::U32, 4294967295u, true},      {ArgKind::U32, 4294967296u, false},
      {ArgKind::U32, -5, false},              {ArgKind::U32, 1.0, false},
      {ArgKind::U64, 18446744073709551615u, true}, {ArgKind::Flag, "true", false},
      {ArgKind::ByteList, Json{0, 255}, true}, {ArgKind::ByteList, Json{256}, false},
      {ArgKind::U32List, Json{1, -1}, false},  {ArgKind::OptionalText, nullptr, true},
      {ArgKind::Text, nullptr, false},         {ArgKind::OptionalTextList, Json{"a", 1}, false},
  };
  for (const Case& c : cases) {
    const auto got = read_arg(Json{{"k", c.value}}, "cmd", {"k", c.kind});
    EXPECT_EQ(got.ok(), c.ok) << c.value.dump();
    if (!got) EXPECT_EQ(got.error().rfind("invalid args `k` for command `cmd`: ", 0), 0u);
  }
}

TEST(CommandArgs, TheFirstUnreadableArgumentInOrderIsTheOneNamed) {
  // Both would fail, `a` being absent and `b` text; the order of the list decides.
  const auto got = read_args(Json{{"b", "x"}}, "c", {{"a", ArgKind::Flag}, {"b", ArgKind::U32}});
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error(), "invalid args `a` for command `c`: command c missing required key a");
}

}  // namespace
}  // namespace girandel::app
