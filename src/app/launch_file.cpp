/*
 * Finds a project among the launch arguments and loads it: the argument is chosen by its name and
 * file type, then resolved to a canonical path and read up to a size limit.
 */
#include "app/launch_file.h"

#include "platform/files.h"

namespace girandel::app {

bool has_girx_extension(std::string_view path) {
  const auto slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  // A dot in a folder name does not count: "a.girx/notes" is cut to "notes", which has none. A dot
  // at position 0 marks a hidden file, not an extension.
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view extension = name.substr(dot + 1);
  if (extension.size() != 4) return false;
  for (size_t i = 0; i < 4; ++i) {
    char ch = extension[i];
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    if (ch != "girx"[i]) return false;
  }
  return true;
}

std::optional<std::string> find_launch_file_arg(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (has_girx_extension(arg) && platform::is_regular_file(arg)) return arg;
  }
  return std::nullopt;
}

std::optional<OpenedFile> read_launch_file(const std::string& arg) {
  auto canonical = platform::canonical_path(arg);
  const std::string path = canonical ? *canonical : arg;
  auto content = platform::read_text_file(path, kMaxProjectFileBytes);
  if (!content) return std::nullopt;
  // The file was read with the path's own bytes; only the copy handed on is made valid UTF-8, so
  // it may differ from the name on disk.
  return OpenedFile{platform::to_valid_utf8(path), std::move(*content)};
}

}  // namespace girandel::app
