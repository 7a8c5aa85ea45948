#include "app/args_parser.h"

#include <cstdint>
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

}  // namespace

Json parse_command_args(std::string_view text) {
  ArgsSax sax;
  if (!Json::sax_parse(text, &sax, nlohmann::detail::input_format_t::json, true)) {
    return Json(Json::value_t::discarded);
  }
  return std::move(sax.result);
}

}  // namespace girandel::app
