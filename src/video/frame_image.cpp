#include "video/frame_image.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

namespace girandel::video {

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// libjpeg reports errors by calling error_exit, which must not return.
struct JpegError {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void jpeg_error_exit(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  std::longjmp(error->jump, 1);
}

void jpeg_silent(j_common_ptr, int) {}
void jpeg_no_output(j_common_ptr) {}

// Only plain C state lives between setjmp and longjmp here, so the jump skips no destructor.
bool jpeg_read(std::span<const uint8_t> bytes, ImageSize* size_out, uint8_t* rgba, ImageSize want) {
  jpeg_decompress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.base);
  error.base.error_exit = jpeg_error_exit;
  error.base.emit_message = jpeg_silent;
  error.base.output_message = jpeg_no_output;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  if (size_out != nullptr) {
    *size_out = ImageSize{info.image_width, info.image_height};
    jpeg_destroy_decompress(&info);
    return true;
  }
  if (info.image_width != want.width || info.image_height != want.height) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  const size_t stride = static_cast<size_t>(want.width) * 4;
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = rgba + static_cast<size_t>(info.output_scanline) * stride;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

std::optional<ImageSize> png_size(std::span<const uint8_t> bytes) {
  // IHDR is always the first chunk: signature, length, "IHDR", width, height (big-endian).
  if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return std::nullopt;
  auto be32 = [&](size_t at) {
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
           uint32_t{bytes[at + 3]};
  };
  return ImageSize{be32(16), be32(20)};
}

bool png_read(std::span<const uint8_t> bytes, ImageSize want, std::vector<uint8_t>& rgba) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  if (image.width != want.width || image.height != want.height) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  rgba.resize(PNG_IMAGE_SIZE(image));
  const bool ok = png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

}  // namespace

ImageFormat sniff_image_format(std::span<const uint8_t> bytes) {
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
    return ImageFormat::Jpeg;
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0) return ImageFormat::Png;
  return ImageFormat::Unknown;
}

std::optional<ImageSize> read_image_size(std::span<const uint8_t> bytes) {
  switch (sniff_image_format(bytes)) {
    case ImageFormat::Jpeg: {
      ImageSize size;
      if (!jpeg_read(bytes, &size, nullptr, {})) return std::nullopt;
      return size;
    }
    case ImageFormat::Png: return png_size(bytes);
    case ImageFormat::Unknown: break;
  }
  return std::nullopt;
}

bool decode_image_rgba(std::span<const uint8_t> bytes, ImageSize size, std::vector<uint8_t>& rgba) {
  switch (sniff_image_format(bytes)) {
    case ImageFormat::Jpeg:
      rgba.resize(static_cast<size_t>(size.width) * size.height * 4);
      return jpeg_read(bytes, nullptr, rgba.data(), size);
    case ImageFormat::Png: return png_read(bytes, size, rgba);
    case ImageFormat::Unknown: break;
  }
  return false;
}

}  // namespace girandel::video
