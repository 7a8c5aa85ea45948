#pragma once

// The paths that a save dialog of this run answered. The video sessions write only to such a
// path, so a recording cannot be started into a file the page merely names, nor delete one
// when it is cancelled. This bounds the video commands only: save_text_file_to_path and
// save_binary_file_to_path still write, create or truncate whatever path the page gives them,
// as the page's own saves of a project or an export to a path it already knows.

#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace girandel::app {

class GrantedSavePaths {
 public:
  // The path as the dialog answered it (white space around it is not part of it).
  void grant(std::string_view path);
  // True once for a granted path: a session takes the grant, a new one needs a new dialog.
  bool take(std::string_view path);

 private:
  std::mutex mutex_;
  std::set<std::string, std::less<>> paths_;
};

}  // namespace girandel::app
