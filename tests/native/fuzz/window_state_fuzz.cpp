// Arbitrary file contents for the window-state reader: it must answer, never crash, and
// whatever it accepts must be what the writer would write back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/window_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto got = girandel::app::read_stored_window_size(
      std::string_view(reinterpret_cast<const char*>(data), size));
  if (got) {
    const auto again = girandel::app::read_stored_window_size(girandel::app::window_state_text(*got));
    if (!again || !(*again == *got)) std::abort();
  }
  return 0;
}
