#include "app/main_window.h"

#include <algorithm>

#include "app/app_config.h"
#include "app/aux_windows.h"
#include "app/machine_services.h"
#include "app/native_menu.h"
#include "app/text.h"
#include "app/window_state.h"
#include "platform/files.h"

namespace girandel::app {

namespace {

constexpr uint32_t kMinWidth = 320;
constexpr uint32_t kMinHeight = 240;
// A stored size beyond any screen is held here (the shell holds it to the screen as well):
// a window of 100,000 pixels takes seconds to lay out and more memory than GDK can get.
constexpr uint32_t kMaxStoredSide = 16384;
// The file holds two numbers; anything much larger is not ours.
constexpr size_t kMaxWindowStateBytes = 64u * 1024u;

// A failed window query counts as false.
bool true_or_false(const Result<bool>& answer) { return answer && *answer; }

void handle_resize(platform::Platform& platform, MainWindowStates& window) {
  platform::Shell& shell = platform.shell;
  if (auto maximized = shell.is_maximized("main"); maximized && *maximized) return;
  const auto size = shell.inner_size("main");
  if (!size || size->width < kMinWidth || size->height < kMinHeight) return;
  // The lock is held while the file is written, so two resizes never write at once.
  (void)window.size.update([&](MainWindowSize& saved) {
    if (saved.saved && saved.width == size->width && saved.height == size->height) return;
    if (save_window_size(platform.environment, size->width, size->height)) {
      saved = MainWindowSize{true, size->width, size->height};
    }
  });
}

std::optional<StoredWindowSize> stored_window_size(const platform::Environment& environment) {
  const auto path = window_state_path(environment.config_dir());
  if (!path) return std::nullopt;
  auto text = platform::read_text_file(*path, kMaxWindowStateBytes);
  if (!text) return std::nullopt;
  auto size = read_stored_window_size(*text);
  if (!size) return std::nullopt;
  return StoredWindowSize{std::min(size->width, kMaxStoredSide),
                          std::min(size->height, kMaxStoredSide)};
}

platform::WindowDefinition splash_window_definition() {
  platform::WindowDefinition definition;
  definition.label = "splash";
  definition.page = "splash.html";
  definition.title = std::string(kProductName);
  definition.inner_size = {300, 300};
  definition.visible = true;
  definition.transparent = true;
  definition.decorations = false;
  definition.shadow = false;
  definition.resizable = false;
  definition.always_on_top = true;
  definition.skip_taskbar = true;
  definition.still_page = true;
  return definition;
}

}  // namespace

Status save_window_size(const platform::Environment& environment, uint32_t width,
                        uint32_t height) {
  const auto path = window_state_path(environment.config_dir());
  if (!path) return ok_status();
  if (auto made = platform::create_directories(path->substr(0, path->rfind('/'))); !made)
    return made;
  return platform::write_file_replacing(*path, std::string_view(window_state_text({width, height})));
}

std::string close_requested_script() {
  return "window.dispatchEvent(new CustomEvent(" + json_string("girandel-app-close-requested") +
         "));";
}

platform::WindowEventHandler make_main_window_event_handler(
    platform::Platform& platform, AppStates& states, std::shared_ptr<MainWindowStates> window) {
  return [&platform, &states, window](const platform::WindowEvent& event) {
    using Kind = platform::WindowEventKind;
    platform::Shell& shell = platform.shell;
    if (event.kind == Kind::CloseRequested) {
      // A poisoned lock counts as closing not allowed: the page decides.
      const bool allowed =
          states.app_close.with_lock([](AppClose& s) { return s.close_allowed; }).value_or(false);
      if (!allowed && any_aux_window_open(shell)) {
        // The main window waits for its auxiliary windows, as a disabled window does: the close
        // brings them forward and the page is not asked.
        sync_aux_windows_with_main(shell, false);
        return platform::CloseDecision::Prevent;
      }
      if (!allowed) {
        (void)shell.evaluate_script("main", close_requested_script());
        return platform::CloseDecision::Prevent;
      }
    }
    if (event.kind == Kind::Focused && event.focused) sync_aux_windows_with_main(shell, false);

    const bool minimized = true_or_false(shell.is_minimized("main"));
    (void)window->minimized.update([&](MainWindowMinimized& s) {
      if (s.minimized == minimized) return;
      s.minimized = minimized;
      sync_aux_windows_with_main(shell, minimized);
    });

    if (event.kind == Kind::Resized) handle_resize(platform, *window);
    return platform::CloseDecision::Proceed;
  };
}

Status setup_app(platform::Platform& platform, AppStates& states) {
  platform::Shell& shell = platform.shell;
  const auto installer = read_installer_language(platform.registry);
  const bool english = installer && is_english_code(*installer);
  // A poisoned menu state is passed over; the menu below does not read it.
  (void)states.menu.update([&](NativeMenu& s) { s.english = english; });

  if (auto installed =
          install_native_menu(shell, build_native_menu(english, {1}, true, true, {1}));
      !installed)
    return installed;

  if (shell.window_exists("main")) {
    auto window = std::make_shared<MainWindowStates>();
    const auto stored = stored_window_size(platform.environment);
    if (stored && stored->width >= kMinWidth && stored->height >= kMinHeight) {
      (void)shell.set_inner_size("main", {stored->width, stored->height});
      window->size.update(
          [&](MainWindowSize& s) { s = MainWindowSize{true, stored->width, stored->height}; });
    }
    // The restored size is the one the window takes when the user leaves the maximized state.
    (void)shell.maximize("main");
    const bool minimized = true_or_false(shell.is_minimized("main"));
    window->minimized.update([&](MainWindowMinimized& s) { s.minimized = minimized; });
    (void)shell.set_event_handler("main", make_main_window_event_handler(platform, states, window));
  }

  if (shell.window_exists("splash")) return ok_status();
  if (auto created = shell.create_window(splash_window_definition()); !created) return created;
  (void)shell.remove_menu("splash");
  (void)shell.center("splash");
  (void)shell.focus("splash");
  return ok_status();
}

}  // namespace girandel::app
