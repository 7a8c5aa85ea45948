#pragma once

// Strict Base64: the standard alphabet, padding required and canonical (the unused low bits of
// the last symbol are zero), no white space or line breaks inside.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace girandel::video {

std::optional<std::vector<uint8_t>> decode_base64_strict(std::string_view text);

}  // namespace girandel::video
