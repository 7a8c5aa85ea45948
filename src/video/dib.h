#pragma once

// The codec's input layout: a 24-bit bottom-up DIB, rows of blue, green, red padded to 4 bytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/result.h"

namespace girandel::video {

// 3 x width rounded up to a multiple of 4.
constexpr uint64_t dib_row_stride(uint64_t width) { return (width * 3 + 3) / 4 * 4; }

// Writes the RGBA picture into `buffer` bottom-up (the first stored row is the picture's last),
// alpha dropped and each row's padding zeroed.
Status rgba_to_dib_rows(std::span<const uint8_t> rgba, uint64_t width, uint64_t height,
                        uint64_t stride, std::span<uint8_t> buffer);

}  // namespace girandel::video
