#pragma once

// A read-only store of typed values, keyed by a backslash path and a value name. On Linux it is
// an INI file (see linux/ini_registry.h) that the installer writes.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace girandel::platform {

struct RegistryNumber {
  uint32_t value = 0;
  friend bool operator==(const RegistryNumber&, const RegistryNumber&) = default;
};
struct RegistryText {
  std::string value;
  friend bool operator==(const RegistryText&, const RegistryText&) = default;
};
struct RegistryTextList {
  std::vector<std::string> values;
  friend bool operator==(const RegistryTextList&, const RegistryTextList&) = default;
};
// A value of another type (a 64-bit number, raw bytes): present but unusable as text.
struct RegistryOther {
  std::string type;
  friend bool operator==(const RegistryOther&, const RegistryOther&) = default;
};

using RegistryValue = std::variant<RegistryNumber, RegistryText, RegistryTextList, RegistryOther>;

class Registry {
 public:
  virtual ~Registry() = default;

  // Nothing when the key or the value is missing or cannot be read.
  virtual std::optional<RegistryValue> read(const std::string& key,
                                            const std::string& name) const = 0;
};

}  // namespace girandel::platform
