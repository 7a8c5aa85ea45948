#pragma once

// The native menu bar in either language, its two commands and the forwarding of activated
// items to the main page.

#include <cstdint>
#include <string>
#include <vector>

#include "app/app_states.h"
#include "app/dispatcher.h"
#include "platform/menu.h"
#include "platform/shell.h"

namespace girandel::app {

// Labels carry "&" before the access key; submenus carry no id of ours.
platform::MenuBar build_native_menu(bool english, const std::vector<uint32_t>& stage_ids,
                                    bool can_add_planet, bool can_add_planetary,
                                    const std::vector<uint32_t>& add_planet_enabled_stage_ids);
platform::MenuBar build_native_menu(const NativeMenu& state);

// set_native_menu_stage_ids refuses a list longer than this, before anything is stored.
inline constexpr size_t kMaxMenuStageIds = 1000;

// Zeros dropped, ascending, no repeats.
std::vector<uint32_t> normalize_stage_ids(std::vector<uint32_t> ids);

// Installs the menu for every window and keeps it off the splash and auxiliary windows.
Status install_native_menu(platform::Shell& shell, const platform::MenuBar& menu);
void remove_menu_from_aux_windows(platform::Shell& shell);

// window.dispatchEvent(new CustomEvent('girandel-native-menu', { detail: { id: <JSON> } }));
std::string menu_event_script(const std::string& id);
// Raises the event in the main page; dropped silently without a main window.
void forward_menu_event(platform::Shell& shell, const std::string& id);

std::vector<CommandEntry> menu_command_entries();

}  // namespace girandel::app
