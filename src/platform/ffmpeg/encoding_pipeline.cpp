#include "platform/ffmpeg/encoding_pipeline.h"

extern "C" {
#include <libavcodec/avcodec.h>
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

namespace {

Error av_failure(const std::string& what, int error) {
  return make_error(what + ": " + av_error_text(error));
}

}  // namespace

Result<std::unique_ptr<EncodingPipeline>> EncodingPipeline::open(AVIOContext* output,
                                                                 const PipelineSetup& setup) {
  // The encoders' own statistics and notes go nowhere; failures come back as values.
  av_log_set_level(AV_LOG_ERROR);
  std::unique_ptr<EncodingPipeline> p(new EncodingPipeline());
  p->hold_last_ = setup.hold_last_packet;
  p->height_ = setup.height;
  const AVCodec* codec = avcodec_find_encoder_by_name(setup.encoder.c_str());
  if (codec == nullptr) return make_error("encoder " + setup.encoder + " is not available");
  p->encoder_ = avcodec_alloc_context3(codec);
  p->frame_ = av_frame_alloc();
  p->packet_ = av_packet_alloc();
  p->held_ = av_packet_alloc();
  if (!p->encoder_ || !p->frame_ || !p->packet_ || !p->held_) return make_error("out of memory");

  AVCodecContext* c = p->encoder_;
  c->width = setup.width;
  c->height = setup.height;
  c->pix_fmt = setup.encoder_format;
  c->time_base = setup.time_base;
  c->framerate = av_inv_q(setup.time_base);
  c->sample_aspect_ratio = {1, 1};
  if (setup.gop_size >= 0) c->gop_size = setup.gop_size;
  if (setup.max_b_frames >= 0) c->max_b_frames = setup.max_b_frames;
  if (setup.bit_rate > 0) c->bit_rate = setup.bit_rate;
  c->thread_count = setup.threads;
  if (setup.bitexact) c->flags |= AV_CODEC_FLAG_BITEXACT;
  AVDictionary* options = nullptr;
  for (const auto& [key, value] : setup.private_options)
    av_dict_set(&options, key.c_str(), value.c_str(), 0);

  int error = avformat_alloc_output_context2(&p->format_, nullptr, setup.muxer.c_str(), nullptr);
  if (error < 0 || p->format_ == nullptr) {
    av_dict_free(&options);
    return av_failure("cannot make the " + setup.muxer + " writer", error);
  }
  if (p->format_->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  error = avcodec_open2(c, codec, &options);
  av_dict_free(&options);
  if (error < 0) return av_failure("cannot open encoder " + setup.encoder, error);

  p->format_->pb = output;
  if (setup.bitexact) p->format_->flags |= AVFMT_FLAG_BITEXACT;
  AVStream* stream = avformat_new_stream(p->format_, nullptr);
  if (stream == nullptr) return make_error("out of memory");
  error = avcodec_parameters_from_context(stream->codecpar, c);
  if (error < 0) return av_failure("cannot describe the stream", error);
  stream->codecpar->width = setup.declared_width;
  stream->codecpar->height = setup.declared_height;
  if (setup.codec_tag != 0) stream->codecpar->codec_tag = setup.codec_tag;
  stream->time_base = setup.stream_time_base.num != 0 ? setup.stream_time_base : setup.time_base;
  stream->avg_frame_rate = c->framerate;
  error = avformat_write_header(p->format_, nullptr);
  if (error < 0) return av_failure("cannot write the file header", error);
  p->header_written_ = true;

  p->sws_ = sws_getContext(setup.width, setup.height, setup.source_format, setup.width,
                           setup.height, setup.encoder_format, SWS_BILINEAR, nullptr, nullptr,
                           nullptr);
  if (p->sws_ == nullptr) return make_error("cannot convert the pictures");
  p->frame_->format = setup.encoder_format;
  p->frame_->width = setup.width;
  p->frame_->height = setup.height;
  error = av_frame_get_buffer(p->frame_, 0);
  if (error < 0) return av_failure("cannot allocate a picture", error);
  return p;
}

EncodingPipeline::~EncodingPipeline() {
  if (header_written_ && !trailer_written_) {
    // Closed without finish (an abort): leave a file that is at least well formed up to here.
    av_write_trailer(format_);
  }
  sws_freeContext(sws_);
  av_frame_free(&frame_);
  av_packet_free(&packet_);
  av_packet_free(&held_);
  avcodec_free_context(&encoder_);
  if (format_ != nullptr) {
    format_->pb = nullptr;  // the caller's
    avformat_free_context(format_);
  }
}

AVRational EncodingPipeline::stream_time_base() const { return format_->streams[0]->time_base; }

Status EncodingPipeline::encode(const uint8_t* source, int stride, int64_t pts) {
  int error = av_frame_make_writable(frame_);
  if (error < 0) return av_failure("cannot reuse the picture", error);
  const uint8_t* planes[4] = {source, nullptr, nullptr, nullptr};
  const int strides[4] = {stride, 0, 0, 0};
  sws_scale(sws_, planes, strides, 0, height_, frame_->data, frame_->linesize);
  frame_->pts = pts;
  error = avcodec_send_frame(encoder_, frame_);
  if (error < 0) return av_failure("cannot encode the frame", error);
  return drain(false);
}

Status EncodingPipeline::write_packet(AVPacket* packet) {
  packet->stream_index = 0;
  av_packet_rescale_ts(packet, encoder_->time_base, format_->streams[0]->time_base);
  if (packet->duration == 0)
    packet->duration = av_rescale_q(1, encoder_->time_base, format_->streams[0]->time_base);
  if (hold_last_) {
    if (has_held_) {
      const int error = av_write_frame(format_, held_);
      av_packet_unref(held_);
      if (error < 0) return av_failure("cannot write the frame", error);
    }
    av_packet_move_ref(held_, packet);
    has_held_ = true;
    return ok_status();
  }
  const int error = av_write_frame(format_, packet);
  av_packet_unref(packet);
  if (error < 0) return av_failure("cannot write the frame", error);
  return ok_status();
}

Status EncodingPipeline::drain(bool flushing) {
  while (true) {
    const int error = avcodec_receive_packet(encoder_, packet_);
    if (error == AVERROR(EAGAIN) || (flushing && error == AVERROR_EOF)) return ok_status();
    if (error == AVERROR_EOF) return ok_status();
    if (error < 0) return av_failure("cannot encode the frame", error);
    if (auto written = write_packet(packet_); !written) return written;
  }
}

Status EncodingPipeline::finish(std::optional<int64_t> end) {
  int error = avcodec_send_frame(encoder_, nullptr);
  if (error < 0 && error != AVERROR_EOF) return av_failure("cannot flush the encoder", error);
  if (auto drained = drain(true); !drained) return drained;
  if (has_held_) {
    if (end) held_->duration = std::max<int64_t>(1, *end - held_->pts);
    error = av_write_frame(format_, held_);
    av_packet_unref(held_);
    has_held_ = false;
    if (error < 0) return av_failure("cannot write the frame", error);
  }
  trailer_written_ = true;
  error = av_write_trailer(format_);
  if (error < 0) return av_failure("cannot finish the file", error);
  return ok_status();
}

}  // namespace girandel::platform::ffmpeg
