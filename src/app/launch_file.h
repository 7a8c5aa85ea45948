#pragma once

// The project named on the command line, read once at start and handed to the main page.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_states.h"

namespace girandel::app {

// The name's last extension is "girx" in any ASCII case; ".girx" alone has none.
bool has_girx_extension(std::string_view path);

// The first argument (program path excluded) naming an existing regular .girx file. Later
// arguments are never looked at, even when that one cannot be read.
std::optional<std::string> find_launch_file_arg(const std::vector<std::string>& args);

// Canonical path (realpath, else the argument as given) and the whole UTF-8 text; nothing
// when it cannot be read.
std::optional<OpenedFile> read_launch_file(const std::string& arg);

}  // namespace girandel::app
