#pragma once

// Small pictures for the video tests, encoded the way the page sends them.

#include <cstdint>
#include <string>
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

// A folder of its own under the test's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
};

}  // namespace girandel::video::testing
