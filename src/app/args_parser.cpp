#include "app/args_parser.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace girandel::app {

namespace {

class ArgsSax {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  Json result;

  bool null() { return add(Json(nullptr)); }
  bool boolean(bool value) { return add(Json(value)); }
  bool number_integer(number_integer_t value) { return add(Json(value)); }
  bool number_unsigned(number_unsigned_t value) {
    if (collecting_ && value <= 255) {
      bytes_.push_back(static_cast<uint8_t>(value));
      return true;
    }
    return add(Json(value));
  }
  bool number_float(number_float_t value, const string_t&) { return add(Json(value)); }
  bool string(string_t& value) { return add(Json(std::move(value))); }
  bool binary(binary_t& value) { return add(Json::binary(std::move(value))); }

  bool start_object(size_t) {
    stop_collecting();
    return open(Json::object());
  }
  bool key(string_t& value) {
    key_ = std::move(value);
    return true;
  }
  bool end_object() { return close(); }

  bool start_array(size_t) {
    stop_collecting();
    const bool top_member = stack_.size() == 1 && stack_.back()->is_object();
    if (!open(Json::array())) return false;
    // Only the direct members of the argument object are ever byte lists.
    if (top_member) {
      collecting_ = true;
      bytes_.clear();
    }
    return true;
  }
  bool end_array() {
    if (collecting_) {
      collecting_ = false;
      if (!bytes_.empty()) *stack_.back() = Json::binary(std::move(bytes_));
      bytes_ = {};
    }
    return close();
  }

  bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
  }

 private:
  // The array turned out not to be bytes: what was collected becomes ordinary elements.
  void stop_collecting() {
    if (!collecting_) return;
    collecting_ = false;
    Json& array = *stack_.back();
    for (uint8_t byte : bytes_) array.push_back(Json(static_cast<number_unsigned_t>(byte)));
    bytes_ = {};
  }

  Json* place(Json value) {
    if (stack_.empty()) {
      result = std::move(value);
      return &result;
    }
    Json& parent = *stack_.back();
    if (parent.is_object()) {
      // A repeated key keeps the last value, as the plain parser does.
      parent[key_] = std::move(value);
      return &parent[key_];
    }
    parent.push_back(std::move(value));
    return &parent.back();
  }
  bool add(Json value) {
    stop_collecting();
    place(std::move(value));
    return true;
  }
  bool open(Json container) {
    stack_.push_back(place(std::move(container)));
    return true;
  }
  bool close() {
    stack_.pop_back();
    return true;
  }

  std::vector<Json*> stack_;
  string_t key_;
  bool collecting_ = false;
  std::vector<uint8_t> bytes_;
};

// A scanner for the usual shape, an object of members: byte arrays are read here directly,
// every other value is handed whole to the plain parser. Anything it is not sure of answers
// nothing and the SAX reader above decides, so both always agree.
class FastScanner {
 public:
  explicit FastScanner(std::string_view text) : s_(text) {}

  std::optional<Json> object() {
    skip_ws();
    if (!eat('{')) return std::nullopt;
    Json out = Json::object();
    skip_ws();
    if (eat('}')) return finish(std::move(out));
    for (;;) {
      skip_ws();
      if (peek() != '"') return std::nullopt;
      auto key_token = string_token();
      if (!key_token) return std::nullopt;
      Json key = Json::parse(*key_token, nullptr, false);
      if (!key.is_string()) return std::nullopt;
      skip_ws();
      if (!eat(':')) return std::nullopt;
      skip_ws();
      auto value = member_value();
      if (!value) return std::nullopt;
      out[key.get<std::string>()] = std::move(*value);
      skip_ws();
      if (eat(',')) continue;
      if (eat('}')) return finish(std::move(out));
      return std::nullopt;
    }
  }

 private:
  char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
  bool eat(char c) {
    if (peek() != c || i_ >= s_.size()) return false;
    ++i_;
    return true;
  }
  void skip_ws() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r'))
      ++i_;
  }
  static bool digit(char c) { return c >= '0' && c <= '9'; }

  std::optional<Json> finish(Json out) {
    skip_ws();
    if (i_ != s_.size()) return std::nullopt;
    return out;
  }

  // The raw text of a string token, quotes included.
  std::optional<std::string_view> string_token() {
    const size_t start = i_;
    for (size_t j = i_ + 1; j < s_.size(); ++j) {
      // Control characters are never valid in a string; the plain parser says how.
      if (static_cast<unsigned char>(s_[j]) < 0x20) return std::nullopt;
      if (s_[j] == '\\') {
        ++j;
      } else if (s_[j] == '"') {
        i_ = j + 1;
        return s_.substr(start, i_ - start);
      }
    }
    return std::nullopt;
  }

  std::optional<Json> member_value() {
    const size_t start = i_;
    if (peek() == '[') {
      if (auto bytes = byte_array()) return bytes;
      i_ = start;
    }
    // Finds where the value ends, then lets the plain parser read exactly that text.
    int depth = 0;
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (c == '"') {
        if (!string_token()) return std::nullopt;
        if (depth == 0) break;
        continue;
      }
      if (c == '{' || c == '[') ++depth;
      if (c == '}' || c == ']') {
        if (depth == 0) break;
        --depth;
        ++i_;
        if (depth == 0) break;
        continue;
      }
      if (depth == 0 && (c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r')) break;
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
        return std::nullopt;
      ++i_;
    }
    if (depth != 0 || i_ == start) return std::nullopt;
    Json value = Json::parse(s_.substr(start, i_ - start), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
  }

  std::optional<Json> byte_array() {
    ++i_;  // '['
    skip_ws();
    if (eat(']')) return Json::array();
    std::vector<uint8_t> bytes;
    bytes.reserve((s_.size() - i_) / 3);
    for (;;) {
      if (!digit(peek())) return std::nullopt;
      unsigned value = 0;
      const size_t first = i_;
      while (i_ < s_.size() && digit(s_[i_]) && i_ - first < 4) value = value * 10 + (s_[i_++] - '0');
      const size_t length = i_ - first;
      // Leading zeros, fractions, exponents and big numbers are the plain parser's business.
      if (length > 3 || value > 255 || (length > 1 && s_[first] == '0')) return std::nullopt;
      if (peek() == '.' || peek() == 'e' || peek() == 'E') return std::nullopt;
      bytes.push_back(static_cast<uint8_t>(value));
      skip_ws();
      if (eat(',')) {
        skip_ws();
        continue;
      }
      if (eat(']')) return Json::binary(std::move(bytes));
      return std::nullopt;
    }
  }

  std::string_view s_;
  size_t i_ = 0;
};

}  // namespace

Json parse_command_args(std::string_view text) {
  if (auto fast = FastScanner(text).object()) return std::move(*fast);
  ArgsSax sax;
  if (!Json::sax_parse(text, &sax, nlohmann::detail::input_format_t::json, true)) {
    return Json(Json::value_t::discarded);
  }
  return std::move(sax.result);
}

}  // namespace girandel::app
