/*
 * Turns the page's JSON arguments into typed values, or into one error text naming the command and
 * the key that failed. The list readers walk the rules in order; read_arg settles absent and null
 * members and leaves the type check to read_value. The inner readers return only the bare reason,
 * and read_arg puts the key and command in front of it once. Values come out in rule order, so a
 * command body fetches them by position.
 */
#include "app/command_args.h"

namespace girandel::app {

namespace {

// Strings are dumped with their quotes, so the number 5 reads as integer `5` and the text as
// string "5". A binary value inside a list ends in the default case.
std::string describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::string: return "string " + value.dump();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
    case Json::value_t::number_float: return "floating point `" + value.dump() + "`";
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    default: return "unsupported value";
  }
}

std::string mismatch(const Json& value, std::string_view expected) {
  return "invalid type: " + describe(value) + ", expected " + std::string(expected);
}

// Whole numbers only; "1.0" is a float and refused, as for any unsigned kind.
Result<uint64_t> read_unsigned(const Json& value, uint64_t max, std::string_view expected) {
  // Parsed JSON gives non-negative numbers as unsigned, built JSON as signed: take both.
  if (value.is_number_unsigned() || (value.is_number_integer() && value.get<int64_t>() >= 0)) {
    const uint64_t n = value.get<uint64_t>();
    if (n > max) return make_error("invalid value: integer `" + value.dump() + "`, expected " +
                                   std::string(expected));
    return n;
  }
  // Only negative whole numbers get this far: -1 for a byte gives "invalid value: integer `-1`,
  // expected u8", while 1.5 goes on to the type mismatch below.
  if (value.is_number_integer()) {
    return make_error("invalid value: integer `" + value.dump() + "`, expected " +
                      std::string(expected));
  }
  return make_error(mismatch(value, expected));
}

// `max` must fit T, because the cast relies on read_unsigned having refused anything larger. With
// 255 as the limit, an item of 300 fails the whole list instead of wrapping to 44.
template <typename T>
Result<ArgValue> read_list(const Json& value, uint64_t max, std::string_view expected) {
  if (!value.is_array()) return make_error(mismatch(value, "a sequence"));
  std::vector<T> out;
  out.reserve(value.size());
  for (const Json& item : value) {
    auto n = read_unsigned(item, max, expected);
    if (!n) return Error{n.error()};
    out.push_back(static_cast<T>(*n));
  }
  return ArgValue(std::move(out));
}

Result<ArgValue> read_value(const Json& value, ArgKind kind) {
  if (value.is_binary()) {
    const auto& bytes = value.get_binary();
    if (kind == ArgKind::ByteList) return ArgValue(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    // Any other kind reads it as the array of numbers it was sent as.
    Json array = Json::array();
    for (uint8_t byte : bytes) array.push_back(static_cast<uint64_t>(byte));
    // The rebuilt array is not binary, so this recurses only once. Bytes 1 and 2 become a U32List
    // of two numbers; asked for as Text, they fail as a sequence.
    return read_value(array, kind);
  }
  switch (kind) {
    case ArgKind::Text:
    case ArgKind::OptionalText:
      if (!value.is_string()) return make_error(mismatch(value, "a string"));
      return ArgValue(value.get<std::string>());
    case ArgKind::Flag:
      if (!value.is_boolean()) return make_error(mismatch(value, "a boolean"));
      return ArgValue(value.get<bool>());
    case ArgKind::U32: {
      auto n = read_unsigned(value, UINT32_MAX, "u32");
      if (!n) return Error{n.error()};
      // The cast selects the variant's uint32_t member. Without it the value would be held as
      // uint64_t, and u32_arg would throw std::bad_variant_access.
      return ArgValue(static_cast<uint32_t>(*n));
    }
    case ArgKind::U64:
    case ArgKind::OptionalU64: {
      auto n = read_unsigned(value, UINT64_MAX, "u64");
      if (!n) return Error{n.error()};
      return ArgValue(*n);
    }
    case ArgKind::U32List: return read_list<uint32_t>(value, UINT32_MAX, "u32");
    case ArgKind::ByteList: return read_list<uint8_t>(value, 255, "u8");
    case ArgKind::OptionalTextList: {
      if (!value.is_array()) return make_error(mismatch(value, "a sequence"));
      std::vector<std::string> out;
      for (const Json& item : value) {
        if (!item.is_string()) return make_error(mismatch(item, "a string"));
        out.push_back(item.get<std::string>());
      }
      return ArgValue(std::move(out));
    }
  }
  return make_error("unknown argument kind");
}

bool is_optional(ArgKind kind) {
  return kind == ArgKind::OptionalText || kind == ArgKind::OptionalU64 ||
         kind == ArgKind::OptionalTextList;
}

}  // namespace

Result<ArgValue> read_arg(const Json& args, std::string_view command, const ArgRule& rule) {
  const std::string prefix = "invalid args `" + std::string(rule.key) + "` for command `" +
                             std::string(command) + "`: ";
  const Json* member = nullptr;
  if (args.is_object()) {
    auto it = args.find(rule.key);
    if (it != args.end()) member = &*it;
  }
  // Null counts as absent for the optional kinds only. A null for a Text rule goes on to
  // read_value and fails with "invalid type: null, expected a string", not as a missing key.
  // Arguments that are not an object have no members, so each required key is then missing.
  if (member == nullptr || (member->is_null() && is_optional(rule.kind))) {
    if (is_optional(rule.kind)) return ArgValue(std::monostate{});
    return make_error(prefix + "command " + std::string(command) + " missing required key " +
                      std::string(rule.key));
  }
  auto value = read_value(*member, rule.kind);
  if (!value) return make_error(prefix + value.error());
  return value;
}

Result<std::vector<ArgValue>> read_args(const Json& args, std::string_view command,
                                        const std::vector<ArgRule>& rules) {
  std::vector<ArgValue> values;
  values.reserve(rules.size());
  for (const ArgRule& rule : rules) {
    auto value = read_arg(args, command, rule);
    if (!value) return Error{value.error()};
    values.push_back(std::move(*value));
  }
  return values;
}

Result<std::vector<ArgValue>> take_args(Json& args, std::string_view command,
                                        const std::vector<ArgRule>& rules) {
  std::vector<ArgValue> values;
  values.reserve(rules.size());
  for (const ArgRule& rule : rules) {
    if (rule.kind == ArgKind::ByteList && args.is_object()) {
      auto it = args.find(rule.key);
      if (it != args.end() && it->is_binary()) {
        // The JSON binary type derives from the byte vector, so this base reference lets the
        // storage itself move into the value. The key stays in `args` with its buffer taken, so it
        // must not be read again afterwards.
        std::vector<uint8_t>& bytes = it->get_binary();
        values.emplace_back(std::move(bytes));
        continue;
      }
    }
    auto value = read_arg(args, command, rule);
    if (!value) return Error{value.error()};
    values.push_back(std::move(*value));
  }
  return values;
}

}  // namespace girandel::app
