#pragma once

// The AVI compressors' settings dialogs and the settings kept from them for the run.

#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "platform/video_for_windows.h"
#include "video/video_states.h"

namespace girandel::video {

// Shows the compressor's own settings dialog (owned by `owner_label` when given) with the state
// saved earlier in this run, and keeps the state it answers afterwards, confirmed or not.
Status configure_avi_encoder(platform::VideoForWindows& vfw, AviEncoderConfigState& config,
                             std::string_view encoder, const std::optional<std::string>& owner_label);

}  // namespace girandel::video
