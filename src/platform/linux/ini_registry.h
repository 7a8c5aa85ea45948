#pragma once

// The registry as INI files: sections are key paths, entries are values.
//
//   [Software\Morvenda\Girandel]
//   Installer Language=1046            ; text
//   Count=dword:0000040e               ; 32-bit number, hexadecimal
//   Names=multi:first|second           ; list of texts
//   Big=qword:0000000000000001         ; any other "type:" prefix: present, not usable
//
// Files are read in order; the first that holds the value wins (the user's, then /etc).

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/registry.h"

namespace girandel::platform::linux_impl {

class IniRegistry : public Registry {
 public:
  explicit IniRegistry(std::vector<std::string> files);

  std::optional<RegistryValue> read(const std::string& key,
                                    const std::string& name) const override;

 private:
  std::vector<std::string> files_;
};

using IniValues = std::map<std::pair<std::string, std::string>, RegistryValue>;

// Pure: the values of one file's text. Later duplicates replace earlier ones.
IniValues parse_ini_registry(std::string_view text);

}  // namespace girandel::platform::linux_impl
