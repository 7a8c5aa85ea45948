/*
 * Gives the shared states their start values, wires menu events to the main page and queues the
 * window set-up, which runs only once the loop does.
 */
#include "app/startup.h"

#include "app/file_commands.h"
#include "app/launch_file.h"
#include "app/main_window.h"
#include "app/native_menu.h"

namespace girandel::app {

void init_app_states(AppStates& states, const std::vector<std::string>& args,
                     const platform::Environment& environment) {
  (void)states.app_close.update([](AppClose& s) { s.close_allowed = false; });
  // The file is read before the state is locked, so slow disk access does not hold the lock.
  // Without a file argument, an empty value is stored.
  std::optional<OpenedFile> file;
  if (auto arg = find_launch_file_arg(args)) file = read_launch_file(*arg);
  (void)states.launch_file.update([&](PendingLaunchOpenFile& s) { s.file = std::move(file); });
  (void)states.menu.update([](NativeMenu& s) { s = NativeMenu{}; });
  const std::string dir = default_dialog_dir(environment);
  (void)states.dialog_dir.update([&](LastDialogDir& s) { s.dir = dir; });
}

void start_app(platform::Platform& platform, AppStates& states,
               const std::vector<std::string>& args,
               std::function<void(const std::string&)> on_setup_failure) {
  init_app_states(states, args, platform.environment);
  platform.shell.set_menu_handler(
      [&shell = platform.shell](const std::string& id) { forward_menu_event(shell, id); });
  // The queued task keeps references, so platform and states must outlive it; the callback is
  // moved in and may be empty.
  platform.loop.post([&platform, &states, on_setup_failure = std::move(on_setup_failure)] {
    if (auto ready = setup_app(platform, states); !ready && on_setup_failure)
      on_setup_failure(ready.error());
  });
}

}  // namespace girandel::app
