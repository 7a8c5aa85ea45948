#pragma once

// The set-up step once the event loop is ready, and the main window's event handling: the
// close gate, auxiliary windows following the main one, and the remembered size.

#include <cstdint>
#include <memory>
#include <string>

#include "app/app_states.h"
#include "app/guarded.h"
#include "common/result.h"
#include "platform/platform.h"

namespace girandel::app {

struct MainWindowSize {
  bool saved = false;
  uint32_t width = 0;
  uint32_t height = 0;
};
struct MainWindowMinimized {
  bool minimized = false;
};
// Shared by the set-up step and the main window's handler; not one of the app-wide states.
struct MainWindowStates {
  Guarded<MainWindowSize> size;
  Guarded<MainWindowMinimized> minimized;
};

// Writes window-state.json, creating its folder; succeeds without writing when no
// configuration folder can be named.
Status save_window_size(const platform::Environment& environment, uint32_t width,
                        uint32_t height);

// window.dispatchEvent(new CustomEvent("girandel-app-close-requested"));
std::string close_requested_script();

platform::WindowEventHandler make_main_window_event_handler(
    platform::Platform& platform, AppStates& states, std::shared_ptr<MainWindowStates> window);

// Menu in the installer's language, main window sized and maximized (still hidden), its
// handler installed, the splash window opened. Fails only when the menu cannot be built or
// installed or the splash window cannot be created.
Status setup_app(platform::Platform& platform, AppStates& states);

}  // namespace girandel::app
