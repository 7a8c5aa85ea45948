/*
 * Picks H.264 settings from a quality number, and turns settings into saved text and back. The
 * reader is strict and takes preset names only from x264_presets(); the writer checks nothing, so
 * settings with an unlisted preset or a number out of range are written but refused when read.
 */
#include "platform/ffmpeg/x264_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace girandel::platform::ffmpeg {

namespace {

// The number must fill the whole text: "18 ", "+18", an empty text and a value too big for int all
// give nothing.
std::optional<int> parse_int(std::string_view text, int min, int max) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  if (value < min || value > max) return std::nullopt;
  return value;
}

}  // namespace

const std::vector<std::string_view>& x264_presets() {
  static const std::vector<std::string_view> presets{
      "ultrafast", "superfast", "veryfast", "faster", "fast",
      "medium",    "slow",      "slower",   "veryslow"};
  return presets;
}

X264Settings x264_settings_for_quality(uint32_t quality) {
  const double q = std::min<uint32_t>(quality, 10000);
  X264Settings settings;
  // A straight line, rounded: 0 gives 51, 9000 gives 51 - 33 = 18, and 10000 gives 14.33, so 14.
  // Larger qualities count as 10000.
  settings.crf = std::clamp(static_cast<int>(std::lround(51.0 - q * 33.0 / 9000.0)), kMinCrf, kMaxCrf);
  return settings;
}

std::vector<uint8_t> serialize_x264_settings(const X264Settings& settings) {
  const std::string text = "preset=" + settings.preset + "\ncrf=" + std::to_string(settings.crf) +
                           "\nkeyint=" + std::to_string(settings.keyint) + "\n";
  return {text.begin(), text.end()};
}

std::optional<X264Settings> parse_x264_settings(std::span<const uint8_t> state) {
  std::string_view text(reinterpret_cast<const char*>(state.data()), state.size());
  X264Settings settings;
  bool has_preset = false, has_crf = false, has_keyint = false;
  while (!text.empty()) {
    const size_t newline = text.find('\n');
    // The last line needs its newline too, so a state cut off in the middle of a line is refused.
    if (newline == std::string_view::npos) return std::nullopt;
    const std::string_view line = text.substr(0, newline);
    text.remove_prefix(newline + 1);
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
    // The lines may come in any order. A key seen before fails its test and falls to the last
    // branch, where repeated and unknown keys are refused alike.
    if (key == "preset" && !has_preset) {
      const auto& presets = x264_presets();
      if (std::find(presets.begin(), presets.end(), value) == presets.end()) return std::nullopt;
      settings.preset = std::string(value);
      has_preset = true;
    } else if (key == "crf" && !has_crf) {
      auto crf = parse_int(value, kMinCrf, kMaxCrf);
      if (!crf) return std::nullopt;
      settings.crf = *crf;
      has_crf = true;
    } else if (key == "keyint" && !has_keyint) {
      auto keyint = parse_int(value, kMinKeyint, kMaxKeyint);
      if (!keyint) return std::nullopt;
      settings.keyint = *keyint;
      has_keyint = true;
    } else {
      return std::nullopt;
    }
  }
  // An empty state skips the loop and is refused here, so the defaults never pass for saved
  // settings.
  if (!has_preset || !has_crf || !has_keyint) return std::nullopt;
  return settings;
}

}  // namespace girandel::platform::ffmpeg
