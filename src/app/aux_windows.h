#pragma once

// The auxiliary windows: one per kind, owned by the main window, which stays disabled while
// any of them is open.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/aux_kinds.h"
#include "app/dispatcher.h"
#include "platform/shell.h"

namespace girandel::app {

struct AuxWindowSize {
  platform::LogicalSize size;
  bool resizable = false;
  friend bool operator==(const AuxWindowSize&, const AuxWindowSize&) = default;
};

// Kinds are matched byte for byte ("About" is not one). English only for "en" in any case.
std::optional<std::string> aux_window_title(std::string_view kind, std::string_view lang);
std::optional<AuxWindowSize> aux_window_size(std::string_view kind);
// Sets the two globals and the location hash before the page's own script; kind and scope go
// in as JSON strings.
std::optional<std::string> aux_window_init_script(std::string_view kind,
                                                  const std::optional<std::string>& scope);

// True while an auxiliary window other than `left_out` exists.
bool any_aux_window_open(const platform::Shell& shell,
                         const std::optional<std::string>& left_out = std::nullopt);

// Disables the main window while any auxiliary window other than `left_out` exists.
void refresh_main_window_enabled(platform::Shell& shell,
                                 const std::optional<std::string>& left_out = std::nullopt);
// Minimizes the open auxiliary windows, or shows, restores and focuses them.
void sync_aux_windows_with_main(platform::Shell& shell, bool minimized);
// Installed on each auxiliary window: its close enables the main window again when it was
// the last one.
platform::WindowEventHandler make_aux_window_event_handler(platform::Shell& shell,
                                                           std::string label);

// Opens the window of `kind` or brings the open one forward; on the event-loop thread.
Status open_aux_window_worker(platform::Shell& shell, std::string_view kind,
                              std::string_view lang, const std::optional<std::string>& bus_scope);

std::vector<CommandEntry> aux_window_command_entries();

}  // namespace girandel::app
