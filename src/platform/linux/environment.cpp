/*
 * Answers where the program's folders are from environment variables, the XDG user-dirs file and
 * the link to the running executable. The lookups build on each other: the desktop folder needs
 * the configuration folder, and the resource folder needs the executable's path. Nothing is
 * cached, so each call sees the present state.
 */
#include "platform/linux/environment.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/files.h"

namespace girandel::platform::linux_impl {

// A variable set to nothing gives an empty string, not nullopt, so callers here test for both.
std::optional<std::string> ProcessEnvironment::variable(const std::string& name) const {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> ProcessEnvironment::config_dir() const {
  // A relative XDG_CONFIG_HOME is passed over, and the folder under HOME is used instead.
  if (auto xdg = variable("XDG_CONFIG_HOME"); xdg && !xdg->empty() && (*xdg)[0] == '/') return xdg;
  if (auto home = variable("HOME"); home && !home->empty()) return *home + "/.config";
  return std::nullopt;
}

std::optional<std::string> ProcessEnvironment::desktop_dir() const {
  const auto home = variable("HOME");
  if (!home || home->empty()) return std::nullopt;
  if (auto config = config_dir()) {
    // A file that is missing, over 1 MiB or not UTF-8 leads to the default below.
    if (auto text = read_text_file(*config + "/user-dirs.dirs", 1024u * 1024u)) {
      if (auto dir = desktop_dir_from_user_dirs(*text, *home)) return dir;
    }
  }
  return *home + "/Desktop";
}

std::optional<std::string> ProcessEnvironment::executable_path() const {
  char buffer[PATH_MAX];
  // readlink adds no terminating NUL, so the returned length alone bounds the path.
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return std::nullopt;
  return std::string(buffer, static_cast<size_t>(length));
}

std::optional<std::string> ProcessEnvironment::resource_dir() const {
  // Installed beside the program as <prefix>/bin/girandel and <prefix>/share/girandel.
  auto exe = executable_path();
  if (!exe) return std::nullopt;
  const auto bin = exe->rfind('/');
  if (bin == std::string::npos) return std::nullopt;
  // Cuts two components: "/usr/bin/girandel" has slashes at 8 and 4, which gives
  // "/usr/share/girandel".
  const auto prefix = exe->rfind('/', bin == 0 ? 0 : bin - 1);
  if (prefix == std::string::npos) return std::nullopt;
  return exe->substr(0, prefix) + "/share/girandel";
}

std::optional<std::string> desktop_dir_from_user_dirs(std::string_view text,
                                                      const std::string& home) {
  // A later usable entry replaces an earlier one; malformed or relative ones are skipped and
  // change nothing.
  std::optional<std::string> found;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    constexpr std::string_view key = "XDG_DESKTOP_DIR=";
    if (line.substr(0, key.size()) != key) continue;
    line.remove_prefix(key.size());
    if (line.size() < 2 || line.front() != '"') continue;
    const auto close = line.find('"', 1);
    if (close == std::string_view::npos) continue;
    std::string_view value = line.substr(1, close - 1);
    std::string dir;
    // With home "/home/u", "$HOME/Desk/" becomes "/home/u/Desk" once the trailing slash is
    // dropped.
    if (value.substr(0, 5) == "$HOME") {
      dir = home + std::string(value.substr(5));
    } else if (!value.empty() && value.front() == '/') {
      dir = std::string(value);
    } else {
      continue;
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // A desktop that is the home folder itself means "no desktop folder" to XDG.
    found = dir == home ? std::nullopt : std::optional<std::string>(dir);
  }
  return found;
}

}  // namespace girandel::platform::linux_impl
