#pragma once

// The main window's remembered size in window-state.json.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace girandel::app {

struct StoredWindowSize {
  uint32_t width = 0;
  uint32_t height = 0;
  friend bool operator==(const StoredWindowSize&, const StoredWindowSize&) = default;
};

// {"width": w, "height": h} in any order (other keys passed over, none twice) or [w, h];
// whole numbers 0..2^32-1 only.
Result<StoredWindowSize> read_stored_window_size(std::string_view text);

// The file's exact bytes, no line break at the end.
std::string window_state_text(StoredWindowSize size);

// <config>/com.morvenda.girandel/window-state.json, or nothing without a config folder.
std::optional<std::string> window_state_path(const std::optional<std::string>& config_dir);

}  // namespace girandel::app
