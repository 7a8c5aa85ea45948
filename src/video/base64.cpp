/*
 * Decodes padded Base64 text, all or nothing: a wrong length, a symbol outside the alphabet or a
 * non-zero leftover bit gives nullopt, while empty text gives an empty vector. A table built at
 * compile time maps each character to its 6-bit value; whole groups of four are decoded first,
 * then a padded last group on its own.
 */
#include "video/base64.h"

#include <array>

namespace girandel::video {

namespace {

constexpr uint8_t kInvalid = 0xFF;

constexpr std::array<uint8_t, 256> make_table() {
  std::array<uint8_t, 256> table{};
  // '=' stays invalid too, so padding anywhere but at the end is refused.
  for (auto& entry : table) entry = kInvalid;
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (size_t i = 0; i < alphabet.size(); ++i)
    table[static_cast<uint8_t>(alphabet[i])] = static_cast<uint8_t>(i);
  return table;
}

constexpr auto kTable = make_table();

}  // namespace

std::optional<std::vector<uint8_t>> decode_base64_strict(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<uint8_t> out;
  if (text.empty()) return out;
  size_t padding = 0;
  if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  // 8 characters ending in one '=' give 2 * 3 - 1 = 5 bytes.
  out.resize(text.size() / 4 * 3 - padding);

  const auto* in = reinterpret_cast<const uint8_t*>(text.data());
  const size_t full_groups = text.size() / 4 - (padding > 0 ? 1 : 0);
  uint8_t* dst = out.data();
  for (size_t g = 0; g < full_groups; ++g, in += 4) {
    const uint32_t a = kTable[in[0]], b = kTable[in[1]], c = kTable[in[2]], d = kTable[in[3]];
    // Every valid symbol is below 64, so any invalid one sets a high bit.
    if (((a | b | c | d) & 0xC0) != 0) return std::nullopt;
    const uint32_t v = a << 18 | b << 12 | c << 6 | d;
    *dst++ = static_cast<uint8_t>(v >> 16);
    *dst++ = static_cast<uint8_t>(v >> 8);
    *dst++ = static_cast<uint8_t>(v);
  }
  if (padding > 0) {
    const uint32_t a = kTable[in[0]], b = kTable[in[1]];
    const uint32_t c = padding == 1 ? kTable[in[2]] : 0;
    if (((a | b | c) & 0xC0) != 0) return std::nullopt;
    // "QQ==" gives 0x410000 and so the byte 0x41; "QR==" gives 0x411000 and is refused.
    const uint32_t v = a << 18 | b << 12 | c << 6;
    // Canonical: the bits below the last whole byte must be zero.
    if (padding == 2 && (v & 0xFFFF) != 0) return std::nullopt;
    if (padding == 1 && (v & 0xFF) != 0) return std::nullopt;
    *dst++ = static_cast<uint8_t>(v >> 16);
    if (padding == 1) *dst++ = static_cast<uint8_t>(v >> 8);
  }
  return out;
}

}  // namespace girandel::video
