/*
 * Carries raw pictures through an encoder and puts its packets into a muxed file. Opening makes
 * the muxer, then the encoder, then writes the file header. From then on packets pass through
 * write_packet, whether they come from the pipeline's own encoder or from another made by
 * open_encoder. finish drains the encoder and writes the trailer; the destructor writes it when
 * finish did not get that far.
 */
#include "platform/ffmpeg/encoding_pipeline.h"

namespace girandel::platform::ffmpeg {

Result<std::unique_ptr<EncodingPipeline>> EncodingPipeline::open(AVIOContext* output,
                                                                 const PipelineSetup& setup) {
  // The encoders' own statistics and notes go nowhere; failures come back as values.
  av_log_set_level(AV_LOG_ERROR);
  std::unique_ptr<EncodingPipeline> p(new EncodingPipeline());
  p->setup_ = setup;
  p->held_ = av_packet_alloc();
  if (!p->held_) return make_error("out of memory");

  int error = avformat_alloc_output_context2(&p->format_, nullptr, setup.muxer.c_str(), nullptr);
  if (error < 0 || p->format_ == nullptr)
    return av_failure("cannot make the " + setup.muxer + " writer", error);
  // Some muxers want the codec's headers in the file header and not in the packets. The encoder
  // must know this before it opens, so the muxer is made first.
  p->global_header_ = (p->format_->oformat->flags & AVFMT_GLOBALHEADER) != 0;
  auto encoder = p->open_encoder();
  if (!encoder) return Error{encoder.error()};
  p->encoder_ = std::move(*encoder);
  const AVCodecContext* c = p->encoder_->context();

  p->format_->pb = output;
  if (setup.bitexact) p->format_->flags |= AVFMT_FLAG_BITEXACT;
  AVStream* stream = avformat_new_stream(p->format_, nullptr);
  if (stream == nullptr) return make_error("out of memory");
  error = avcodec_parameters_from_context(stream->codecpar, c);
  if (error < 0) return av_failure("cannot describe the stream", error);
  // Set after the copy from the encoder, which would overwrite them.
  stream->codecpar->width = setup.declared_width;
  stream->codecpar->height = setup.declared_height;
  if (setup.codec_tag != 0) stream->codecpar->codec_tag = setup.codec_tag;
  stream->time_base = setup.stream_time_base.num != 0 ? setup.stream_time_base : setup.time_base;
  stream->avg_frame_rate = c->framerate;
  error = avformat_write_header(p->format_, nullptr);
  if (error < 0) return av_failure("cannot write the file header", error);
  p->header_written_ = true;
  return p;
}

EncodingPipeline::~EncodingPipeline() {
  if (header_written_ && !trailer_written_) {
    // Closed without finish (an abort): leave a file that is at least well formed up to here.
    av_write_trailer(format_);
  }
  av_packet_free(&held_);
  encoder_.reset();
  if (format_ != nullptr) {
    format_->pb = nullptr;  // the caller's
    avformat_free_context(format_);
  }
}

AVRational EncodingPipeline::stream_time_base() const { return format_->streams[0]->time_base; }

Result<std::unique_ptr<FrameEncoder>> EncodingPipeline::open_encoder() const {
  return FrameEncoder::open(setup_, global_header_);
}

Status EncodingPipeline::encode(const uint8_t* source, int stride, int64_t pts) {
  const PacketSink sink = [this](AVPacket* packet) { return write_packet(packet); };
  // With a run length of 30, the picture at pts 30 first drains what the earlier ones left in the
  // encoder, then restarts it. At pts 0 the encoder is still new.
  if (setup_.run_length > 0 && pts > 0 && pts % setup_.run_length == 0) {
    if (auto flushed = encoder_->flush(sink); !flushed) return flushed;
    if (auto restarted = encoder_->restart(); !restarted) return restarted;
  }
  return encoder_->encode(source, stride, pts, sink);
}

Status EncodingPipeline::write_packet(AVPacket* packet) {
  packet->stream_index = 0;
  // Read from the stream, because avformat_write_header may replace the time base that open asked
  // for.
  const AVRational from = setup_.time_base, to = format_->streams[0]->time_base;
  av_packet_rescale_ts(packet, from, to);
  if (packet->duration == 0) packet->duration = av_rescale_q(1, from, to);
  if (setup_.hold_last_packet) {
    // One packet stays behind, so that finish can still set the last one's duration.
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

Status EncodingPipeline::finish(std::optional<int64_t> end) {
  if (auto drained = encoder_->flush([this](AVPacket* packet) { return write_packet(packet); });
      !drained)
    return drained;
  if (has_held_) {
    // Both times are in the stream's time base: an end of 100 with the last packet at 90 gives 10,
    // and an end at or before the packet gives 1.
    if (end) held_->duration = std::max<int64_t>(1, *end - held_->pts);
    const int error = av_write_frame(format_, held_);
    av_packet_unref(held_);
    has_held_ = false;
    if (error < 0) return av_failure("cannot write the frame", error);
  }
  // Set before the call, so the destructor does not try a second trailer when this one fails.
  trailer_written_ = true;
  const int error = av_write_trailer(format_);
  if (error < 0) return av_failure("cannot finish the file", error);
  return ok_status();
}

}  // namespace girandel::platform::ffmpeg
