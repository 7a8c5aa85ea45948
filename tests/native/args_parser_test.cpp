#include "app/args_parser.h"

#include <gtest/gtest.h>

namespace girandel::app {
namespace {

TEST(ArgsParser, ByteArraysBecomeOneBufferAndEveryKindReadsAsFromThePlainParser) {
  const ArgKind kinds[] = {ArgKind::Text,       ArgKind::OptionalText, ArgKind::Flag,
                           ArgKind::U32,        ArgKind::U64,          ArgKind::OptionalU64,
                           ArgKind::U32List,    ArgKind::ByteList,     ArgKind::OptionalTextList};
  for (const char* text : {
           R"({"k": [0, 255, 7]})",
           R"({"k": [1, 2, 256]})",
           R"({"k": [1, -2, 3]})",
           R"({"k": [1, 2.0]})",
           R"({"k": [1, "a"]})",
           R"({"k": [1, [2, 3], 4]})",
           R"({"k": [1, {"a": [5]}]})",
           R"({"k": []})",
           R"({"k": null, "k": [9]})",
           R"({"k": ["a", "b"]})",
           R"({"k": {"x": [1, 2]}})",
           R"([1, 2, 3])",
       }) {
    const Json plain = Json::parse(text);
    const Json fast = parse_command_args(text);
    ASSERT_FALSE(fast.is_discarded()) << text;
    for (ArgKind kind : kinds) {
      const auto a = read_arg(plain, "cmd", {"k", kind});
      const auto b = read_arg(fast, "cmd", {"k", kind});
      ASSERT_EQ(a.ok(), b.ok()) << text;
      if (a.ok()) {
        EXPECT_TRUE(*a == *b) << text;
      } else {
        EXPECT_EQ(a.error(), b.error()) << text;
      }
    }
  }
  EXPECT_TRUE(parse_command_args(R"({"bytes": [0, 255, 7]})")["bytes"].is_binary());
  EXPECT_EQ(parse_command_args(R"({"k": [1, {"a": [5]}]})").dump(), R"({"k":[1,{"a":[5]}]})");
  for (const char* bad : {"", "{", R"({"k": [1,]})", "{} x", "[1"})
    EXPECT_TRUE(parse_command_args(bad).is_discarded()) << bad;
}

}  // namespace
}  // namespace girandel::app
