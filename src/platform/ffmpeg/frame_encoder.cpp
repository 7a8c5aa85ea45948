/*
 * Turns raw pictures into compressed packets: encode() converts each picture into one reused
 * frame, sends it to libavcodec, and drain() hands what comes out to the caller's sink. open()
 * makes the frame, the packet and the converter once, while open_context() builds the codec
 * context alone, so restart() can replace that and keep the rest. flush() ends the current
 * context's stream.
 */
#include "platform/ffmpeg/frame_encoder.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace girandel::platform::ffmpeg {

std::string av_error_text(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

Error av_failure(const std::string& what, int error) {
  return make_error(what + ": " + av_error_text(error));
}

Result<std::unique_ptr<FrameEncoder>> FrameEncoder::open(const PipelineSetup& setup,
                                                         bool global_header) {
  // The handles start as null and the destructor frees what is set, so an early return below
  // releases whatever was made by then.
  std::unique_ptr<FrameEncoder> e(new FrameEncoder());
  e->setup_ = setup;
  e->global_header_ = global_header;
  e->codec_ = avcodec_find_encoder_by_name(setup.encoder.c_str());
  if (e->codec_ == nullptr) return make_error("encoder " + setup.encoder + " is not available");
  e->frame_ = av_frame_alloc();
  e->packet_ = av_packet_alloc();
  if (!e->frame_ || !e->packet_) return make_error("out of memory");
  if (auto opened = e->open_context(); !opened) return Error{opened.error()};

  e->sws_ = sws_getContext(setup.width, setup.height, setup.source_format, setup.width,
                           setup.height, setup.encoder_format, SWS_BILINEAR, nullptr, nullptr,
                           nullptr);
  if (e->sws_ == nullptr) return make_error("cannot convert the pictures");
  // av_frame_get_buffer sizes the planes from these three, so they come first.
  e->frame_->format = setup.encoder_format;
  e->frame_->width = setup.width;
  e->frame_->height = setup.height;
  const int error = av_frame_get_buffer(e->frame_, 0);
  if (error < 0) return av_failure("cannot allocate a picture", error);
  return e;
}

Status FrameEncoder::open_context() {
  // Packets still inside the old context are lost here, and pointers got from context() go stale.
  avcodec_free_context(&context_);
  context_ = avcodec_alloc_context3(codec_);
  if (context_ == nullptr) return make_error("out of memory");
  AVCodecContext* c = context_;
  c->width = setup_.width;
  c->height = setup_.height;
  c->pix_fmt = setup_.encoder_format;
  c->time_base = setup_.time_base;
  c->framerate = av_inv_q(setup_.time_base);
  c->sample_aspect_ratio = {1, 1};
  // Negative leaves the encoder's default; 0 is a real setting, as max_b_frames 0 turns B-frames
  // off.
  if (setup_.gop_size >= 0) c->gop_size = setup_.gop_size;
  if (setup_.keyint_min >= 0) c->keyint_min = setup_.keyint_min;
  if (setup_.max_b_frames >= 0) c->max_b_frames = setup_.max_b_frames;
  if (setup_.bit_rate > 0) c->bit_rate = setup_.bit_rate;
  c->thread_count = setup_.threads;
  if (setup_.bitexact) c->flags |= AV_CODEC_FLAG_BITEXACT;
  if (global_header_) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* options = nullptr;
  for (const auto& option : setup_.private_options)
    av_dict_set(&options, option.first.c_str(), option.second.c_str(), 0);
  const int error = avcodec_open2(c, codec_, &options);
  // avcodec_open2 leaves the options it did not use in the dictionary, so it is freed on success
  // and failure alike.
  av_dict_free(&options);
  if (error < 0) return av_failure("cannot open encoder " + setup_.encoder, error);
  return ok_status();
}

FrameEncoder::~FrameEncoder() {
  sws_freeContext(sws_);
  av_frame_free(&frame_);
  av_packet_free(&packet_);
  avcodec_free_context(&context_);
}

Status FrameEncoder::restart() { return open_context(); }

Status FrameEncoder::encode(const uint8_t* source, int stride, int64_t pts, const PacketSink& sink) {
  // The encoder may still hold the last picture's buffer; this then gives the frame a new one, so
  // the conversion cannot overwrite a picture waiting to be compressed.
  int error = av_frame_make_writable(frame_);
  if (error < 0) return av_failure("cannot reuse the picture", error);
  const uint8_t* planes[4] = {source, nullptr, nullptr, nullptr};
  const int strides[4] = {stride, 0, 0, 0};
  sws_scale(sws_, planes, strides, 0, setup_.height, frame_->data, frame_->linesize);
  frame_->pts = pts;
  error = avcodec_send_frame(context_, frame_);
  if (error < 0) return av_failure("cannot encode the frame", error);
  return drain(sink);
}

Status FrameEncoder::drain(const PacketSink& sink) {
  while (true) {
    const int error = avcodec_receive_packet(context_, packet_);
    // EAGAIN means the encoder wants another frame, EOF that a flush has given everything; both
    // are normal ends.
    if (error == AVERROR(EAGAIN) || error == AVERROR_EOF) return ok_status();
    if (error < 0) return av_failure("cannot encode the frame", error);
    if (auto taken = sink(packet_); !taken) {
      // Unreferencing a blank packet does nothing, so this holds whether or not the failing sink
      // released it.
      av_packet_unref(packet_);
      return taken;
    }
  }
}

Status FrameEncoder::flush(const PacketSink& sink) {
  // A null frame starts the draining; EOF means it had started before, so a second flush is no
  // failure.
  const int error = avcodec_send_frame(context_, nullptr);
  if (error < 0 && error != AVERROR_EOF) return av_failure("cannot flush the encoder", error);
  return drain(sink);
}

}  // namespace girandel::platform::ffmpeg
