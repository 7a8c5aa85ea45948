#include "app/args_parser.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace girandel::app {

namespace {

// Positions of an object's keys by hash: open addressing with linear probing, so an insert
// costs one look at a flat table however many keys there are.
class PositionIndex {
 public:
  // The position of a key equal to the new one (`same_key` decides), or nothing once
  // `position` is recorded for it.
  template <typename SameKey>
  std::optional<size_t> find_or_add(size_t hash, size_t position, SameKey same_key) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    const size_t mask = slots_.size() - 1;
    const auto short_hash = static_cast<uint32_t>(hash);
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.position == 0) {
        slot = Slot{short_hash, static_cast<uint32_t>(position + 1)};
        ++count_;
        return std::nullopt;
      }
      if (slot.hash == short_hash && same_key(slot.position - 1)) return slot.position - 1;
    }
  }

 private:
  struct Slot {
    uint32_t hash;
    uint32_t position;  // one more than the member's position; 0 is an empty slot
  };
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(std::max<size_t>(16, old.size() * 2), Slot{0, 0});
    const size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.position == 0) continue;
      size_t i = slot.hash & mask;
      while (slots_[i].position != 0) i = (i + 1) & mask;
      slots_[i] = slot;
    }
  }

  std::vector<Slot> slots_;
  size_t count_ = 0;
};

// An object's members in arrival order, each key found again through its hash: a repeated key
// keeps its first place and takes the last value, as the plain parser does, without searching
// the keys so far on every insert. Members go straight into the object.
class ObjectBuilder {
 public:
  Json& put(std::string key, Json value) {
    auto& members = out_.get_ref<Json::object_t&>();
    const size_t hash = std::hash<std::string_view>{}(key);
    const auto existing = index_.find_or_add(hash, members.size(), [&](size_t at) {
      return (members.begin() + static_cast<std::ptrdiff_t>(at))->first == key;
    });
    if (!existing) {
      members.emplace_back(std::move(key), std::move(value));
      return members.back().second;
    }
    Json& slot = (members.begin() + static_cast<std::ptrdiff_t>(*existing))->second;
    slot = std::move(value);
    return slot;
  }
  Json finish() {
    index_ = {};
    return std::move(out_);
  }

 private:
  Json out_ = Json::object();
  PositionIndex index_;
};

// The reader's own description, without the library's "[json.exception.x.N] " tag.
std::string parse_error_text(const std::string& what) {
  const auto tag_end = what.find("] ");
  if (what.starts_with("[json.exception.") && tag_end != std::string::npos)
    return what.substr(tag_end + 2);
  return what;
}

class ArgsSax {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  // `collect_bytes`: whether the direct members of a top-level object may become byte buffers;
  // off for a value nested somewhere inside the arguments.
  explicit ArgsSax(bool collect_bytes) : collect_bytes_(collect_bytes) {}

  Json result;
  std::string error;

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
    Json* slot = place(Json(nullptr));
    stack_.push_back(Frame{slot, ObjectBuilder()});
    return true;
  }
  bool key(string_t& value) {
    key_ = std::move(value);
    return true;
  }
  bool end_object() {
    Frame& frame = stack_.back();
    *frame.target = frame.members->finish();
    stack_.pop_back();
    return true;
  }

  bool start_array(size_t) {
    stop_collecting();
    const bool top_member = collect_bytes_ && stack_.size() == 1 && stack_.back().members;
    Json* slot = place(Json::array());
    stack_.push_back(Frame{slot, std::nullopt});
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
      if (!bytes_.empty()) *stack_.back().target = Json::binary(std::move(bytes_));
      bytes_ = {};
    }
    stack_.pop_back();
    return true;
  }

  bool parse_error(size_t, const std::string&, const nlohmann::detail::exception& e) {
    error = parse_error_text(e.what());
    return false;
  }

 private:
  struct Frame {
    Json* target;  // where the finished container goes
    std::optional<ObjectBuilder> members;  // objects only: filled until the object ends
  };

  // The array turned out not to be bytes: what was collected becomes ordinary elements.
  void stop_collecting() {
    if (!collecting_) return;
    collecting_ = false;
    Json& array = *stack_.back().target;
    for (uint8_t byte : bytes_) array.push_back(Json(static_cast<number_unsigned_t>(byte)));
    bytes_ = {};
  }

  // The slot stays valid while its container is open: nothing else is added to its parent.
  Json* place(Json value) {
    if (stack_.empty()) {
      result = std::move(value);
      return &result;
    }
    Frame& parent = stack_.back();
    if (parent.members) return &parent.members->put(std::move(key_), std::move(value));
    parent.target->push_back(std::move(value));
    return &parent.target->back();
  }
  bool add(Json value) {
    stop_collecting();
    place(std::move(value));
    return true;
  }

  bool collect_bytes_;
  std::vector<Frame> stack_;
  string_t key_;
  bool collecting_ = false;
  std::vector<uint8_t> bytes_;
};

Result<Json> sax_parse(std::string_view text, bool collect_bytes) {
  ArgsSax sax(collect_bytes);
  if (!Json::sax_parse(text, &sax, nlohmann::detail::input_format_t::json, true)) {
    return make_error(sax.error.empty() ? "the argument text is not JSON" : sax.error);
  }
  return std::move(sax.result);
}

// A scanner for the usual shape, an object of a few members: byte arrays are read here
// directly, every other value is handed whole to the plain parser. Anything it is not sure of
// answers nothing and the SAX reader above decides, so both always agree.
class FastScanner {
 public:
  explicit FastScanner(std::string_view text) : s_(text) {}

  std::optional<Json> object() {
    skip_ws();
    if (!eat('{')) return std::nullopt;
    ObjectBuilder out;
    skip_ws();
    if (eat('}')) return finish(out);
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
      out.put(key.get<std::string>(), std::move(*value));
      skip_ws();
      if (eat(',')) continue;
      if (eat('}')) return finish(out);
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

  std::optional<Json> finish(ObjectBuilder& out) {
    skip_ws();
    if (i_ != s_.size()) return std::nullopt;
    return out.finish();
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
    // Each such value costs a parser of its own: beyond a few, the event reader is cheaper.
    if (++other_values_ > kMaxOtherValues) return std::nullopt;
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
    auto value = sax_parse(s_.substr(start, i_ - start), false);
    if (!value) return std::nullopt;
    return std::move(*value);
  }

  std::optional<Json> byte_array() {
    ++i_;  // '['
    skip_ws();
    if (eat(']')) return Json::array();
    // No reserve from the remaining text: with many members that is quadratic in memory.
    std::vector<uint8_t> bytes;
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

  static constexpr size_t kMaxOtherValues = 64;

  std::string_view s_;
  size_t i_ = 0;
  size_t other_values_ = 0;
};

}  // namespace

Result<Json> parse_command_args(std::string_view text) {
  if (auto fast = FastScanner(text).object()) return std::move(*fast);
  return sax_parse(text, true);
}

}  // namespace girandel::app
