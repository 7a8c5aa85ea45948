#pragma once

// The program's start over the platform: the app-wide states with their start values, the
// menu events wired to the main page, and the set-up step queued for when the loop runs.
// The toolkit's main function creates the platform, calls start_app and then runs its loop.

#include <functional>
#include <string>
#include <vector>

#include "app/app_states.h"
#include "platform/platform.h"

namespace girandel::app {

// `args` are the command-line arguments after the program path.
void init_app_states(AppStates& states, const std::vector<std::string>& args,
                     const platform::Environment& environment);

// Calls `on_setup_failure` with the error when the set-up step fails; the program cannot run.
void start_app(platform::Platform& platform, AppStates& states,
               const std::vector<std::string>& args,
               std::function<void(const std::string&)> on_setup_failure);

}  // namespace girandel::app
