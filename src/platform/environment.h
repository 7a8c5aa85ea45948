#pragma once

// The machine's folders and environment as the app needs them.

#include <optional>
#include <string>

namespace girandel::platform {

class Environment {
 public:
  virtual ~Environment() = default;

  virtual std::optional<std::string> variable(const std::string& name) const = 0;
  // The XDG desktop folder, else $HOME/Desktop; nothing when neither can be named.
  virtual std::optional<std::string> desktop_dir() const = 0;
  // $XDG_CONFIG_HOME, else $HOME/.config; nothing when neither can be named.
  virtual std::optional<std::string> config_dir() const = 0;
  // The running executable's path, when it can be had.
  virtual std::optional<std::string> executable_path() const = 0;
  // Where installed data lives beside the program (the guides under docs/).
  virtual std::optional<std::string> resource_dir() const = 0;
};

}  // namespace girandel::platform
