#pragma once

// Parses a command's argument object. A top-level member that is a non-empty array of whole
// numbers 0..255 is kept as one byte buffer (a JSON binary value) instead of one JSON value
// per byte: a 50 MB export arrives as such an array, and a value per byte costs seconds to
// build and to free.

#include <string_view>

#include "app/command_args.h"

namespace girandel::app {

// Reading takes time and memory linear in the text. When the text is not JSON, the error is
// the reader's description of what is wrong with it ("number overflow parsing '1e400'").
Result<Json> parse_command_args(std::string_view text);

}  // namespace girandel::app
