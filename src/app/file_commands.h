#pragma once

// The file commands: save dialogs, known-path saves, the open dialog and the launch file.
// The page owns every format; these only move text and bytes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_states.h"
#include "app/dispatcher.h"
#include "platform/environment.h"
#include "platform/file_dialogs.h"

namespace girandel::app {

inline constexpr std::string_view kDefaultProjectName = "Sem título.girx";
inline constexpr std::string_view kDefaultBinaryName = "arquivo.bin";

// The XDG desktop folder, else $HOME/Desktop, else ./Desktop.
std::string default_dialog_dir(const platform::Environment& environment);
// The remembered folder; the default when its lock is poisoned.
std::string last_dialog_dir(AppStates& states, const platform::Environment& environment);
// Remembers the folder holding `path`; a bare name or a root changes nothing.
void remember_dialog_dir(AppStates& states, const std::string& path);
// The folder part of a path; empty for a bare name, nothing for a root.
std::optional<std::string> parent_folder(std::string_view path);

// Each of " * / : < > ? \ | becomes "_"; every other character stays.
std::string sanitize_file_name_chars(std::string_view name);
// The cleaned name, untrimmed; `fallback` when it is only white space.
std::string file_name_or_default(std::string_view name, std::string_view fallback);
// Trimmed, leading dots removed, empty ones dropped, order kept.
std::vector<std::string> normalize_filter_extensions(const std::vector<std::string>& list);
// One filter when the name is not blank and some extension is left; none otherwise.
std::vector<platform::FileFilter> binary_dialog_filters(
    const std::optional<std::string>& name, const std::optional<std::vector<std::string>>& list);

std::vector<CommandEntry> file_command_entries();

}  // namespace girandel::app
