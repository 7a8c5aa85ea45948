#pragma once

#include <vector>

#include "app/dispatcher.h"
#include "video/video_states.h"

namespace girandel::video {

// The codec list and settings (on the event-loop thread) and the AVI and WebM sessions (on the
// blocking pool), over the video's states; the program registers them into its dispatcher.
std::vector<app::CommandEntry> video_command_entries(VideoStates& video);

}  // namespace girandel::video
