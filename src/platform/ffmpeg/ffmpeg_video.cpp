/*
 * Writes AVI files through FFmpeg behind numeric handles. A file, a plain stream on it and a
 * compressed stream made from that are each an Object in one table, and later calls find them by
 * handle. set_format opens the pipeline and so writes the file header; frames then go in one at a
 * time through write, or in runs spread over workers through write_frames. Releasing a compressed
 * stream writes its trailer, so it must go before its file. The mutex guards the table and not the
 * objects, so a handle must not be released while another call uses it.
 */
#include "platform/ffmpeg/ffmpeg_video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avio.h>
}

#include <cstring>
#include <variant>
#include <vector>

#include "platform/ffmpeg/encoding_pipeline.h"
#include "platform/ffmpeg/fd_output.h"
#include "platform/ffmpeg/run_writer.h"

namespace girandel::platform::ffmpeg {

namespace {

constexpr int kX264Threads = 4;
// Microsoft Video 1 starts afresh (a key frame) every so many frames, so that the runs between
// can be compressed at once on several cores; the encoder's own count of frames since its last
// key frame is set past it, so no other key frame falls inside a run but those it finds
// (a picture with no block like the last one's).
constexpr int kMsvcRunLength = 30;
// Packets of the runs ahead that the file may hold back in memory while the one due is written.
constexpr size_t kEarlyPacketBudget = size_t{16} << 20;

// The match is exact, case included; any other code gives null, which is_codec_installed reports
// as not installed.
constexpr const char* encoder_name(std::string_view fourcc) {
  if (fourcc == "MSVC") return "msvideo1";
  if (fourcc == "X264") return "libx264";
  return nullptr;
}

// The first letter lands in the lowest byte: "MSVC" gives 0x4356534D. Going through uint8_t keeps
// a negative char from spreading its sign into the higher bytes.
uint32_t make_tag(const char (&t)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(t[0])) |
         static_cast<uint32_t>(static_cast<uint8_t>(t[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(t[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(t[3])) << 24;
}

void put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
// Low byte first whatever the machine's own order, as the header's fields are stored.
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The compressed format both compressors answer: a BITMAPINFOHEADER of 40 bytes.
CodecAnswer output_format(const BitmapInfoHeader& input, uint16_t bits, uint32_t compression,
                          std::span<uint8_t> out) {
  // An empty buffer asks for the size needed; one that is too short is refused before anything is
  // written.
  if (out.empty()) return 40;
  if (out.size() < 40) return kCodecBadParam;
  std::memset(out.data(), 0, out.size());
  put32(out.data(), 40);
  put32(out.data() + 4, static_cast<uint32_t>(input.width));
  put32(out.data() + 8, static_cast<uint32_t>(input.height));
  put16(out.data() + 12, 1);
  put16(out.data() + 14, bits);
  put32(out.data() + 16, compression);
  // Counts three bytes a pixel whatever `bits` says: 1920 x 1080 gives 6220800. Widened to 64 bits
  // before multiplying, then capped to fit the 32-bit field.
  const uint64_t image = uint64_t(input.width < 0 ? -input.width : input.width) *
                         uint64_t(input.height < 0 ? -input.height : input.height) * 3;
  put32(out.data() + 20, static_cast<uint32_t>(std::min<uint64_t>(image, UINT32_MAX)));
  return kCodecOk;
}

// Copies a BGR picture (rows from `top`, `stride` apart) into `out`, top-down rows of a larger
// size, repeating its last column and its last row into the extra ones.
void pad_edges(const uint8_t* top, int stride, int width, int height, std::vector<uint8_t>& out,
               int out_width, int out_height) {
  // `out` must already hold out_width * out_height * 3 bytes; nothing here resizes it.
  const size_t row_bytes = size_t(width) * 3, out_row_bytes = size_t(out_width) * 3;
  for (int y = 0; y < out_height; ++y) {
    uint8_t* row = out.data() + size_t(y) * out_row_bytes;
    // Rows are filled from the top, so the one above is complete, its extra columns included, and
    // can be copied whole.
    if (y >= height) {
      std::memcpy(row, row - out_row_bytes, out_row_bytes);
      continue;
    }
    // The signed product lets a negative stride step back through a bottom-up picture.
    std::memcpy(row, top + std::ptrdiff_t(y) * stride, row_bytes);
    // For a width of 5 grown to 8, the pixel at bytes 12 to 14 is repeated at 15, 18 and 21.
    for (size_t x = row_bytes; x < out_row_bytes; x += 3)
      std::memcpy(row + x, row + row_bytes - 3, 3);
  }
}

class MsvcCompressor : public Compressor {
 public:
  // Microsoft Video 1 keeps no state and has no settings dialog.
  CodecAnswer get_state(std::span<uint8_t>) override { return 0; }
  CodecAnswer set_state(std::span<const uint8_t>) override { return kCodecUnsupported; }
  CodecAnswer configure_query() override { return kCodecUnsupported; }
  CodecAnswer configure(const std::optional<std::string>&) override { return kCodecUnsupported; }
  CodecAnswer compress_get_format(const BitmapInfoHeader& input, std::span<uint8_t> out) override {
    return output_format(input, 16, make_tag("MSVC"), out);
  }
};

// Keeps one set of x264 settings, which set_state and the dialog replace and get_state serializes.
class X264Compressor : public Compressor {
 public:
  explicit X264Compressor(const X264SettingsDialog& dialog) : dialog_(dialog) {}
  CodecAnswer get_state(std::span<uint8_t> buffer) override {
    const auto state = serialize_x264_settings(settings_);
    // An empty buffer asks for the size; a short one gets as much as fits, and the answer is the
    // number of bytes copied.
    if (buffer.empty()) return static_cast<CodecAnswer>(state.size());
    const size_t n = std::min(buffer.size(), state.size());
    std::memcpy(buffer.data(), state.data(), n);
    return static_cast<CodecAnswer>(n);
  }
  CodecAnswer set_state(std::span<const uint8_t> state) override {
    // Parsed in full before it is stored, so a bad state leaves the current settings as they were.
    auto parsed = parse_x264_settings(state);
    if (!parsed) return kCodecBadParam;
    settings_ = *parsed;
    return static_cast<CodecAnswer>(state.size());
  }
  CodecAnswer configure_query() override { return kCodecOk; }
  CodecAnswer configure(const std::optional<std::string>& owner) override {
    if (!dialog_) return kCodecUnsupported;
    // A dialog that gives nothing back leaves the settings unchanged, and the answer is still
    // kCodecOk.
    if (auto chosen = dialog_(settings_, owner)) settings_ = *chosen;
    return kCodecOk;
  }
  CodecAnswer compress_get_format(const BitmapInfoHeader& input, std::span<uint8_t> out) override {
    return output_format(input, 24, make_tag("X264"), out);
  }

 private:
  // Refers to the dialog held by the FfmpegVideoForWindows that made this compressor, which must
  // therefore outlive it.
  const X264SettingsDialog& dialog_;
  X264Settings settings_ = x264_settings_for_quality(9000);
};

}  // namespace

// What a handle stands for. The variant's type tells the kinds apart, so each call can refuse a
// handle of the wrong kind.
struct FfmpegVideoForWindows::Object {
  // Has no destructor of its own: the value is moved into the Object, and the moved-from copies
  // still hold the same pointer. Object's destructor closes it once.
  struct File {
    AVIOContext* output = nullptr;
  };
  struct Stream {
    AviHandle file = 0;
    AviStreamInfo info;
  };
  struct Compressed {
    AviHandle file = 0;
    AviStreamInfo info;
    AviCompressOptions options;
    // Null until set_format succeeds; the writing calls take null to mean that no format is set.
    std::unique_ptr<EncodingPipeline> pipeline;
    BitmapInfoHeader format;
    // Bytes from one row of a sample to the next, including the filling up to a multiple of four.
    int64_t stride = 0;
    // Grown to whole 4 x 4 blocks, when the picture's size is not (Microsoft Video 1).
    int padded_width = 0, padded_height = 0;
    std::vector<uint8_t> padded;  // write()'s
    // Frames accepted so far; write_frames starts only while it is 0.
    int64_t written = 0;
  };
  using Value = std::variant<File, Stream, Compressed>;
  explicit Object(Value v) : value(std::move(v)) {}
  Value value;

  ~Object() {
    // A destructor cannot report failure, so the result is dropped. This runs before the members
    // go, so the pipeline is still whole.
    if (auto* c = std::get_if<Compressed>(&value); c && c->pipeline) (void)c->pipeline->finish({});
    if (auto* f = std::get_if<File>(&value)) close_fd_output(&f->output);
  }
};

FfmpegVideoForWindows::FfmpegVideoForWindows(X264SettingsDialog dialog)
    : dialog_(std::move(dialog)) {}

FfmpegVideoForWindows::~FfmpegVideoForWindows() {
  // Streams before files: a stream's trailer goes into its file.
  for (auto it = objects_.begin(); it != objects_.end();) {
    if (std::holds_alternative<Object::Compressed>(it->second->value)) it = objects_.erase(it);
    else ++it;
  }
  // Files and plain streams are left. A plain stream holds only its file's handle and does nothing
  // as it goes, so their order is free.
  objects_.clear();
}

bool FfmpegVideoForWindows::is_codec_installed(std::string_view fourcc) const {
  const char* name = encoder_name(fourcc);
  // A known code is not enough: FFmpeg can be built without a given encoder, libx264 among them.
  return name != nullptr && avcodec_find_encoder_by_name(name) != nullptr;
}

std::unique_ptr<Compressor> FfmpegVideoForWindows::open_compressor(std::string_view fourcc) {
  if (!is_codec_installed(fourcc)) return nullptr;
  if (fourcc == "MSVC") return std::make_unique<MsvcCompressor>();
  // The check above lets only two codes through, so this one is X264.
  return std::make_unique<X264Compressor>(dialog_);
}

// The lock covers the lookup alone. The pointer outlives it because each Object has its own
// allocation, which other insertions do not move; it holds until the handle is released.
FfmpegVideoForWindows::Object* FfmpegVideoForWindows::find(AviHandle handle) {
  std::lock_guard lock(mutex_);
  auto it = objects_.find(handle);
  return it == objects_.end() ? nullptr : it->second.get();
}

AviHandle FfmpegVideoForWindows::add(std::unique_ptr<Object> object) {
  std::lock_guard lock(mutex_);
  // Taken under the lock, so two threads cannot draw the same number.
  const AviHandle handle = next_++;
  objects_.emplace(handle, std::move(object));
  return handle;
}

HResult FfmpegVideoForWindows::open_file(int fd, AviHandle& file) {
  AVIOContext* output = open_fd_output(fd);
  if (output == nullptr) return kAviErrMemory;
  file = add(std::make_unique<Object>(Object::File{output}));
  return kAviOk;
}

HResult FfmpegVideoForWindows::create_stream(AviHandle file, const AviStreamInfo& info,
                                             AviHandle& stream) {
  Object* owner = find(file);
  if (owner == nullptr || !std::holds_alternative<Object::File>(owner->value)) return kAviErrBadHandle;
  // Rate and scale become the time base in set_format, where a zero in either would make no usable
  // fraction.
  if (info.fcc_type != "vids" || info.rate == 0 || info.scale == 0) return kAviErrBadFormat;
  stream = add(std::make_unique<Object>(Object::Stream{file, info}));
  return kAviOk;
}

HResult FfmpegVideoForWindows::make_compressed_stream(AviHandle stream,
                                                      const AviCompressOptions& options,
                                                      AviHandle& compressed) {
  Object* source = find(stream);
  if (source == nullptr) return kAviErrBadHandle;
  const auto* plain = std::get_if<Object::Stream>(&source->value);
  if (plain == nullptr) return kAviErrBadHandle;
  if (!is_codec_installed(options.fcc_handler)) return kAviErrNoCompressor;
  // Parameters that do not parse are refused here, and set_format relies on that when it parses
  // them again.
  if (options.fcc_handler == "X264" && !options.params.empty() &&
      !parse_x264_settings(options.params))
    return kAviErrNoCompressor;
  compressed = add(
      std::make_unique<Object>(Object::Compressed{plain->file, plain->info, options, nullptr, {}, 0}));
  return kAviOk;
}

HResult FfmpegVideoForWindows::set_format(AviHandle stream, int32_t position,
                                          const BitmapInfoHeader& format) {
  Object* object = find(stream);
  auto* c = object ? std::get_if<Object::Compressed>(&object->value) : nullptr;
  if (c == nullptr) return kAviErrBadHandle;
  // The format can be given once, at the start: opening the pipeline writes the file header with
  // the picture's size in it.
  if (position != 0 || c->pipeline) return kAviErrUnsupported;
  // The lower bound on the height also turns away negative heights, which mean top-down rows;
  // place_picture counts on bottom-up ones.
  if (format.bit_count != 24 || format.compression != 0 || format.width < 2 || format.height < 2)
    return kAviErrBadFormat;
  Object* file_object = find(c->file);
  auto* file = file_object ? std::get_if<Object::File>(&file_object->value) : nullptr;
  if (file == nullptr) return kAviErrBadHandle;

  PipelineSetup setup;
  setup.declared_width = format.width;
  setup.declared_height = format.height;
  // One unit lasts one frame, so a frame's position serves as its pts: rate 30000 and scale 1001
  // give 1001/30000 of a second.
  setup.time_base = AVRational{static_cast<int>(c->info.scale), static_cast<int>(c->info.rate)};
  setup.muxer = "avi";
  setup.bitexact = true;
  setup.source_format = AV_PIX_FMT_BGR24;
  if (c->options.fcc_handler == "MSVC") {
    // Blocks of 4 x 4, and players draw whole blocks only: a picture of another size is grown to
    // the next whole block, its last column and row repeated, so no edge of it is left black.
    setup.encoder = "msvideo1";
    setup.encoder_format = AV_PIX_FMT_RGB555LE;
    // Rounds up to a multiple of 4: 101 becomes 104, and 100 stays. The declared size grows too,
    // so the file describes the padded picture.
    setup.width = setup.declared_width = (format.width + 3) & ~3;
    setup.height = setup.declared_height = (format.height + 3) & ~3;
    setup.run_length = kMsvcRunLength;
    setup.keyint_min = kMsvcRunLength;
  } else {
    // YUV 4:2:0 keeps one colour sample for each 2 x 2 pixels, so both sides must be even.
    if (format.width % 2 != 0 || format.height % 2 != 0) return kAviErrBadFormat;
    // Quality counts only when there are no parameters. Dereferencing the parse is sound because
    // make_compressed_stream accepted these same bytes.
    const X264Settings settings = c->options.params.empty()
                                      ? x264_settings_for_quality(c->options.quality)
                                      : *parse_x264_settings(c->options.params);
    setup.encoder = "libx264";
    setup.encoder_format = AV_PIX_FMT_YUV420P;
    setup.width = format.width;
    setup.height = format.height;
    setup.gop_size = settings.keyint;
    // Without B-frames packets leave the encoder in display order, which AVI needs as it stores no
    // presentation times.
    setup.max_b_frames = 0;
    // Each frame thread holds its own pictures: at 1080p x264's automatic count (1.5 per core)
    // costs hundreds of megabytes, while four keep well ahead of 30 frames per second.
    setup.threads = kX264Threads;
    setup.private_options = {{"preset", settings.preset}, {"crf", std::to_string(settings.crf)}};
    setup.codec_tag = make_tag("X264");
  }
  auto pipeline = EncodingPipeline::open(file->output, setup);
  if (!pipeline) return kAviErrBadFormat;
  c->pipeline = std::move(*pipeline);
  c->format = format;
  // Rows are filled up to four bytes: a width of 101 takes 303 bytes and is stored as 304.
  c->stride = (int64_t{format.width} * 3 + 3) / 4 * 4;
  // A padded_width other than 0 is what tells place_picture to grow the picture.
  if (setup.width != format.width || setup.height != format.height) {
    c->padded_width = setup.width;
    c->padded_height = setup.height;
  }
  return kAviOk;
}

namespace {

// The encoder's picture of a sample: its top row and row step, grown into `padded` when the
// compressor wants a larger picture.
void place_picture(const FfmpegVideoForWindows::Object::Compressed& c,
                   std::span<const uint8_t> sample, std::vector<uint8_t>& padded,
                   const uint8_t*& top, int& stride) {
  // Bottom-up rows: start at the last stored row, which is the picture's top.
  top = sample.data() + (c.format.height - 1) * c.stride;
  // Negative, so that stepping down the picture walks back through the sample.
  stride = static_cast<int>(-c.stride);
  if (c.padded_width != 0) {
    // The caller keeps this buffer between frames, so later frames of the same size reuse its
    // memory.
    padded.resize(size_t(c.padded_width) * 3 * size_t(c.padded_height));
    pad_edges(top, stride, c.format.width, c.format.height, padded, c.padded_width,
              c.padded_height);
    // The grown copy is top-down with no filling between rows, so the step turns positive: 312
    // bytes for a width of 104.
    top = padded.data();
    stride = c.padded_width * 3;
  }
}

}  // namespace

HResult FfmpegVideoForWindows::write(AviHandle stream, int32_t position,
                                     std::span<const uint8_t> sample, uint32_t) {
  Object* object = find(stream);
  auto* c = object ? std::get_if<Object::Compressed>(&object->value) : nullptr;
  if (c == nullptr) return kAviErrBadHandle;
  if (!c->pipeline) return kAviErrUnsupported;
  // The size must match exactly, since place_picture reads all the rows without further checks:
  // 101 x 50 needs 304 * 50 = 15200 bytes.
  if (static_cast<int64_t>(sample.size()) != c->stride * c->format.height) return kAviErrBadParam;
  const uint8_t* top = nullptr;
  int stride = 0;
  place_picture(*c, sample, c->padded, top, stride);
  if (auto encoded = c->pipeline->encode(top, stride, position); !encoded)
    return kAviErrFileWrite;
  ++c->written;
  return kAviOk;
}

HResult FfmpegVideoForWindows::write_frames(AviHandle stream, int32_t count, size_t sample_size,
                                            unsigned workers, const FrameSource& source) {
  Object* object = find(stream);
  auto* c = object ? std::get_if<Object::Compressed>(&object->value) : nullptr;
  if (c == nullptr) return kAviErrBadHandle;
  if (!c->pipeline) return kAviErrUnsupported;
  // Runs can be compressed at the same time only because each starts afresh. Without a run length,
  // or with a single worker, the base class's way is used.
  if (c->pipeline->setup().run_length == 0 || workers <= 1)
    return VideoForWindows::write_frames(stream, count, sample_size, workers, source);
  if (static_cast<int64_t>(sample_size) != c->stride * c->format.height) return kAviErrBadParam;
  // Positions are counted from 0 here, so a stream that already holds frames is refused.
  if (c->written != 0) return kAviErrUnsupported;
  struct WorkerBuffers {
    std::vector<uint8_t> sample, padded;
  };
  // One pair of buffers per worker, indexed by its number, so workers share no pixels. `top`
  // points into them and holds until the same worker's next picture.
  std::vector<WorkerBuffers> buffers(workers);
  const RunPicture picture = [&](unsigned worker, int32_t position, const uint8_t*& top,
                                 int& stride) -> HResult {
    WorkerBuffers& own = buffers[worker];
    own.sample.resize(sample_size);
    // A source that cannot deliver a frame gets an error of its own, distinct from a failed write.
    if (!source(worker, position, own.sample)) return kAviErrFrameSource;
    place_picture(*c, own.sample, own.padded, top, stride);
    return kAviOk;
  };
  const HResult hr = write_runs(*c->pipeline, count, workers, picture, kEarlyPacketBudget);
  if (hr == kAviOk) c->written = count;
  return hr;
}

void FfmpegVideoForWindows::release_stream(AviHandle stream) {
  // Declared outside the locked block, so the object is destroyed after the mutex is let go, and
  // flushing the encoder does not hold up calls on other handles. Unknown handles and files are
  // ignored.
  std::unique_ptr<Object> object;
  {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(stream);
    if (it == objects_.end() || std::holds_alternative<Object::File>(it->second->value)) return;
    object = std::move(it->second);
    objects_.erase(it);
  }
  // The compressed stream is flushed and its trailer written as it goes.
}

void FfmpegVideoForWindows::release_file(AviHandle file) {
  // Destroyed after the lock is dropped, as in release_stream; this flushes and frees the output
  // but leaves the descriptor open. Its compressed streams must be gone by then, since their
  // trailers are written through that output.
  std::unique_ptr<Object> object;
  {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(file);
    if (it == objects_.end() || !std::holds_alternative<Object::File>(it->second->value)) return;
    object = std::move(it->second);
    objects_.erase(it);
  }
}

}  // namespace girandel::platform::ffmpeg
