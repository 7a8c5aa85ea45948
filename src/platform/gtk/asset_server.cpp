/*
 * Turns a request URI into a complete answer built from the asset table. The URI is checked
 * against the app prefix, then cut and decoded to a path; the path is found by binary search, and
 * its entry is decompressed into a fresh string whose type follows from the extension. A step that
 * fails returns nothing or an error, which answer_scheme_request turns into a fixed 404 or 500.
 * The functions change no shared state, so they may be called in any order.
 */
#include "platform/gtk/asset_server.h"

#include <brotli/decode.h>

#include <algorithm>
#include <cstring>

namespace girandel::platform::gtk {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

bool is_app_uri(std::string_view uri) { return uri.substr(0, kAppPrefix.size()) == kAppPrefix; }

std::optional<std::string> percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must lie inside the text: "%4" has i = 0 and size 2, so it is refused, while
    // "%41" has size 3 and passes.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hex_value(text[i + 1]);
    const int low = hex_value(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

std::optional<std::string> asset_path_for_uri(std::string_view uri) {
  if (!is_app_uri(uri)) return std::nullopt;
  std::string_view rest = uri.substr(kAppPrefix.size() - 1);  // keeps the leading "/"
  // The cut comes before decoding, so an encoded "?" or "#" stays part of the name:
  // "/a%3Fb.js?v=1" is cut to "/a%3Fb.js" and decodes to "/a?b.js".
  rest = rest.substr(0, rest.find_first_of("?#"));
  auto path = percent_decode(rest);
  if (!path) return std::nullopt;
  if (*path == "/") return std::string("/index.html");
  return path;
}

std::string_view content_type_for(std::string_view path) {
  static const struct {
    const char* extension;
    const char* type;
  } kTypes[] = {
      {"html", "text/html"},        {"htm", "text/html"},
      {"js", "text/javascript"},    {"mjs", "text/javascript"},
      {"css", "text/css"},          {"json", "application/json"},
      {"png", "image/png"},         {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},       {"gif", "image/gif"},
      {"svg", "image/svg+xml"},     {"ico", "image/x-icon"},
      {"webp", "image/webp"},       {"pdf", "application/pdf"},
      {"woff", "font/woff"},        {"woff2", "font/woff2"},
      {"ttf", "font/ttf"},          {"wasm", "application/wasm"},
      {"txt", "text/plain"},        {"map", "application/json"},
      {"webm", "video/webm"},       {"mp4", "video/mp4"},
  };
  // Only the last segment is searched, so the dot in "/v1.2/readme" is not taken for an extension.
  const size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return "application/octet-stream";
  const std::string extension = lower_ascii(name.substr(dot + 1));
  for (const auto& entry : kTypes) {
    if (extension == entry.extension) return entry.type;
  }
  return "application/octet-stream";
}

const AssetEntry* find_asset(const AssetTable& table, std::string_view path) {
  const AssetEntry* begin = table.entries;
  const AssetEntry* end = table.entries + table.count;
  // The entries must be sorted by path in ascending byte order, or a path that is present can be
  // missed. lower_bound gives the first path not less than the wanted one, possibly a different
  // path, hence the equality check after it.
  const AssetEntry* found = std::lower_bound(
      begin, end, path,
      [](const AssetEntry& entry, std::string_view wanted) { return entry.path < wanted; });
  if (found == end || found->path != path) return nullptr;
  return found;
}

Result<ServedAsset> serve_asset(const AssetTable& table, std::string_view path) {
  const AssetEntry* entry = find_asset(table, path);
  if (!entry) return make_error("Not found: " + std::string(path));
  ServedAsset asset;
  asset.content_type = std::string(content_type_for(path));
  asset.bytes.resize(entry->size);
  // Goes in as the room in the buffer and comes out as the number of bytes written. A stream
  // longer than recorded makes the decoder fail; a shorter one is caught by the comparison.
  size_t decoded = entry->size;
  if (entry->size > 0 || entry->compressed_size > 0) {
    const BrotliDecoderResult result = BrotliDecoderDecompress(
        entry->compressed_size, entry->data, &decoded,
        reinterpret_cast<uint8_t*>(asset.bytes.data()));
    if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != entry->size) {
      return make_error("Corrupt asset: " + std::string(path));
    }
  }
  return asset;
}

SchemeAnswer answer_scheme_request(const AssetTable& table, std::string_view uri) {
  auto plain = [](int status, const char* reason) {
    return SchemeAnswer{status, reason, "text/plain; charset=utf-8", std::string(reason) + "\n"};
  };
  const auto path = asset_path_for_uri(uri);
  // Looking the path up here as well as in serve_asset separates an absent path (404) from an
  // entry that does not decompress (500).
  if (!path || !find_asset(table, *path)) return plain(404, "Not Found");
  auto asset = serve_asset(table, *path);
  if (!asset) return plain(500, "Internal Server Error");
  std::string type = asset->content_type;
  if (type.rfind("text/", 0) == 0) type += "; charset=utf-8";
  return SchemeAnswer{200, "OK", std::move(type), std::move(asset->bytes)};
}

}  // namespace girandel::platform::gtk
