/*
 * Holds parse_command_args against the JSON library's plain parser: both must accept or refuse the
 * same text, and read_arg must give the same value or the same error from either result. The one
 * difference wanted is in storage, where a top-level list of byte-sized numbers is kept as one
 * binary value. Further tests check key order and repeated keys in large objects, and the exact
 * wording of parse errors.
 */
#include "app/args_parser.h"

#include <gtest/gtest.h>

namespace girandel::app {
namespace {

TEST(ArgsParser, ByteArraysBecomeOneBufferAndEveryKindReadsAsFromThePlainParser) {
  const ArgKind kinds[] = {ArgKind::Text,       ArgKind::OptionalText, ArgKind::Flag,
                           ArgKind::U32,        ArgKind::U64,          ArgKind::OptionalU64,
                           ArgKind::U32List,    ArgKind::ByteList,     ArgKind::OptionalTextList};
  // These texts sit at the edge of being a byte list: 255 fits, while 256, -2 and 2.0 do not, and
  // [01] is not JSON at all. The text with zero bytes is given its length of 13, since a plain C
  // string would end at the first of them.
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
    // With exceptions switched off, a bad text comes back as a discarded value, which is matched
    // against the failure in parsed.ok().
    const Json plain = Json::parse(text, nullptr, false);
    const auto parsed = parse_command_args(text);
    ASSERT_EQ(!parsed.ok(), plain.is_discarded()) << text;
    if (plain.is_discarded()) continue;
    const Json& fast = *parsed;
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
  EXPECT_TRUE((*parse_command_args(R"({"bytes": [0, 255, 7]})"))["bytes"].is_binary());
  // One element that is not a byte keeps the whole list an ordinary array, and the 1 read before
  // it must not be lost.
  EXPECT_EQ(parse_command_args(R"({"k": [1, {"a": [5]}]})")->dump(), R"({"k":[1,{"a":[5]}]})");
  for (const char* bad : {"", "{", R"({"k": [1,]})", "{} x", "[1"})
    EXPECT_FALSE(parse_command_args(bad).ok()) << bad;
}
TEST(ArgsParser, ManyMembersAreReadWholeWithRepeatedKeysKeepingTheirFirstPlace) {
  // Top-level members (the scanner), members of a nested object (the event reader) and byte
  // lists among them.
  for (const bool nested : {false, true}) {
    std::string text = nested ? R"({"n": {)" : "{";
    for (int i = 0; i < 50000; ++i) {
      // Odd members are byte lists and even ones plain numbers: k4 is 4, and k49999 is [1, 2, 79]
      // because 49999 % 256 is 79.
      text += "\"k" + std::to_string(i) + "\": " + (i % 2 ? "[1, 2, " + std::to_string(i % 256) + "]"
                                                           : std::to_string(i)) + ", ";
    }
    // Both keys were written before, so the count stays 50000; k5 changes from [1, 2, 5] to "last"
    // but remains the sixth member.
    text += R"("k5": "last", "k7": null})";
    if (nested) text += "}";
    auto parsed = parse_command_args(text);
    ASSERT_TRUE(parsed) << parsed.error();
    const Json& object = nested ? (*parsed)["n"] : *parsed;
    ASSERT_EQ(object.size(), 50000u);
    EXPECT_EQ(object.begin().key(), "k0");
    EXPECT_EQ(std::next(object.begin(), 5).key(), "k5");
    EXPECT_EQ(object["k5"], "last");
    EXPECT_TRUE(object["k7"].is_null());
    EXPECT_EQ(object["k4"], 4);
    // Only the top-level list is binary; the nested one stays an array of numbers, and read_arg
    // has to give the same bytes from both.
    EXPECT_EQ(object["k49999"].is_binary(), !nested);
    const auto bytes = read_arg(object, "cmd", {"k49999", ArgKind::ByteList});
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::get<std::vector<uint8_t>>(*bytes), (std::vector<uint8_t>{1, 2, 49999 % 256}));
  }
}

TEST(ArgsParser, TextThatIsNotJsonSaysWhatIsWrongWithIt) {
  struct Case {
    std::string text;
    std::string error;
  };
  for (const Case& c : {
           Case{R"({"bytes": 1e400})", "number overflow parsing '1e400'"},
           Case{R"({"bytes": [1, 2, 1e400]})", "number overflow parsing '1e400'"},
           Case{R"({"p": "\udc00"})",
                "parse error at line 1, column 13: syntax error while parsing value - invalid "
                "string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF; last read: "
                "'\"\\udc00'"},
           Case{"", "parse error at line 1, column 1: syntax error while parsing value - "
                    "unexpected end of input; expected '[', '{', or a literal"},
       }) {
    const auto parsed = parse_command_args(c.text);
    ASSERT_FALSE(parsed) << c.text;
    EXPECT_EQ(parsed.error(), c.error) << c.text;
  }
}


}  // namespace
}  // namespace girandel::app
