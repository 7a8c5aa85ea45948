#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "platform/ffmpeg/x264_settings.h"

namespace girandel::platform::gtk {

// The H.264 compressor's settings: preset, quality (CRF) and key-frame interval. Modal to
// `owner` when given; nothing when the user cancels or closes it.
std::optional<ffmpeg::X264Settings> run_x264_settings_dialog(GtkWindow* owner,
                                                             const ffmpeg::X264Settings& current);

}  // namespace girandel::platform::gtk
