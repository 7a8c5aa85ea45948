#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/environment.h"

namespace girandel::platform::linux_impl {

// Reads the process environment and the XDG user-dirs file.
class ProcessEnvironment : public Environment {
 public:
  std::optional<std::string> variable(const std::string& name) const override;
  std::optional<std::string> desktop_dir() const override;
  std::optional<std::string> config_dir() const override;
  std::optional<std::string> executable_path() const override;
  std::optional<std::string> resource_dir() const override;
};

// XDG_DESKTOP_DIR from the text of user-dirs.dirs, with "$HOME" expanded; nothing when absent.
std::optional<std::string> desktop_dir_from_user_dirs(std::string_view text,
                                                      const std::string& home);

}  // namespace girandel::platform::linux_impl
