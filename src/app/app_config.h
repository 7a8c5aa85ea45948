#pragma once

// What the program knows before it reads any file.

#include <string_view>

#include "platform/shell.h"

namespace girandel::app {

inline constexpr std::string_view kProductName = "Girandel";
// From the build (the page's package.json), so the program and the page never disagree.
inline constexpr std::string_view kVersion = GIRANDEL_VERSION;
inline constexpr std::string_view kIdentifier = "com.morvenda.girandel";
inline constexpr std::string_view kPackageName = "girandel";

// Pages are served as girandel://localhost/<path>.
inline constexpr std::string_view kAppScheme = "girandel";
inline constexpr std::string_view kAppOrigin = "girandel://localhost";

// The one window the program starts with: hidden until the page says it is ready.
platform::WindowDefinition main_window_definition();

// Sent with every page: the page's own files, inline styles (React sets style attributes),
// images and media from data and blob URLs (textures, recorded video), nothing from elsewhere.
std::string_view content_security_policy();

}  // namespace girandel::app
