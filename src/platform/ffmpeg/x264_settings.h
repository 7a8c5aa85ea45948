#pragma once

// The H.264 compressor's settings and their state: our own text form, one "key=value" line
// each for preset, crf and keyint, all three present.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace girandel::platform::ffmpeg {

struct X264Settings {
  std::string preset = "veryfast";
  int crf = 18;
  int keyint = 250;
  friend bool operator==(const X264Settings&, const X264Settings&) = default;
};

// x264's presets, fastest first.
const std::vector<std::string_view>& x264_presets();
inline constexpr int kMinCrf = 0, kMaxCrf = 51;
inline constexpr int kMinKeyint = 1, kMaxKeyint = 1000;

// Without saved settings the session passes a quality of 0-10000 (9000 by default): it picks
// the CRF, 9000 giving 18, higher meaning better.
X264Settings x264_settings_for_quality(uint32_t quality);

std::vector<uint8_t> serialize_x264_settings(const X264Settings& settings);
// Nothing for anything but the exact form above with values in range.
std::optional<X264Settings> parse_x264_settings(std::span<const uint8_t> state);

}  // namespace girandel::platform::ffmpeg
