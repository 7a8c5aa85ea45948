#pragma once

// The application-wide states, each behind its own poisonable lock.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/granted_save_paths.h"
#include "app/guarded.h"

namespace girandel::app {

struct OpenedFile {
  std::string path;
  std::string content;
  friend bool operator==(const OpenedFile&, const OpenedFile&) = default;
};

// The most a file read as a project (the launch file, the open dialog's) may hold.
inline constexpr size_t kMaxProjectFileBytes = 64u * 1024u * 1024u;

struct AppClose {
  bool close_allowed = false;
};
struct NativeMenu {
  bool english = false;
  std::vector<uint32_t> stage_ids{1};
  std::vector<uint32_t> add_planet_enabled_stage_ids{1};
  bool can_add_planet = true;
  bool can_add_planetary = true;
};
struct PendingLaunchOpenFile {
  std::optional<OpenedFile> file;
};
struct LastDialogDir {
  std::string dir;
};

struct AppStates {
  Guarded<AppClose> app_close;
  Guarded<PendingLaunchOpenFile> launch_file;
  Guarded<NativeMenu> menu;
  Guarded<LastDialogDir> dialog_dir;
  GrantedSavePaths granted_save_paths;
};

}  // namespace girandel::app
