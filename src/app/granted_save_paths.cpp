/*
 * Keeps a set of trimmed paths behind one mutex: grant adds a path and take removes it, so
 * granting twice before a take still allows one take.
 */
#include "app/granted_save_paths.h"

#include "app/text.h"

namespace girandel::app {

void GrantedSavePaths::grant(std::string_view path) {
  const std::string_view trimmed = trim_white_space(path);
  if (trimmed.empty()) return;
  std::lock_guard lock(mutex_);
  paths_.emplace(trimmed);
}

bool GrantedSavePaths::take(std::string_view path) {
  const std::string_view trimmed = trim_white_space(path);
  std::lock_guard lock(mutex_);
  auto it = paths_.find(trimmed);
  if (it == paths_.end()) return false;
  paths_.erase(it);
  return true;
}

}  // namespace girandel::app
