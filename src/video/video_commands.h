#pragma once

#include <vector>

#include "app/dispatcher.h"

namespace girandel::video {

// The codec list and settings (on the event-loop thread) and the AVI and WebM sessions (on the
// blocking pool).
std::vector<app::CommandEntry> video_command_entries();

}  // namespace girandel::video
