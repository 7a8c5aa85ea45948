#include "app/args_parser.h"

#include <gtest/gtest.h>

namespace girandel::app {
namespace {

TEST(ArgsParser, ByteArraysBecomeOneBufferAndEveryKindReadsAsFromThePlainParser) {
  const ArgKind kinds[] = {ArgKind::Text,       ArgKind::OptionalText, ArgKind::Flag,
                           ArgKind::U32,        ArgKind::U64,          ArgKind::OptionalU64,
                           ArgKind::U32List,    ArgKind::ByteList,     ArgKind::OptionalTextList};
  for (const std::string& text : {
           std::string(R"({"k": [0, 255, 7]})"),
           std::string(" {\"k\" :\n[ 0 ,\t10 ,255 ] , \"a\":\"x\\\"]\",\"b\":{\"c\":[1]}} "),
           std::string(R"({"k": [01]})"),
           std::string(R"({"k": [1e2]})"),
           std::string(R"({"k": [2555]})"),
           std::string(R"({"k": [1,]})").substr(0, 9) + "2]}",
           std::string("{\">\":888\0\0\08}", 13),
           std::string("{\"k\":[1,2]} x"),
           std::string(R"({"k": [1, 2, 256]})"),
           std::string(R"({"k": [1, -2, 3]})"),
           std::string(R"({"k": [1, 2.0]})"),
           std::string(R"({"k": [1, "a"]})"),
           std::string(R"({"k": [1, [2, 3], 4]})"),
           std::string(R"({"k": [1, {"a": [5]}]})"),
           std::string(R"({"k": []})"),
           std::string(R"({"k": null, "k": [9]})"),
           std::string(R"({"k": ["a", "b"]})"),
           std::string(R"({"k": {"x": [1, 2]}})"),
           std::string(R"([1, 2, 3])"),
       }) {
    const Json plain = Json::parse(text, nullptr, false);
    const Json fast = parse_command_args(text);
    ASSERT_EQ(fast.is_discarded(), plain.is_discarded()) << text;
    if (plain.is_discarded()) continue;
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
