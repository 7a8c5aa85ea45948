/*
 * Runs one settings dialog from start to end: checks the encoder name and that its codec is
 * installed, opens a compressor, gives it the kept state, shows the dialog, then reads the state
 * back into the config. The config is entered twice, once to copy the old state out and once to
 * store the new one.
 */
#include "video/codec_settings.h"

namespace girandel::video {

Status configure_avi_encoder(platform::VideoForWindows& vfw, AviEncoderConfigState& config,
                             std::string_view encoder, const std::optional<std::string>& owner_label) {
  const auto kind = parse_avi_encoder(encoder);
  if (!kind) return make_error(std::string(kInvalidEncoder));
  const AviEncoderInfo& info = avi_encoder_info(*kind);
  if (!vfw.is_codec_installed(info.fourcc)) return make_error(std::string(info.not_registered));

  auto opened = open_vfw_compressor(vfw, *kind);
  if (!opened) return Error{opened.error()};
  // Closed on every road when this goes out of scope.
  std::unique_ptr<platform::Compressor> compressor = std::move(*opened);
  if (compressor->configure_query() != 0)
    return make_error(std::string(info.name) + " does not expose a configuration dialog.");

  // The state is copied out, so it stays valid after the lock is released; an empty vector means
  // that none was kept.
  auto saved = config.with_lock([&](AviEncoderConfig& c) {
    auto it = c.saved_states.find(*kind);
    return it == c.saved_states.end() ? std::vector<uint8_t>{} : it->second;
  });
  if (!saved) return make_error("Could not access saved AVI codec settings.");
  if (auto applied = apply_codec_state(*compressor, *kind, *saved); !applied) return applied;

  // No lock is held while the dialog is open.
  if (compressor->configure(owner_label) < 0)
    return make_error("Could not open " + std::string(info.name) + " configuration dialog.");
  auto state = read_codec_state(*compressor, *kind);
  if (!state) return Error{state.error()};

  const bool stored = config.update([&](AviEncoderConfig& c) {
    // An empty state is kept as no entry at all, which the lookup above reads back as empty.
    if (state->empty()) c.saved_states.erase(*kind);
    else c.saved_states[*kind] = std::move(*state);
  });
  if (!stored) return make_error("Could not save AVI codec settings.");
  return ok_status();
}

}  // namespace girandel::video
