#pragma once

// The two AVI compressors, their names and texts, and the helpers that drive an open one.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "platform/video_for_windows.h"

namespace girandel::video {

enum class AviEncoderKind : uint8_t { Msvc = 0, X264 = 1 };

struct AviEncoderInfo {
  AviEncoderKind kind;
  std::string_view id;
  std::string_view fourcc;
  std::string_view name;
  std::string_view label;
  uint32_t default_quality;
  std::string_view not_registered;
};

const AviEncoderInfo& avi_encoder_info(AviEncoderKind kind);

// Trimmed and compared without regard to ASCII case: "msvc" or "x264vfw".
std::optional<AviEncoderKind> parse_avi_encoder(std::string_view text);

inline constexpr std::string_view kInvalidEncoder = "Invalid AVI video encoder.";

struct VideoEncoderOption {
  std::string id;
  std::string label;
  friend bool operator==(const VideoEncoderOption&, const VideoEncoderOption&) = default;
};

// Microsoft Video 1 first; when neither is installed, Microsoft Video 1 all the same.
std::vector<VideoEncoderOption> installed_avi_encoders(const platform::VideoForWindows& vfw);

Result<std::unique_ptr<platform::Compressor>> open_vfw_compressor(platform::VideoForWindows& vfw,
                                                                  AviEncoderKind kind);
Status apply_codec_state(platform::Compressor& compressor, AviEncoderKind kind,
                         std::span<const uint8_t> state);
Result<std::vector<uint8_t>> read_codec_state(platform::Compressor& compressor,
                                              AviEncoderKind kind);
Result<std::vector<uint8_t>> query_codec_output_format(platform::Compressor& compressor,
                                                       AviEncoderKind kind,
                                                       const platform::BitmapInfoHeader& input);

}  // namespace girandel::video
