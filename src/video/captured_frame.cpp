/*
 * Turns the Base64 text of a captured picture into bytes, or further into RGBA, and refuses one
 * whose declared size differs from the session's. decode_captured_frame chains both steps in one
 * call; a caller that stores frames runs read_captured_frame first and decode_stored_frame later,
 * with the same width and height. No state is kept between calls.
 */
#include "video/captured_frame.h"

#include <string>

#include "app/text.h"
#include "video/base64.h"
#include "video/frame_image.h"

namespace girandel::video {

Status check_frame_size_bound(std::string_view format, uint32_t width, uint32_t height) {
  // Each side has its own bound, so an upright 4320x7680 is refused for its height although it has
  // as many pixels as the largest frame. A zero side passes here.
  if (width <= kMaxFrameWidth && height <= kMaxFrameHeight) return ok_status();
  return make_error(std::string(format) + " frame size " + std::to_string(width) + "x" +
                    std::to_string(height) + " is too large; the largest is " +
                    std::to_string(kMaxFrameWidth) + "x" + std::to_string(kMaxFrameHeight) + ".");
}

Result<std::vector<uint8_t>> read_captured_frame(std::string_view base64_text, uint32_t width,
                                                 uint32_t height, std::string_view format) {
  // The strict decoder takes no white space, so what surrounds the text is trimmed first.
  auto bytes = decode_base64_strict(app::trim_white_space(base64_text));
  if (!bytes) return make_error("Could not decode captured frame.");
  if (bytes->empty()) return make_error("Captured frame is empty.");
  const auto size = read_image_size(*bytes);
  if (!size) return make_error("Could not decode captured JPEG frame.");
  if (size->width != width || size->height != height) {
    return make_error("Captured frame size " + std::to_string(size->width) + "x" +
                      std::to_string(size->height) + " does not match " + std::string(format) +
                      " session size " + std::to_string(width) + "x" + std::to_string(height) +
                      ".");
  }
  // Without the move the whole picture would be copied into the result.
  return std::move(*bytes);
}

Status decode_stored_frame(std::span<const uint8_t> bytes, uint32_t width, uint32_t height,
                           std::vector<uint8_t>& rgba) {
  if (!decode_image_rgba(bytes, ImageSize{width, height}, rgba))
    return make_error("Could not decode captured JPEG frame.");
  return ok_status();
}

Status decode_captured_frame(std::string_view base64_text, uint32_t width, uint32_t height,
                             std::string_view format, std::vector<uint8_t>& rgba) {
  auto bytes = read_captured_frame(base64_text, width, height, format);
  if (!bytes) return Error{bytes.error()};
  return decode_stored_frame(*bytes, width, height, rgba);
}

}  // namespace girandel::video
