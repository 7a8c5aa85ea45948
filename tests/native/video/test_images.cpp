/*
 * Makes the pictures and files that the video tests feed in, and reads results back. Pictures are
 * packed RGBA rows, top row first, which libjpeg and libpng encode in memory; jpeg_frame chains
 * the pattern, the JPEG encoder and Base64 into the text that a session takes for a frame. Other
 * helpers build files an ordinary encoder would not write: a JPEG with extra scans, and PNG parts
 * that the caller joins in order, with a deflate stream split in two. TempDir gives a test a
 * folder that goes away with the object.
 */
#include "video/test_images.h"

#include <jpeglib.h>
#include <png.h>
#include <stdlib.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace girandel::video::testing {

// Red grows from left to right and green from top to bottom, each from 0 to 255, while blue tells
// the frames apart in steps of 8. Blue wraps at 256, so frame 32 looks like frame 0.
std::vector<uint8_t> test_rgba(uint32_t width, uint32_t height, int frame) {
  std::vector<uint8_t> rgba(size_t{width} * height * 4);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t* p = &rgba[(size_t{y} * width + x) * 4];
      // The max() keeps a picture one pixel wide from dividing by zero; its only column gets red
      // 0.
      p[0] = static_cast<uint8_t>((x * 255) / std::max(1u, width - 1));
      p[1] = static_cast<uint8_t>((y * 255) / std::max(1u, height - 1));
      p[2] = static_cast<uint8_t>(frame * 8);
      p[3] = 255;
    }
  }
  // The top left pixel is pure red in every frame, where the pattern alone would give it no red.
  // The picture must have at least one pixel for this write.
  rgba[0] = 255, rgba[1] = 0, rgba[2] = 0;
  return rgba;
}

namespace {

std::vector<uint8_t> compress_jpeg(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height,
                                   int quality, bool progressive) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // With a null buffer and size 0 the library allocates the output itself and grows it as needed.
  // The caller owns that buffer, hence the free() below.
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 4;
  info.in_color_space = JCS_EXT_RGBA;
  // The defaults depend on the input colour space, so that is set first. They also reset the
  // quality and the scan script, so both are chosen afterwards.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  // The library advances next_scanline with each row it takes, which is what ends this loop.
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(&rgba[size_t{info.next_scanline} * width * 4]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The pointer and size are final only once jpeg_finish_compress has run, and destroying the
  // compressor does not free the buffer.
  std::vector<uint8_t> bytes(out, out + size);
  free(out);
  return bytes;
}

}  // namespace

std::vector<uint8_t> encode_jpeg(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height,
                                 int quality) {
  return compress_jpeg(rgba, width, height, quality, false);
}

std::vector<uint8_t> encode_png(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With no buffer this call only works out the size; the second one encodes. A row stride of 0
  // means that the rows are packed.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr))
    throw std::runtime_error("png size");
  std::vector<uint8_t> bytes(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr))
    throw std::runtime_error("png write");
  bytes.resize(size);
  return bytes;
}

