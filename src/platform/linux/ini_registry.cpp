/*
 * Looks up a typed value by going through INI files in the order the constructor got them. Nothing
 * is cached: each read loads and parses the files again until one holds the value, so an edited
 * file takes effect at the next call. Parsing goes line by line, remembers the section it is in
 * and passes the right-hand side to typed_value, which picks the type from its prefix. A file that
 * cannot be read is passed over.
 */
#include "platform/linux/ini_registry.h"

#include <cstdlib>

#include "platform/files.h"

namespace girandel::platform::linux_impl {

namespace {

// Read at every start; an installer writes a few lines.
constexpr size_t kMaxIniBytes = 1024u * 1024u;

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

RegistryValue typed_value(std::string_view raw) {
  constexpr std::string_view dword = "dword:";
  constexpr std::string_view multi = "multi:";
  if (raw.substr(0, dword.size()) == dword) {
    const std::string digits(raw.substr(dword.size()));
    char* end = nullptr;
    const unsigned long long value = std::strtoull(digits.c_str(), &end, 16);
    // At most eight characters, and strtoull must consume them all: dword:0000040e gives 1038,
    // while a ninth digit or a stray g ends in RegistryOther.
    if (!digits.empty() && digits.size() <= 8 && end != nullptr && *end == '\0')
      return RegistryNumber{static_cast<uint32_t>(value)};
    return RegistryOther{"dword"};
  }
  if (raw.substr(0, multi.size()) == multi) {
    RegistryTextList list;
    std::string_view rest = raw.substr(multi.size());
    // Empty parts are kept: "a|" gives "a" and an empty text, and "multi:" alone gives a list of
    // one empty text.
    for (;;) {
      const auto bar = rest.find('|');
      list.values.emplace_back(rest.substr(0, bar));
      if (bar == std::string_view::npos) break;
      rest.remove_prefix(bar + 1);
    }
    return list;
  }
  const auto colon = raw.find(':');
  if (colon != std::string_view::npos && colon > 0) {
    const std::string_view type = raw.substr(0, colon);
    bool is_type = true;
    for (char c : type) is_type = is_type && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
    if (is_type && (type == "qword" || type == "hex" || type.substr(0, 4) == "hex(")) {
      return RegistryOther{std::string(type)};
    }
  }
  return RegistryText{std::string(raw)};
}

}  // namespace

IniValues parse_ini_registry(std::string_view text) {
  IniValues values;
  std::string section;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trim(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      // The brackets are two different characters, so the line has at least two and size() - 2
      // cannot wrap; "[]" gives an empty section.
      if (line.back() == ']') section = std::string(trim(line.substr(1, line.size() - 2)));
      continue;
    }
    const auto eq = line.find('=');
    // Entries outside a named section are dropped. The split is at the first "=", so a value may
    // contain more of them.
    if (eq == std::string_view::npos || section.empty()) continue;
    values[{section, std::string(trim(line.substr(0, eq)))}] = typed_value(trim(line.substr(eq + 1)));
  }
  return values;
}

IniRegistry::IniRegistry(std::vector<std::string> files) : files_(std::move(files)) {}

std::optional<RegistryValue> IniRegistry::read(const std::string& key,
                                               const std::string& name) const {
  for (const auto& file : files_) {
    auto text = read_text_file(file, kMaxIniBytes);
    if (!text) continue;
    const auto values = parse_ini_registry(*text);
    // A RegistryOther is a hit as well, so an unusable entry in an earlier file hides a usable one
    // in a later file.
    if (auto it = values.find({key, name}); it != values.end()) return it->second;
  }
  return std::nullopt;
}

}  // namespace girandel::platform::linux_impl
