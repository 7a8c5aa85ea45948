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

}  // namespace girandel::app
