#pragma once

// The paths that a save dialog of this run answered. The video sessions write only to such a
// path, so a script in a page cannot name any other file of the user's to create, truncate or
// delete.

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
