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

// A progressive JPEG is decoded in as many passes over the whole picture as it has scans: a
// few dozen at most in real pictures, while a small file can declare thousands. So a picture
// may have kMaxJpegScans scans up to 1920 x 1080, and proportionally fewer above, down to
// kMinJpegScanLimit at 8K: the work of its scans stays that of 200 at 1080p, or of 32 at 8K.
inline constexpr int kMaxJpegScans = 200;
inline constexpr int kMinJpegScanLimit = 32;
int jpeg_scan_limit(ImageSize size);

// The size its header declares, read without decoding the picture; nothing when the bytes are
// not a JPEG or PNG whose header can be read.
std::optional<ImageSize> read_image_size(std::span<const uint8_t> bytes);


// Decodes into `rgba` (resized to width x height x 4); false when the picture cannot be decoded,
// and for a JPEG of more scans than jpeg_scan_limit. Callers check the size with read_image_size
// first, so nothing larger than that is allocated. A PNG whose image data inflates to more than
// its rows is refused once its rows' worth was inflated; its ancillary chunks (text, profiles)
// are skipped unread.
bool decode_image_rgba(std::span<const uint8_t> bytes, ImageSize size, std::vector<uint8_t>& rgba);

}  // namespace girandel::video
