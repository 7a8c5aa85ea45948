#pragma once

// Small pictures for the video tests, encoded the way the page sends them, and the files they are
// written to.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace girandel::video::testing {

// RGBA with a red top-left pixel, the rest a gradient that differs from frame to frame.
std::vector<uint8_t> test_rgba(uint32_t width, uint32_t height, int frame = 0);
std::vector<uint8_t> encode_jpeg(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height,
                                 int quality = 90);
std::vector<uint8_t> encode_png(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height);
std::string base64(const std::vector<uint8_t>& bytes);
// Base64 of a JPEG of test_rgba.
std::string jpeg_frame(uint32_t width, uint32_t height, int frame = 0);

// A progressive JPEG of test_rgba (or of flat grey), its last scan repeated until it holds
// `scans` scans: each one more pass of the decoder over the whole picture.
std::vector<uint8_t> progressive_jpeg_with_scans(uint32_t width, uint32_t height, int scans,
                                                 bool flat = false);

// PNG pieces, so a test can put whatever it needs in the image data.
std::string png_chunk(const std::string& type, const std::string& data);
// The signature and the header of a picture of that size, bit depth and colour type.
std::string png_header(uint32_t width, uint32_t height, int depth, int color);
// The rows of an RGBA picture, each after filter byte 0.
std::string rgba_rows(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height);
// Deflates `data` and then `extra` zero bytes into one stream, flushed to a byte boundary after
// `data`: answers {the bytes up to that boundary, the rest of the stream}.
std::pair<std::string, std::string> deflate_with_tail(const std::string& data, size_t extra);

// A folder of its own under the test's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
};

// A whole file's bytes (empty when it cannot be read), and a file written whole.
std::string read_all(const std::string& path);
void write_all(const std::string& path, const std::string& bytes);
// The bytes of a text.
inline std::vector<uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

}  // namespace girandel::video::testing
