// The three hostile inputs of the video road, timed by hand (bench/hostile_video_bench.sh builds
// this against a base revision and against the working tree, and runs both): a 1920 x 1080
// progressive JPEG of 20,000 scans, a 1920 x 1080 PNG whose image data goes on to 2 GiB, and
// the timing fix-up of a 300 MB AVI file of 8-byte chunks. Prints seconds per input.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "video/avi_timing.h"
#include "video/frame_image.h"
#include "video/test_images.h"

using namespace girandel::video;

namespace {

template <typename Work>
double seconds(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

// RIFF AVI: the header list, then a movie list of 8-byte chunks up to `bytes` in all.
void write_tiny_chunk_avi(const std::string& path, uint64_t bytes) {
  const std::string strh = "strh" + le32(56) + "vids" + std::string(52, 's');
  const std::string strl = "LIST" + le32(4 + uint32_t(strh.size())) + "strl" + strh;
  const std::string avih = "avih" + le32(56) + std::string(56, 'a');
  const std::string hdrl = "LIST" + le32(uint32_t(4 + avih.size() + strl.size())) + "hdrl" + avih + strl;
  const uint64_t chunks = (bytes - 12 - hdrl.size() - 12) / 8;
  const uint64_t movi = 4 + chunks * 8;
  std::ofstream out(path, std::ios::binary);
  out << "RIFF" << le32(uint32_t(4 + hdrl.size() + 8 + movi)) << "AVI " << hdrl << "LIST" << le32(uint32_t(movi))
      << "movi";
  const std::string block = [] {
    std::string b;
    for (int i = 0; i < 65536; ++i) b += std::string("00dc\0\0\0\0", 8);
    return b;
  }();
  for (uint64_t left = chunks; left > 0;) {
    const uint64_t n = std::min<uint64_t>(left, 65536);
    out.write(block.data(), static_cast<std::streamsize>(n * 8));
    left -= n;
  }
}

}  // namespace

int main() {
  const uint32_t w = 1920, h = 1080;
  std::vector<uint8_t> rgba;

  const auto jpeg = testing::progressive_jpeg_with_scans(w, h, 20'000, true);
  bool decoded = false;
  const double jpeg_s = seconds([&] { decoded = decode_image_rgba(jpeg, {w, h}, rgba); });
  std::printf("jpeg 20000 scans (%zu bytes): %.3f s, decoded %d\n", jpeg.size(), jpeg_s, decoded);

  const auto [rows, tail] = testing::deflate_with_tail(testing::rgba_rows(testing::test_rgba(w, h), w, h),
                                                       uint64_t{2} << 30);
  const std::string png_text = testing::png_header(w, h, 8, 6) + testing::png_chunk("IDAT", rows) +
                               testing::png_chunk("IDAT", tail) + testing::png_chunk("IEND", "");
  const std::vector<uint8_t> png(png_text.begin(), png_text.end());
  const double png_s = seconds([&] { decoded = decode_image_rgba(png, {w, h}, rgba); });
  std::printf("png inflating to 2 GiB (%zu bytes): %.3f s, decoded %d\n", png.size(), png_s, decoded);

  const std::string path = "/tmp/girandel-hostile-bench.avi";
  write_tiny_chunk_avi(path, 300'000'000);
  bool patched = false;
  const double avi_s = seconds([&] {
#ifdef GIRANDEL_BENCH_FIX_UP_BY_PATH
    patched = static_cast<bool>(finalize_avi_timing(path, 300, 10'000));
#else
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    patched = static_cast<bool>(finalize_avi_timing(fd, 300, 10'000));
    ::close(fd);
#endif
  });
  std::printf("fix-up of a 300 MB AVI of 8-byte chunks: %.3f s, patched %d\n", avi_s, patched);
  ::unlink(path.c_str());
  return 0;
}
