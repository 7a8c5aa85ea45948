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

// Decodes into `rgba` (resized to width x height x 4); false when the picture cannot be decoded.
// Callers check the size with read_image_size first, so nothing larger than that is allocated.
bool decode_image_rgba(std::span<const uint8_t> bytes, ImageSize size, std::vector<uint8_t>& rgba);

}  // namespace girandel::video
