// The small rules of the video export: strict Base64, the DIB rows, the H.264 state text,
// the picture sniffing.

#include <gtest/gtest.h>

#include "platform/ffmpeg/x264_settings.h"
#include "video/base64.h"
#include "video/dib.h"
#include "video/frame_image.h"
#include "video/test_images.h"

namespace girandel::video {
namespace {

using testing::bytes;

TEST(StrictBase64, AcceptsOnlyTheStandardAlphabetWithCanonicalPadding) {
  struct Case {
    std::string_view text;
    std::optional<std::string_view> decoded;
  };
  // Canonical means that the bits left over before the padding are zero. In "QQ==" the second Q is
  // 010000 and leaves 0000; in "QR==" the R is 010001 and leaves 0001, so it is refused although a
  // lax decoder would also read "A". "QUJ=" fails the same way with 01 left over. The other
  // refusals are missing, excess or misplaced padding, the URL alphabet and whitespace.
  for (const Case& c : {Case{"", ""}, Case{"QQ==", "A"}, Case{"QUI=", "AB"}, Case{"QUJD", "ABC"},
                        Case{"+/+/", "\xfb\xff\xbf"}, Case{"QUJDRA==", "ABCD"},
                        Case{"QQ", std::nullopt}, Case{"QUI", std::nullopt},
                        Case{"QR==", std::nullopt}, Case{"QUJ=", std::nullopt},
                        Case{"-_-_", std::nullopt}, Case{"QU JD", std::nullopt},
                        Case{"QUJD\n", std::nullopt}, Case{"Q===", std::nullopt},
                        Case{"=QUJ", std::nullopt}, Case{"QQ==QUJD", std::nullopt},
                        Case{"QUJD====", std::nullopt}}) {
    const auto got = decode_base64_strict(c.text);
    if (!c.decoded) {
      EXPECT_FALSE(got) << c.text;
    } else {
      ASSERT_TRUE(got) << c.text;
      EXPECT_EQ(*got, bytes(*c.decoded)) << c.text;
    }
  }
  // Real binary data rather than short text, and the decoder must give back exactly what the
  // encoder took.
  const auto jpeg = testing::encode_jpeg(testing::test_rgba(17, 9), 17, 9);
  EXPECT_EQ(decode_base64_strict(testing::base64(jpeg)), jpeg);
}

TEST(DibRows, StrideIsThreeBytesPerPixelRoundedUpToFour) {
  // 1279 * 3 = 3837 is padded to 3840 and 1001 * 3 = 3003 to 3004, while 4 * 3 = 12 needs no
  // padding.
  for (auto [width, stride] : {std::pair{1279u, 3840u}, {1280u, 3840u}, {1001u, 3004u}, {2u, 8u}, {4u, 12u}})
    EXPECT_EQ(dib_row_stride(width), stride) << width;
}

TEST(DibRows, SizesAreCheckedBeforeAnyByteIsWritten) {
  // Both buffers are exactly large enough: 2 x 2 RGBA is 16 bytes, and two rows of stride 8 are
  // 16. The 0xEE filling shows whether a refused call wrote anything.
  std::vector<uint8_t> rgba(2 * 2 * 4, 7), buffer(16, 0xEE);
  EXPECT_EQ(rgba_to_dib_rows(std::span(rgba).first(15), 2, 2, 8, buffer).error(),
            "Captured frame has invalid size.");
  EXPECT_EQ(rgba_to_dib_rows(rgba, 2, 2, 8, std::span(buffer).first(15)).error(),
            "Frame buffer has invalid size.");
  // 2^31 * 2^31 * 4 is 2^64, which wraps to 0 in 64 bits, so the overflow must be caught before
  // sizes are compared. The next call overflows through the stride instead, times two rows.
  EXPECT_EQ(rgba_to_dib_rows(rgba, uint64_t{1} << 31, uint64_t{1} << 31, 8, buffer).error(),
            "Frame dimensions are too large.");
  EXPECT_EQ(rgba_to_dib_rows(rgba, 2, 2, UINT64_MAX, buffer).error(), "Frame dimensions are too large.");
  EXPECT_EQ(buffer, std::vector<uint8_t>(16, 0xEE));
  ASSERT_TRUE(rgba_to_dib_rows(rgba, 2, 2, 8, buffer));
  // The two padding bytes of each row are written as 0, not left at 0xEE. With all channels 7,
  // this says nothing about channel or row order.
  EXPECT_EQ(buffer, (std::vector<uint8_t>{7, 7, 7, 7, 7, 7, 0, 0, 7, 7, 7, 7, 7, 7, 0, 0}));
}

TEST(FrameImage, JpegAndPngAreToldByTheirLeadingBytesAndDecodeToRgba) {
  const auto rgba = testing::test_rgba(6, 4);
  const auto png = testing::encode_png(rgba, 6, 4);
  EXPECT_EQ(sniff_image_format(png), ImageFormat::Png);
  EXPECT_EQ(sniff_image_format(testing::encode_jpeg(rgba, 6, 4)), ImageFormat::Jpeg);
  EXPECT_EQ(sniff_image_format(bytes("GIF89a")), ImageFormat::Unknown);
  // The two bytes that open a JPEG are not enough by themselves to call it one.
  EXPECT_EQ(sniff_image_format(bytes("\xff\xd8")), ImageFormat::Unknown);
  EXPECT_EQ(read_image_size(png), (ImageSize{6, 4}));
  std::vector<uint8_t> out;
  ASSERT_TRUE(decode_image_rgba(png, {6, 4}, out));
  // Exact equality is possible because PNG is lossless.
  EXPECT_EQ(out, rgba);
  // A JPEG cut short in its header is refused; one of another size is not decoded.
  const auto jpeg = testing::encode_jpeg(rgba, 6, 4);
  EXPECT_FALSE(read_image_size(std::span(jpeg).first(40)));
  // 4 x 6 has as many pixels as 6 x 4, so comparing only the byte count would let it through.
  EXPECT_FALSE(decode_image_rgba(jpeg, {4, 6}, out));
  EXPECT_FALSE(decode_image_rgba(png, {4, 6}, out));
}

TEST(X264State, TheTextFormRoundTripsAndAnythingElseIsRefused) {
  using platform::ffmpeg::parse_x264_settings;
  using platform::ffmpeg::serialize_x264_settings;
  using platform::ffmpeg::X264Settings;
  const X264Settings s{"slow", 23, 120};
  EXPECT_EQ(serialize_x264_settings(s), bytes("preset=slow\ncrf=23\nkeyint=120\n"));
  EXPECT_EQ(parse_x264_settings(serialize_x264_settings(s)), s);
  // The keys may come in any order; crf 0 and keyint 1 are the lowest values accepted.
  EXPECT_EQ(parse_x264_settings(bytes("keyint=1\npreset=ultrafast\ncrf=0\n")),
            (X264Settings{"ultrafast", 0, 1}));
  // Each text breaks one rule: all three keys present, a line break after the last line, a known
  // preset, crf from 0 to 51, digits only, keyint at least 1, no key twice, no unknown key, no
  // spaces around the equals sign.
  for (std::string_view bad :
       {"", "preset=slow\ncrf=23\n", "preset=slow\ncrf=23\nkeyint=120", "preset=quick\ncrf=23\nkeyint=120\n",
        "preset=slow\ncrf=52\nkeyint=120\n", "preset=slow\ncrf=-1\nkeyint=120\n",
        "preset=slow\ncrf=2x\nkeyint=120\n", "preset=slow\ncrf=23\nkeyint=0\n",
        "preset=slow\ncrf=23\nkeyint=120\ncrf=20\n", "preset=slow\ncrf=23\nkeyint=120\nbframes=3\n",
        "preset = slow\ncrf=23\nkeyint=120\n"})
    EXPECT_FALSE(parse_x264_settings(bytes(bad))) << bad;
}

TEST(X264State, QualityPicksTheRateFactor) {
  using platform::ffmpeg::x264_settings_for_quality;
  // The expected values lie on a line from 51 at quality 0 to 14 at 10000, rounded: 6500 gives 51
  // - 24.05 = 26.95, so 27. Above 10000 the result stays at 14.
  for (auto [quality, crf] : {std::pair{9000u, 18}, {10000u, 14}, {0u, 51}, {6500u, 27}, {20000u, 14}})
    EXPECT_EQ(x264_settings_for_quality(quality).crf, crf) << quality;
}

}  // namespace
}  // namespace girandel::video
