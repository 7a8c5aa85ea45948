#include "video/frame_image.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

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

// Called before each step of reading the scans: a picture past its scan limit ends there.
void jpeg_limit_scans(j_common_ptr info) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number > jpeg_scan_limit({decompress->image_width, decompress->image_height}))
    jpeg_error_exit(info);
}

// Only plain C state lives between setjmp and longjmp here, so the jump skips no destructor.
bool jpeg_read(std::span<const uint8_t> bytes, ImageSize* size_out, uint8_t* rgba, ImageSize want) {
  jpeg_decompress_struct info;
  JpegError error;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = jpeg_limit_scans;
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
  info.progress = &progress;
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

uint32_t be32_at(std::span<const uint8_t> bytes, size_t at) {
  return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
         uint32_t{bytes[at + 3]};
}

// The bytes the image data inflates to: for each (Adam7) pass, its rows of a filter byte and
// the packed pixels.
uint64_t png_image_data_size(uint32_t width, uint32_t height, int depth, int color, bool interlaced) {
  const int channels = color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_PALETTE ? 1
                       : color == PNG_COLOR_TYPE_GRAY_ALPHA                         ? 2
                       : color == PNG_COLOR_TYPE_RGB                                ? 3
                                                                                    : 4;
  const uint64_t bits = uint64_t(channels) * depth;
  auto rows = [&](uint64_t w, uint64_t h) { return w == 0 ? 0 : h * (1 + (w * bits + 7) / 8); };
  if (!interlaced) return rows(width, height);
  static constexpr int kPasses[7][4] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                                        {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};
  uint64_t total = 0;
  for (const auto& [x0, dx, y0, dy] : kPasses) {
    const uint64_t w = width > uint32_t(x0) ? (width - x0 + dx - 1) / dx : 0;
    const uint64_t h = height > uint32_t(y0) ? (height - y0 + dy - 1) / dy : 0;
    total += rows(w, h);
  }
  return total;
}

// libpng inflates the whole image data stream, past the last row if it goes on, before it
// answers that there was too much: a small file can hold gigabytes of it. So the stream is
// inflated here first, into a scratch buffer, and refused as soon as it holds more than the
// picture's rows; what libpng inflates afterwards is then bounded by the picture too.
bool png_image_data_fits(std::span<const uint8_t> bytes) {
  if (bytes.size() < 33) return false;
  const uint64_t expected = png_image_data_size(be32_at(bytes, 16), be32_at(bytes, 20), bytes[24],
                                                bytes[25], bytes[28] != 0);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  std::vector<uint8_t> scratch(64 * 1024);
  uint64_t inflated = 0;
  bool ended = false, fits = true;
  for (size_t at = 8; at + 12 <= bytes.size() && !ended && fits;) {
    const uint64_t length = be32_at(bytes, at);
    if (length > bytes.size() - at - 12) break;
    if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0) break;
    if (std::memcmp(bytes.data() + at + 4, "IDAT", 4) == 0) {
      z.next_in = const_cast<Bytef*>(bytes.data() + at + 8);
      z.avail_in = static_cast<uInt>(length);
      while (z.avail_in > 0 && !ended && fits) {
        z.next_out = scratch.data();
        z.avail_out = static_cast<uInt>(scratch.size());
        const int status = inflate(&z, Z_NO_FLUSH);
        inflated += scratch.size() - z.avail_out;
        if (inflated > expected) fits = false;
        if (status == Z_STREAM_END) ended = true;
        else if (status != Z_OK) fits = false;
      }
    }
    at += 12 + length;
  }
  inflateEnd(&z);
  return fits;
}

struct PngSource {
  std::span<const uint8_t> bytes;
  size_t at = 0;
};

void png_read_source(png_structp png, png_bytep out, size_t size) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (size > source->bytes.size() - source->at) png_error(png, "truncated");
  std::memcpy(out, source->bytes.data() + source->at, size);
  source->at += size;
}

// libpng reports errors by calling this, which must not return.
void png_fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_quiet(png_structp, png_const_charp) {}

// The rows are read one by one and nothing after the image data is read (no text, no profile).
// Only plain C state lives between setjmp and longjmp here, as for the JPEG.
bool png_read(std::span<const uint8_t> bytes, ImageSize want, std::vector<uint8_t>& rgba) {
  if (!png_image_data_fits(bytes)) return false;
  const size_t stride = static_cast<size_t>(want.width) * 4;
  rgba.resize(stride * want.height);
  uint8_t* out = rgba.data();
  PngSource source{bytes};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_quiet);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &source, png_read_source);
  png_set_user_limits(png, want.width, want.height);
  png_set_chunk_cache_max(png, 64);
  png_set_chunk_malloc_max(png, 1 << 20);
  // Every ancillary chunk is skipped but the transparency of palette and grey pictures.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  static constexpr png_byte kKept[] = {'t', 'R', 'N', 'S', '\0'};
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kKept, 1);
  png_read_info(png, info);
  if (png_get_image_width(png, info) != want.width || png_get_image_height(png, info) != want.height)
    png_error(png, "size");
  const int color = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  const bool has_trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (color == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (color == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (has_trns) png_set_tRNS_to_alpha(png);
  if (depth == 16) png_set_scale_16(png);
  if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if ((color & PNG_COLOR_MASK_ALPHA) == 0 && !has_trns) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != stride) png_error(png, "layout");
  for (int pass = 0; pass < passes; ++pass) {
    for (uint32_t y = 0; y < want.height; ++y) png_read_row(png, out + y * stride, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

int jpeg_scan_limit(ImageSize size) {
  constexpr uint64_t kFullScanPixels = uint64_t{1920} * 1080;
  const uint64_t pixels = std::max<uint64_t>(1, uint64_t{size.width} * size.height);
  const uint64_t limit = kMaxJpegScans * kFullScanPixels / pixels;
  return static_cast<int>(std::clamp<uint64_t>(limit, kMinJpegScanLimit, kMaxJpegScans));
}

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
