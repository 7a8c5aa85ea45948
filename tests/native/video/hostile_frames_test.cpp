// Frames a hostile page can send: a JPEG of thousands of scans, a PNG whose image data goes on
// far past its rows, and the PNG layouts the row reader must still turn into RGBA.

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <stdexcept>

#include "video/captured_frame.h"
#include "video/frame_image.h"
#include "video/test_images.h"

namespace girandel::video {
namespace {

using testing::base64;
using testing::deflate_with_tail;
using testing::png_chunk;
using testing::png_header;
using testing::progressive_jpeg_with_scans;
using testing::rgba_rows;
using testing::test_rgba;

// The limit shrinks as the picture grows, so that scans times pixels stays about level above
// 1080p. 3840 x 2160 has four times the pixels of 1920 x 1080 and gets a quarter of the scans, 50.
TEST(HostileFrames, TheScanLimitKeepsTheWorkOfTwoHundredScansAt1080p) {
  EXPECT_EQ(jpeg_scan_limit({64, 48}), kMaxJpegScans);
  EXPECT_EQ(jpeg_scan_limit({1920, 1080}), kMaxJpegScans);
  EXPECT_EQ(jpeg_scan_limit({3840, 2160}), 50);
  // Sixteen times the pixels of 1080p would leave about 12 scans by the same division; the minimum
  // is expected here instead.
  EXPECT_EQ(jpeg_scan_limit({7680, 4320}), kMinJpegScanLimit);
  // An empty size must not end in a division by zero: it gets the full limit, as small pictures
  // do.
  EXPECT_EQ(jpeg_scan_limit({0, 0}), kMaxJpegScans);
}

TEST(HostileFrames, AProgressiveJpegPastTheScanLimitIsRefusedAndOneAtTheLimitDecodes) {
  std::vector<uint8_t> rgba;
  const auto at_limit = progressive_jpeg_with_scans(64, 48, kMaxJpegScans);
  // The header must be readable first, so that the refusals below come from the number of scans
  // and not from a malformed file.
  ASSERT_EQ(read_image_size(at_limit), (ImageSize{64, 48}));
  EXPECT_TRUE(decode_image_rgba(at_limit, {64, 48}, rgba));
  EXPECT_EQ(rgba.size(), 64u * 48 * 4);
  // One scan past the limit pins the exact boundary; 20,000 stands for a file far beyond it.
  for (int scans : {kMaxJpegScans + 1, 20'000}) {
    SCOPED_TRACE(scans);
    const auto over = progressive_jpeg_with_scans(64, 48, scans);
    EXPECT_FALSE(decode_image_rgba(over, {64, 48}, rgba));
    EXPECT_EQ(decode_captured_frame(base64(over), 64, 48, "AVI", rgba).error(),
              "Could not decode captured JPEG frame.");
  }
  // Above 1080p the limit is lower: 51 scans, which a 64 x 48 picture may have, are too many at 4K.
  const ImageSize uhd{3840, 2160};
  EXPECT_FALSE(decode_image_rgba(progressive_jpeg_with_scans(uhd.width, uhd.height, jpeg_scan_limit(uhd) + 1, true), uhd, rgba));
}

// Copies by length, so zero bytes inside the PNG data survive.
std::vector<uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

TEST(HostileFrames, APngWhoseDataGoesOnPastItsRowsIsRefusedAndItsTextIsNeverInflated) {
  const uint32_t w = 64, h = 48;
  const auto rgba = test_rgba(w, h);
  // One compressed stream in two pieces, the pixel rows and then 128 MiB more. The image itself
  // needs just 48 rows of 1 filter byte and 256 pixel bytes, 12,336 bytes in all.
  const auto [rows, tail] = deflate_with_tail(rgba_rows(rgba, w, h), size_t{128} << 20);
  ASSERT_LT(tail.size(), 1u << 20) << "128 MiB of zeros deflates to well under 1 MiB";
  std::vector<uint8_t> out;

  // The control case: the same split over two IDAT chunks with no extra data must decode, so the
  // refusals below are not caused by the split.
  const auto [exact, end] = deflate_with_tail(rgba_rows(rgba, w, h), 0);
  const std::string whole = png_header(w, h, 8, 6) + png_chunk("IDAT", exact) + png_chunk("IDAT", end) +
                            png_chunk("IEND", "");
  ASSERT_TRUE(decode_image_rgba(bytes_of(whole), {w, h}, out));
  EXPECT_EQ(out, rgba);

  // The stream goes on past the rows, by 128 MiB or by one byte: refused.
  const auto [one_more, one_more_end] = deflate_with_tail(rgba_rows(rgba, w, h), 1);
  for (const auto& [head, more] : {std::pair{rows, tail}, std::pair{one_more, one_more_end}}) {
    const std::string bomb = png_header(w, h, 8, 6) + png_chunk("IDAT", head) + png_chunk("IDAT", more) +
                             png_chunk("IEND", "");
    EXPECT_FALSE(decode_image_rgba(bytes_of(bomb), {w, h}, out));
  }

  // Text chunks that would inflate to gigabytes come before the image: skipped unread.
  const auto [text, text_tail] = deflate_with_tail("Comment", size_t{32} << 20);
  std::string texts;
  // The length 9 is needed because the literal holds zero bytes: 7 letters of keyword, its
  // terminator and the compression method. Without it the string would end after "Comment". 32
  // chunks of 32 MiB each come to 1 GiB inflated.
  for (int i = 0; i < 32; ++i) texts += png_chunk("zTXt", std::string("Comment\0\0", 9) + text + text_tail);
  const std::string chatty = png_header(w, h, 8, 6) + texts + png_chunk("IDAT", exact + end) + png_chunk("IEND", "");
  ASSERT_TRUE(decode_image_rgba(bytes_of(chatty), {w, h}, out));
  EXPECT_EQ(out, rgba);

  // Rows missing: refused.
  const std::string short_rows = png_header(w, h, 8, 6) + png_chunk("IDAT", rows.substr(0, rows.size() / 2)) +
                                 png_chunk("IEND", "");
  EXPECT_FALSE(decode_image_rgba(bytes_of(short_rows), {w, h}, out));
}

// The layouts a PNG encoder may choose, written by libpng and read back as the RGBA they show.
struct PngLayout {
  const char* name;
  // The color is one of libpng's PNG_COLOR_TYPE values; the depth is in bits per sample, or per
  // index for a palette.
  int color, depth;
  // The transparent entry is palette index 0 and has no effect on layouts without a palette.
  bool interlaced, transparent_entry;
};

// Encodes a computed pattern in the given layout and returns the file's bytes. The RGBA a decoder
// should produce goes into shown, worked out from the same samples without reading the file back.
std::vector<uint8_t> write_png(const PngLayout& layout, uint32_t w, uint32_t h, std::vector<uint8_t>& shown) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<uint8_t> file;
  png_set_write_fn(
      png, &file,
      [](png_structp p, png_bytep data, size_t n) {
        // libpng hands over the file in many pieces, so each is appended to the vector registered
        // above.
        auto* f = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        f->insert(f->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, w, h, layout.depth, layout.color,
               layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette(16);
  // Entry 5, for example, is (80, 175, 7); the largest index, 15, gives 240 and 15, still within a
  // byte.
  for (int i = 0; i < 16; ++i) palette[i] = {static_cast<png_byte>(i * 16), static_cast<png_byte>(255 - i * 16), 7};
  // A tRNS list may be shorter than the palette: entries past its end are opaque, so this one
  // value affects index 0 alone.
  const png_byte alpha[] = {0};
  if (layout.color == PNG_COLOR_TYPE_PALETTE) {
    png_set_PLTE(png, info, palette.data(), 16);
    if (layout.transparent_entry) png_set_tRNS(png, info, alpha, 1, nullptr);
  }
  // Writes the chunks that precede the image data, so the palette and its transparency must be set
  // before this call.
  png_write_info(png, info);
  png_set_packing(png);  // one palette index per byte in the rows below
  const int channels = layout.color == PNG_COLOR_TYPE_PALETTE ? 1
                       : layout.color == PNG_COLOR_TYPE_GRAY  ? 1
                       : layout.color == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                       : layout.color == PNG_COLOR_TYPE_RGB ? 3
                                                            : 4;
  // Depth 4 also takes a whole byte here, because libpng does the packing: 13 indexes become 7
  // bytes in the file.
  const int bytes_per_sample = layout.depth == 16 ? 2 : 1;
  std::vector<png_byte> rows(size_t{w} * h * channels * bytes_per_sample);
  shown.assign(size_t{w} * h * 4, 0);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      // At x = 3, y = 2 this is 111 + 22 = 133, which as a palette index is 133 % 16 = 5.
      const uint8_t v = static_cast<uint8_t>((x * 37 + y * 11) & 0xFF);
      uint8_t* s = &shown[(size_t{y} * w + x) * 4];
      png_byte* r = &rows[(size_t{y} * w + x) * channels * bytes_per_sample];
      if (layout.color == PNG_COLOR_TYPE_PALETTE) {
        const int index = v % 16;
        r[0] = static_cast<png_byte>(index);
        s[0] = palette[index].red, s[1] = palette[index].green, s[2] = palette[index].blue;
        // A transparent pixel keeps its palette colour in the expected result, (0, 255, 7, 0), so
        // the decoder may not blank it.
        s[3] = layout.transparent_entry && index == 0 ? 0 : 255;
        continue;
      }
      // For v = 133 these are 133, 122, 66 and 133. The channels differ enough to reveal a swap,
      // and v | 1 keeps the RGBA alpha from being 0.
      const uint8_t samples[4] = {v, static_cast<uint8_t>(255 - v), static_cast<uint8_t>(v / 2),
                                  static_cast<uint8_t>(v | 1)};
      for (int c = 0; c < channels; ++c) {
        // 16-bit samples of v x 257 scale back to v exactly.
        if (bytes_per_sample == 2) r[2 * c] = r[2 * c + 1] = samples[c];
        else r[c] = samples[c];
      }
      const bool grey = channels <= 2;
      s[0] = samples[0];
      s[1] = grey ? samples[0] : samples[1];
      s[2] = grey ? samples[0] : samples[2];
      // Grey with alpha carries its alpha in the second sample, RGBA in the fourth; the other
      // layouts are opaque.
      s[3] = channels == 2 ? samples[1] : channels == 4 ? samples[3] : 255;
    }
  }
  std::vector<png_bytep> pointers(h);
  for (uint32_t y = 0; y < h; ++y) pointers[y] = &rows[size_t{y} * w * channels * bytes_per_sample];
  // Takes the whole picture at once because libpng then makes the seven Adam7 passes over these
  // rows itself when the layout is interlaced.
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return file;
}

TEST(HostileFrames, EveryPngLayoutStillDecodesToTheRgbaItShows) {
  const PngLayout layouts[] = {
      {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false},
      {"rgb8", PNG_COLOR_TYPE_RGB, 8, false, false},
      {"grey8", PNG_COLOR_TYPE_GRAY, 8, false, false},
      {"greyAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
      {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false},
      {"rgb16Interlaced", PNG_COLOR_TYPE_RGB, 16, true, false},
      {"palette4", PNG_COLOR_TYPE_PALETTE, 4, false, false},
      {"paletteTransparent8Interlaced", PNG_COLOR_TYPE_PALETTE, 8, true, true},
  };
  for (const PngLayout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    std::vector<uint8_t> shown, out;
    // 13 x 9 is no multiple of the 8 x 8 Adam7 block, and 13 four-bit indexes leave half a byte
    // over, so partial blocks and row padding are covered too.
    const auto file = write_png(layout, 13, 9, shown);
    ASSERT_TRUE(decode_image_rgba(file, {13, 9}, out));
    EXPECT_EQ(out, shown);
  }
}

}  // namespace
}  // namespace girandel::video
