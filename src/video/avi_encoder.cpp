/*
 * Describes the known AVI encoders and wraps the compressor calls made for them, turning failures
 * into messages that carry the encoder's name. A caller picks an encoder by id or from the
 * installed ones, opens its compressor, and then applies or reads settings and queries the output
 * format on that object. Settings and format are each fetched in two calls, the first with an
 * empty buffer to learn the size, the second to fill a buffer of that size.
 */
#include "video/avi_encoder.h"

#include <algorithm>

#include "app/text.h"

namespace girandel::video {

namespace {

// avi_encoder_info uses the enum's value as an index here, so the rows must stand in the order of
// AviEncoderKind.
constexpr AviEncoderInfo kEncoders[] = {
    {AviEncoderKind::Msvc, "msvc", "MSVC", "Microsoft Video 1 (MSVC)",
     "Microsoft Video 1 - Low Resolution (MSVC)", 6500,
     "Microsoft Video 1 (MSVC) codec was not found in this Windows installation."},
    {AviEncoderKind::X264, "x264vfw", "X264", "x264vfw", "x264vfw - H.264/MPEG-4 AVC codec (x264)",
     9000, "x264vfw was not found. Install x264vfw or choose Microsoft Video 1 (MSVC)."},
};

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

// The answer's low 32 bits, read as a signed number.
int32_t low32(platform::CodecAnswer answer) {
  // An error may arrive as an unsigned 32-bit number: 4294967294 (0xFFFFFFFE) becomes -2 and is
  // then caught by a test for negatives.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(answer)));
}

std::string named(std::string_view before, AviEncoderKind kind, std::string_view after) {
  return std::string(before) + std::string(avi_encoder_info(kind).name) + std::string(after);
}

}  // namespace

const AviEncoderInfo& avi_encoder_info(AviEncoderKind kind) {
  return kEncoders[static_cast<size_t>(kind)];
}

std::optional<AviEncoderKind> parse_avi_encoder(std::string_view text) {
  const std::string_view trimmed = app::trim_white_space(text);
  for (const AviEncoderInfo& info : kEncoders) {
    // Compares with the id, not the FOURCC: " X264VFW " is found, "x264" is not.
    if (equals_ignoring_ascii_case(trimmed, info.id)) return info.kind;
  }
  return std::nullopt;
}

std::vector<VideoEncoderOption> installed_avi_encoders(const platform::VideoForWindows& vfw) {
  std::vector<VideoEncoderOption> list;
  for (const AviEncoderInfo& info : kEncoders) {
    if (vfw.is_codec_installed(info.fourcc))
      list.push_back({std::string(info.id), std::string(info.label)});
  }
  // The list is never empty: MSVC is offered even when it was not found, so opening it afterwards
  // can still fail.
  if (list.empty()) {
    const auto& msvc = avi_encoder_info(AviEncoderKind::Msvc);
    list.push_back({std::string(msvc.id), std::string(msvc.label)});
  }
  return list;
}

Result<std::unique_ptr<platform::Compressor>> open_vfw_compressor(platform::VideoForWindows& vfw,
                                                                  AviEncoderKind kind) {
  auto compressor = vfw.open_compressor(avi_encoder_info(kind).fourcc);
  if (!compressor) return make_error(named("Could not open ", kind, " codec."));
  return compressor;
}

Status apply_codec_state(platform::Compressor& compressor, AviEncoderKind kind,
                         std::span<const uint8_t> state) {
  // An empty state, which read_codec_state returns for a compressor that reports size 0, leaves
  // the compressor as it is.
  if (state.empty()) return ok_status();
  if (state.size() >= (uint64_t{1} << 32)) return make_error(named("", kind, " state is too large."));
  if (compressor.set_state(state) < 0)
    return make_error(named("Could not apply saved ", kind, " settings."));
  return ok_status();
}

Result<std::vector<uint8_t>> read_codec_state(platform::Compressor& compressor,
                                              AviEncoderKind kind) {
  const int32_t size = low32(compressor.get_state({}));
  if (size < 0) return make_error(named("Could not read ", kind, " settings."));
  if (size == 0) return std::vector<uint8_t>{};
  std::vector<uint8_t> buffer(static_cast<size_t>(size), 0);
  const platform::CodecAnswer answer = compressor.get_state(buffer);
  if (answer < 0) return make_error(named("Could not read ", kind, " settings."));
  // The second call may write less than the first announced: with 100 announced and 80 written, 80
  // bytes are kept. The minimum stops a larger answer from padding the state with zeros.
  buffer.resize(std::min<uint64_t>(buffer.size(), static_cast<uint64_t>(answer)));
  return buffer;
}

Result<std::vector<uint8_t>> query_codec_output_format(platform::Compressor& compressor,
                                                       AviEncoderKind kind,
                                                       const platform::BitmapInfoHeader& input) {
  const platform::CodecAnswer answer = compressor.compress_get_format(input, {});
  if (low32(answer) < 0) return make_error(named("Could not query ", kind, " output format."));
  if (low32(answer) == 0) return std::vector<uint8_t>{};
  // Negative answers are gone by now, so bit 31 is already clear and the cast only drops the high
  // half. The buffer is returned at this full size, since the second answer is checked for its
  // sign alone.
  std::vector<uint8_t> format(static_cast<uint32_t>(answer) & 0x7FFFFFFFu, 0);
  if (compressor.compress_get_format(input, format) < 0)
    return make_error(named("Could not build ", kind, " output format."));
  return format;
}

}  // namespace girandel::video
