#pragma once

// The program put together above its layers: the app's states and commands, with the video's
// beside them. The program's entry and the tests that drive a whole app both build it so.

#include "app/app_states.h"
#include "app/dispatcher.h"
#include "video/video_commands.h"
#include "video/video_states.h"

namespace girandel {

struct ProgramStates : app::AppStates, video::VideoStates {};

// The app's dispatcher holds its own commands; the video's join them here.
inline void add_program_commands(app::Dispatcher& dispatcher, ProgramStates& states) {
  dispatcher.add_commands(video::video_command_entries(states));
}

}  // namespace girandel
