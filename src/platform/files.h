#pragma once

// File access on POSIX systems. Failures carry the system error text: the system's message
// followed by " (os error N)", or a plain message such as "stream did not contain valid UTF-8".

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/result.h"

namespace girandel::platform {

std::string system_error_text(int error_number);

// Writes to a new file in the same folder, flushes it to disk and renames it over `path`, so
// a write that fails part-way leaves the old file whole. An existing file's permissions are
// kept; a new file gets the usual 0666 less the umask. Relative paths mean the working folder.
Status write_file_replacing(const std::string& path, std::span<const uint8_t> bytes);
Status write_file_replacing(const std::string& path, std::string_view text);

Result<std::string> read_file_bytes(const std::string& path);
// The whole file, which must be valid UTF-8; a byte-order mark stays in the text.
Result<std::string> read_text_file(const std::string& path);

bool is_regular_file(const std::string& path);
// realpath(3): absolute, links resolved.
Result<std::string> canonical_path(const std::string& path);
Status create_directories(const std::string& path);

bool is_valid_utf8(std::string_view text);
// Invalid sequences become U+FFFD, for paths answered to the page.
std::string to_valid_utf8(std::string_view bytes);

}  // namespace girandel::platform
