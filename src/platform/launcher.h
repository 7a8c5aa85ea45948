#pragma once

// Hands a file or a URI to the desktop's default application, never through a shell.

#include <string>

#include "common/result.h"

namespace girandel::platform {

class Launcher {
 public:
  virtual ~Launcher() = default;

  // Does not wait for the application; fails with the system's text when none can start.
  virtual Status open_file(const std::string& path) = 0;
  virtual Status open_uri(const std::string& uri) = 0;
};

}  // namespace girandel::platform
