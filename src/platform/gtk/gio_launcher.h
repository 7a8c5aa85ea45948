#pragma once

#include "platform/launcher.h"

namespace girandel::platform::gtk {

// GIO's default application for a file or URI; no shell is involved.
class GioLauncher : public Launcher {
 public:
  Status open_file(const std::string& path) override;
  Status open_uri(const std::string& uri) override;
};

}  // namespace girandel::platform::gtk
