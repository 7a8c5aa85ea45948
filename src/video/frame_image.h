#pragma once

// Captured frames: JPEG or PNG, told apart by their leading bytes, decoded to 8-bit RGBA.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace girandel::video {

enum class ImageFormat { Jpeg, Png, Unknown };

ImageFormat sniff_image_format(std::span<const uint8_t> bytes);

struct ImageSize {
  uint32_t width = 0;
  uint32_t height = 0;
  friend bool operator==(const ImageSize&, const ImageSize&) = default;
};

// The size its header declares, read without decoding the picture; nothing when the bytes are
// not a JPEG or PNG whose header can be read.
std::optional<ImageSize> read_image_size(std::span<const uint8_t> bytes);

// A progressive JPEG is decoded in as many passes over the whole picture as it has scans: a
// few dozen at most in real pictures, while a small file can declare thousands.
inline constexpr int kMaxJpegScans = 200;

// Decodes into `rgba` (resized to width x height x 4); false when the picture cannot be decoded,
// and for a JPEG of more than kMaxJpegScans scans. Callers check the size with read_image_size
// first, so nothing larger than that is allocated. A PNG whose image data inflates to more than
// its rows is refused once its rows' worth was inflated; its ancillary chunks (text, profiles)
// are skipped unread.
bool decode_image_rgba(std::span<const uint8_t> bytes, ImageSize size, std::vector<uint8_t>& rgba);

}  // namespace girandel::video
