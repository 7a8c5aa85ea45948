/*
 * Converts one RGBA picture to the bottom-up rows a codec takes, after checking that both buffers
 * have exactly the sizes that width, height and stride call for; on an error nothing is written.
 */
#include "video/dib.h"

#include <cstring>

namespace girandel::video {

// GCC's 128-bit integer, for products of two 64-bit numbers.
__extension__ using U128 = unsigned __int128;

Status rgba_to_dib_rows(std::span<const uint8_t> rgba, uint64_t width, uint64_t height,
                        uint64_t stride, std::span<uint8_t> buffer) {
  // In 128 bits the product of two 64-bit sizes cannot wrap, and below 2^62 pixels the fourfold
  // byte count still fits 64 bits.
  U128 pixels = static_cast<U128>(width) * height;
  if (pixels >= (static_cast<U128>(1) << 62))
    return make_error("Frame dimensions are too large.");
  if (static_cast<U128>(rgba.size()) != pixels * 4)
    return make_error("Captured frame has invalid size.");
  const U128 total = static_cast<U128>(stride) * height;
  if (total > UINT64_MAX) return make_error("Frame dimensions are too large.");
  if (total != buffer.size()) return make_error("Frame buffer has invalid size.");

  const size_t row_bytes = static_cast<size_t>(width) * 3;
  for (uint64_t r = 0; r < height; ++r) {
    const uint8_t* src = rgba.data() + (height - 1 - r) * width * 4;
    uint8_t* dst = buffer.data() + r * stride;
    for (uint64_t x = 0; x < width; ++x, src += 4, dst += 3) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
    }
    // dst now stands just past the row's last pixel: 3 pixels fill 9 bytes of a 12-byte stride, so
    // 3 bytes are zeroed.
    if (stride > row_bytes) std::memset(dst, 0, static_cast<size_t>(stride) - row_bytes);
  }
  return ok_status();
}

}  // namespace girandel::video
