#pragma once

// Answers the app scheme from the compiled-in asset table. Pure, so it is tested without GTK.

#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "platform/asset_table.h"

namespace girandel::platform::gtk {

inline constexpr std::string_view kSchemeName = "girandel";
// Every page the program shows lives under this prefix; nothing else may load in its windows.
inline constexpr std::string_view kAppPrefix = "girandel://localhost/";

// True for URIs of our own pages (scheme and host compared exactly as WebKit normalises them).
bool is_app_uri(std::string_view uri);

// "%41" -> "A"; nothing when a "%" is not followed by two hex digits.
std::optional<std::string> percent_decode(std::string_view text);

// The asset path for an app URI: query and fragment dropped, percent-decoded, "/" meaning
// "/index.html". Nothing for URIs of other origins or undecodable paths.
std::optional<std::string> asset_path_for_uri(std::string_view uri);

// By extension, ASCII case ignored; unknown kinds are served as bytes.
std::string_view content_type_for(std::string_view path);

struct ServedAsset {
  std::string bytes;
  std::string content_type;
};

const AssetEntry* find_asset(const AssetTable& table, std::string_view path);

// The entry's bytes decompressed; fails when the path is not in the table or the stored bytes
// do not decompress to the recorded size.
Result<ServedAsset> serve_asset(const AssetTable& table, std::string_view path);

// The whole answer to a request of the app scheme. Every request gets one of ours, a missing
// or undecodable path a plain 404: left to WebKit, a failed request shows its own error page,
// with the decoded path as markup, without the page's policy, and with the bridge in it.
struct SchemeAnswer {
  int status = 200;
  std::string reason;
  std::string content_type;  // with "; charset=utf-8" for text
  std::string bytes;
};
SchemeAnswer answer_scheme_request(const AssetTable& table, std::string_view uri);

}  // namespace girandel::platform::gtk
