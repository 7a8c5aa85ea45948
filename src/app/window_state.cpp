/*
 * Reads and writes the text of the remembered window size and names its file. Reading is strict:
 * malformed text, a repeated top-level key or an unsuitable number refuses the whole text.
 */
#include "app/window_state.h"

#include <set>

#include <nlohmann/json.hpp>

#include "app/app_config.h"

namespace girandel::app {

namespace {

// Accepts 4294967295 but refuses 4294967296, -1 and 800.0, which the parser stores as a float.
std::optional<uint32_t> whole_u32(const nlohmann::json& value) {
  if (value.is_number_unsigned() && value.get<uint64_t>() <= UINT32_MAX)
    return static_cast<uint32_t>(value.get<uint64_t>());
  if (value.is_number_integer() && value.get<int64_t>() >= 0 && value.get<int64_t>() <= UINT32_MAX)
    return static_cast<uint32_t>(value.get<int64_t>());
  return std::nullopt;
}

}  // namespace

Result<StoredWindowSize> read_stored_window_size(std::string_view text) {
  const Error invalid = make_error("invalid window state");
  // The parser keeps the last of two equal keys; a repeated top-level key must refuse the text.
  std::set<std::string> keys;
  bool repeated = false;
  auto callback = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    // Keys of the outermost object arrive at depth 1, so a "width" inside a nested object does not
    // count as a repeat.
    if (event == nlohmann::json::parse_event_t::key && depth == 1 &&
        !keys.insert(parsed.get<std::string>()).second)
      repeated = true;
    return true;
  };
  // The last argument turns exceptions off; malformed text comes back as a discarded value.
  const auto value = nlohmann::json::parse(text, callback, false);
  if (value.is_discarded() || repeated) return invalid;
  if (value.is_array()) {
    if (value.size() != 2) return invalid;
    auto w = whole_u32(value[0]);
    auto h = whole_u32(value[1]);
    if (!w || !h) return invalid;
    return StoredWindowSize{*w, *h};
  }
  // Both keys are checked first because operator[] on a const object must not be given a missing
  // key.
  if (!value.is_object() || !value.contains("width") || !value.contains("height")) return invalid;
  auto w = whole_u32(value["width"]);
  auto h = whole_u32(value["height"]);
  if (!w || !h) return invalid;
  return StoredWindowSize{*w, *h};
}

std::string window_state_text(StoredWindowSize size) {
  return "{\n  \"width\": " + std::to_string(size.width) + ",\n  \"height\": " +
         std::to_string(size.height) + "\n}";
}

// An empty folder counts as none; otherwise the path would start at the root.
std::optional<std::string> window_state_path(const std::optional<std::string>& config_dir) {
  if (!config_dir || config_dir->empty()) return std::nullopt;
  return *config_dir + "/" + std::string(kIdentifier) + "/window-state.json";
}

}  // namespace girandel::app
