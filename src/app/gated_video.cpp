/*
 * Wraps each compressor opened through GatedVideoForWindows so that its settings dialog is subject
 * to a QuestionGate. Of the compressor calls only configure consults the gate; the others go
 * straight to the inner compressor, even while a question is open.
 */
#include "app/gated_video.h"

namespace girandel::app {

namespace {

class GatedCompressor : public platform::Compressor {
 public:
  GatedCompressor(std::unique_ptr<platform::Compressor> inner, QuestionGate& gate)
      : inner_(std::move(inner)), gate_(gate) {}

  platform::CodecAnswer get_state(std::span<uint8_t> buffer) override { return inner_->get_state(buffer); }
  platform::CodecAnswer set_state(std::span<const uint8_t> state) override {
    return inner_->set_state(state);
  }
  platform::CodecAnswer configure_query() override { return inner_->configure_query(); }
  platform::CodecAnswer configure(const std::optional<std::string>& owner) override {
    // As if cancelled: the state read afterwards is the one applied before.
    if (gate_.is_open()) return platform::kCodecOk;
    // The hold lasts until the inner configure returns or throws, so the gate stays held for as
    // long as the dialog runs.
    QuestionGate::Hold hold(gate_);
    return inner_->configure(owner);
  }
  platform::CodecAnswer compress_get_format(const platform::BitmapInfoHeader& input,
                                            std::span<uint8_t> output) override {
    return inner_->compress_get_format(input, output);
  }

 private:
  std::unique_ptr<platform::Compressor> inner_;
  QuestionGate& gate_;
};

}  // namespace

std::unique_ptr<platform::Compressor> GatedVideoForWindows::open_compressor(std::string_view fourcc) {
  auto inner = inner_.open_compressor(fourcc);
  // A null wrapped here would be dereferenced by the first forwarded call.
  if (!inner) return nullptr;
  return std::make_unique<GatedCompressor>(std::move(inner), gate_);
}

}  // namespace girandel::app