std::string base64(const std::vector<uint8_t>& bytes) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // Three bytes make 24 bits, taken six at a time from the top: 1, 2, 3 gives the indexes 0, 16,
    // 8, 3 and so "AQID".
    const uint32_t v = uint32_t{bytes[i]} << 16 | uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
    for (int s = 18; s >= 0; s -= 6) out += alphabet[(v >> s) & 63];
  }
  if (bytes.size() - i == 1) {
    // One byte left over fills two characters, the second padded with four zero bits: 0xFF becomes
    // "/w==".
    const uint32_t v = uint32_t{bytes[i]} << 16;
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += "==";
  } else if (bytes.size() - i == 2) {
    // Two bytes left over fill three characters, the last padded with two zero bits.
    const uint32_t v = uint32_t{bytes[i]} << 16 | uint32_t{bytes[i + 1]} << 8;
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

std::string jpeg_frame(uint32_t width, uint32_t height, int frame) {
  return base64(encode_jpeg(test_rgba(width, height, frame), width, height));
}

// A progressive JPEG of the picture, then its last scan (with the tables before it) repeated
// until the file holds `scans` scans: the decoder takes each as one more pass over the picture.
std::vector<uint8_t> progressive_jpeg_with_scans(uint32_t width, uint32_t height, int scans, bool flat) {
  auto rgba = test_rgba(width, height);
  if (flat) std::fill(rgba.begin(), rgba.end(), 128);
  const std::vector<uint8_t> bytes = compress_jpeg(rgba, width, height, 75, true);

  // Markers outside the entropy-coded data: after SOI, each segment is FF xx and a length.
  std::vector<size_t> sos, dht;
  // Starts after the two bytes of SOI, which has no length field.
  size_t at = 2;
  while (at + 4 <= bytes.size()) {
    if (bytes[at] != 0xFF) throw std::runtime_error("lost the markers");
    const uint8_t marker = bytes[at + 1];
    if (marker == 0xD9) break;
    // The length is big-endian and counts its own two bytes but not the marker, so the next
    // segment is at 2 + length: FF C4 00 1F leads 33 bytes on.
    const size_t length = size_t{bytes[at + 2]} << 8 | bytes[at + 3];
    if (marker == 0xC4) dht.push_back(at);
    // Only a scan header is followed by data that no length covers, so any other segment is
    // stepped over whole.
    if (marker != 0xDA) {
      at += 2 + length;
      continue;
    }
    sos.push_back(at);
    at += 2 + length;
    // Entropy-coded data up to the next marker that is not a stuffed zero or a restart.
    while (at + 1 < bytes.size() &&
           !(bytes[at] == 0xFF && bytes[at + 1] != 0 && (bytes[at + 1] < 0xD0 || bytes[at + 1] > 0xD7)))
      ++at;
  }
  const size_t eoi = at;
  // Scans are only ever added: if the encoder wrote 10, asking for 12 appends two copies and
  // asking for 9 throws.
  if (static_cast<int>(sos.size()) > scans) throw std::runtime_error("fewer scans than the encoder wrote");
  size_t last = sos.back();
  // A Huffman table between the last two scans belongs to the last one, so the copied piece starts
  // at the table.
  if (!dht.empty() && dht.back() < last && dht.back() > sos[sos.size() - 2]) last = dht.back();
  const std::vector<uint8_t> repeat(bytes.begin() + static_cast<long>(last), bytes.begin() + static_cast<long>(eoi));
  // The end marker is left off here and written again after the copies, since a decoder stops at
  // it.
  std::vector<uint8_t> file(bytes.begin(), bytes.begin() + static_cast<long>(eoi));
  for (int i = static_cast<int>(sos.size()); i < scans; ++i) file.insert(file.end(), repeat.begin(), repeat.end());
  file.push_back(0xFF);
  file.push_back(0xD9);
  return file;
}

// PNG files written chunk by chunk, so their image data can hold whatever a test needs.
static std::string be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}
std::string png_chunk(const std::string& type, const std::string& data) {
  const std::string body = type + data;
  // The checksum covers the type and the data but not the length, and the length counts the data
  // alone.
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  return be32(static_cast<uint32_t>(data.size())) + body + be32(static_cast<uint32_t>(crc));
}
std::string png_header(uint32_t width, uint32_t height, int depth, int color) {
  // The header data is 13 bytes: two sizes of four, the depth, the colour type, and zeros for
  // deflate, the standard filters and no interlacing.
  return std::string("\x89PNG\r\n\x1a\n", 8) +
         png_chunk("IHDR", be32(width) + be32(height) + std::string{static_cast<char>(depth), static_cast<char>(color), 0, 0, 0});
}
// The rows of an RGBA picture, each after filter byte 0.
std::string rgba_rows(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height) {
  std::string rows;
  for (uint32_t y = 0; y < height; ++y) {
    rows += '\0';
    rows.append(reinterpret_cast<const char*>(&rgba[size_t{y} * width * 4]), size_t{width} * 4);
  }
  return rows;
}

// Deflates `data` and then `extra` zero bytes into one stream, flushed to a byte boundary after
// `data`: answers {the bytes up to that boundary, the rest of the stream}.
std::pair<std::string, std::string> deflate_with_tail(const std::string& data, size_t extra) {
  // The zeroed struct leaves the allocators null, which makes zlib use its own.
  z_stream z{};
  if (deflateInit(&z, 9) != Z_OK) throw std::runtime_error("deflateInit");
  std::string head, tail;
  std::vector<unsigned char> buffer(1 << 16);
  // Feeds one block and collects all its output. A completely filled buffer may mean that more is
  // pending, so the call is repeated with the same flush.
  auto pump = [&](const unsigned char* in, size_t size, int flush, std::string& out) {
    z.next_in = const_cast<unsigned char*>(in);
    z.avail_in = static_cast<uInt>(size);
    do {
      z.next_out = buffer.data();
      z.avail_out = static_cast<uInt>(buffer.size());
      deflate(&z, flush);
      out.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - z.avail_out);
    } while (z.avail_out == 0 || z.avail_in > 0);
  };
  // A full flush also resets the window, so nothing in the tail refers back to the data. The zlib
  // header is in the head and the checksum in the tail, so only the two joined in order form a
  // whole stream.
  pump(reinterpret_cast<const unsigned char*>(data.data()), data.size(), Z_FULL_FLUSH, head);
  const std::vector<unsigned char> zeros(1 << 20, 0);
  // The zeros go in by blocks of at most 1 MiB, so a huge `extra` needs no input buffer of its
  // size.
  for (size_t left = extra; left > 0;) {
    const size_t n = std::min(left, zeros.size());
    pump(zeros.data(), n, Z_NO_FLUSH, tail);
    left -= n;
  }
  // Ends the stream, so the tail is not empty even when `extra` is 0.
  pump(nullptr, 0, Z_FINISH, tail);
  deflateEnd(&z);
  return {head, tail};
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "girandel-video-XXXXXX").string();
  // mkdtemp replaces the six X in place, so the real name can be taken only after the call.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  dir_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(dir_, ignored);
}

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_all(const std::string& path, const std::string& bytes) {
  // Replaces what the file held; the temporary stream closes at the end of the statement, so the
  // bytes are handed over before the return.
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace girandel::video::testing
