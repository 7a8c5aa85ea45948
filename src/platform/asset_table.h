#pragma once

// The page's files compiled into the program, generated at build time from ui/dist. Entries are
// sorted by path; each holds Brotli-compressed bytes.

#include <cstddef>

namespace girandel::platform {

struct AssetEntry {
  const char* path;  // begins with "/"
  const unsigned char* data;
  size_t compressed_size;
  size_t size;
};

struct AssetTable {
  const AssetEntry* entries;
  size_t count;
};

}  // namespace girandel::platform
