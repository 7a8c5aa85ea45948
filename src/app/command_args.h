#pragma once

// Reading a command's arguments from the page's JSON object, one kind per member.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.h"

namespace girandel::app {

using Json = nlohmann::ordered_json;

enum class ArgKind { Text, OptionalText, Flag, U32, U64, OptionalU64, U32List, ByteList,
                     OptionalTextList };

struct ArgRule {
  std::string_view key;
  ArgKind kind;
};

// Absent optional members read as std::monostate.
using ArgValue = std::variant<std::monostate, std::string, bool, uint32_t, uint64_t,
                              std::vector<uint32_t>, std::vector<uint8_t>,
                              std::vector<std::string>>;

// The error is the whole answer: "invalid args `key` for command `name`: reason".
Result<ArgValue> read_arg(const Json& args, std::string_view command, const ArgRule& rule);

// Every argument in the order given; the first that cannot be read ends the reading.
Result<std::vector<ArgValue>> read_args(const Json& args, std::string_view command,
                                        const std::vector<ArgRule>& rules);

// The same, but a byte buffer (a JSON binary value) read as a byte list is moved out of `args`
// instead of copied: a copy of a 50 MB export is a good part of its whole save.
Result<std::vector<ArgValue>> take_args(Json& args, std::string_view command,
                                        const std::vector<ArgRule>& rules);

// The readers of an argument read by the rules above: the kind is the rule's, so the value holds it.

inline const std::string& text_arg(const std::vector<ArgValue>& v, size_t i) {
  return std::get<std::string>(v[i]);
}
inline uint32_t u32_arg(const std::vector<ArgValue>& v, size_t i) { return std::get<uint32_t>(v[i]); }
inline uint64_t u64_arg(const std::vector<ArgValue>& v, size_t i) { return std::get<uint64_t>(v[i]); }

// The optional kinds: nothing when the member was absent.
inline std::optional<std::string> optional_text_arg(const std::vector<ArgValue>& v, size_t i) {
  if (const auto* s = std::get_if<std::string>(&v[i])) return *s;
  return std::nullopt;
}
inline std::optional<uint64_t> optional_u64_arg(const std::vector<ArgValue>& v, size_t i) {
  if (const auto* n = std::get_if<uint64_t>(&v[i])) return *n;
  return std::nullopt;
}
inline std::optional<std::vector<std::string>> optional_list_arg(const std::vector<ArgValue>& v,
                                                                 size_t i) {
  if (const auto* l = std::get_if<std::vector<std::string>>(&v[i])) return *l;
  return std::nullopt;
}

}  // namespace girandel::app
