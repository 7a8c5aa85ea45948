#pragma once

// A frame as the page sends it: Base64 of a JPEG or PNG picture of the session's size.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace girandel::video {

// The largest frame a session takes: 8K UHD.
inline constexpr uint32_t kMaxFrameWidth = 7680;
inline constexpr uint32_t kMaxFrameHeight = 4320;

// "AVI frame size 40000x30000 is too large; the largest is 7680x4320." when over the bound.
Status check_frame_size_bound(std::string_view format, uint32_t width, uint32_t height);

// Decodes the frame into `rgba` (width x height x 4). `format` names the session in the size
// mismatch text ("AVI", "WebM"). The picture's declared size is checked before it is decoded,
// so a picture of any other size takes no memory.
Status decode_captured_frame(std::string_view base64_text, uint32_t width, uint32_t height,
                             std::string_view format, std::vector<uint8_t>& rgba);

// The picture's bytes when the text is Base64 of a JPEG or PNG whose header declares the session's
// size; the same failure texts as decode_captured_frame, except that a picture whose data is
// broken past its header is found only when decode_stored_frame decodes it.
Result<std::vector<uint8_t>> read_captured_frame(std::string_view base64_text, uint32_t width,
                                                 uint32_t height, std::string_view format);
// Decodes bytes that read_captured_frame answered into `rgba`.
Status decode_stored_frame(std::span<const uint8_t> bytes, uint32_t width, uint32_t height,
                           std::vector<uint8_t>& rgba);

}  // namespace girandel::video
