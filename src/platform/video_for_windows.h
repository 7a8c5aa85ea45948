#pragma once

// The compressor and AVI-file calls the video export makes, in the shape of Video for Windows:
// compressors opened by FOURCC and driven by messages whose answers are signed numbers, and an
// AVI-file library whose calls answer HRESULT-style codes. On Linux it is backed by FFmpeg
// (ffmpeg/ffmpeg_video.h); tests use a scripted fake.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace girandel::platform {

// The input format handed to a compressor (a BITMAPINFOHEADER's fields).
struct BitmapInfoHeader {
  uint32_t size = 40;
  int32_t width = 0;
  int32_t height = 0;  // positive: rows stored bottom-up
  uint16_t planes = 1;
  uint16_t bit_count = 24;
  uint32_t compression = 0;  // 0: uncompressed RGB
  uint32_t size_image = 0;
  friend bool operator==(const BitmapInfoHeader&, const BitmapInfoHeader&) = default;
};

struct AviStreamInfo {
  std::string fcc_type = "vids";
  uint32_t fcc_handler = 0;
  uint32_t scale = 1;
  uint32_t rate = 0;
  uint32_t suggested_buffer_size = 0;
  int32_t frame_left = 0, frame_top = 0, frame_right = 0, frame_bottom = 0;
  friend bool operator==(const AviStreamInfo&, const AviStreamInfo&) = default;
};

struct AviCompressOptions {
  std::string fcc_type = "vids";
  std::string fcc_handler;  // "X264", "MSVC"
  uint32_t quality = 0;     // 0 when `params` carries the compressor's state
  std::vector<uint8_t> params;
  std::vector<uint8_t> format;
  uint32_t flags = 0, key_frame_every = 0, bytes_per_second = 0, interleave_every = 0;
  friend bool operator==(const AviCompressOptions&, const AviCompressOptions&) = default;
};

// A compressor's answer to a message: negative numbers are errors.
using CodecAnswer = int64_t;
inline constexpr CodecAnswer kCodecOk = 0;
inline constexpr CodecAnswer kCodecUnsupported = -1;
inline constexpr CodecAnswer kCodecBadFormat = -2;
inline constexpr CodecAnswer kCodecBadParam = -6;

// An open compressor; destroying it closes it.
class Compressor {
 public:
  virtual ~Compressor() = default;
  // Empty buffer: the size of the state. Else fills the buffer and answers the bytes written.
  virtual CodecAnswer get_state(std::span<uint8_t> buffer) = 0;
  virtual CodecAnswer set_state(std::span<const uint8_t> state) = 0;
  // 0 when the compressor has a settings dialog.
  virtual CodecAnswer configure_query() = 0;
  // Shows the settings dialog, owned by the window with that label when there is one, and
  // returns when it closes.
  virtual CodecAnswer configure(const std::optional<std::string>& owner_label) = 0;
  // Empty output: the size of the output format. Else fills it.
  virtual CodecAnswer compress_get_format(const BitmapInfoHeader& input,
                                          std::span<uint8_t> output) = 0;
};

// HRESULT-style codes of the AVI-file calls; 0 is success.
using HResult = uint32_t;
inline constexpr HResult kAviOk = 0;
inline constexpr HResult kAviErrUnsupported = 0x80044065;
inline constexpr HResult kAviErrBadFormat = 0x80044066;
inline constexpr HResult kAviErrMemory = 0x80044067;
inline constexpr HResult kAviErrInternal = 0x80044068;
inline constexpr HResult kAviErrBadParam = 0x8004406A;
inline constexpr HResult kAviErrBadHandle = 0x8004406C;
inline constexpr HResult kAviErrFileWrite = 0x8004406E;
inline constexpr HResult kAviErrFileOpen = 0x8004406F;
inline constexpr HResult kAviErrNoCompressor = 0x80044071;
// write_frames stopped because its frame source failed; the source knows why.
inline constexpr HResult kAviErrFrameSource = 0x80044072;
// A system error carried the Windows way (facility 7): path not found, access denied, disk full.
inline constexpr HResult kHrPathNotFound = 0x80070003;
inline constexpr HResult kHrAccessDenied = 0x80070005;
inline constexpr HResult kHrDiskFull = 0x80070070;

using AviHandle = uint64_t;

inline constexpr uint32_t kAviKeyFrame = 0x10;

// Fills the sample of the frame at `position` into `sample` and
// answers false when it cannot. Called from as many threads at once as write_frames was given
// workers; each worker always gets the same buffer, which nothing else writes, so a source may
// leave a picture that it already put there.
using FrameSource =
    std::function<bool(unsigned worker, int32_t position, std::span<uint8_t> sample)>;

class VideoForWindows {
 public:
  virtual ~VideoForWindows() = default;

  // Whether the machine has the compressor of this FOURCC ("MSVC", "X264").
  virtual bool is_codec_installed(std::string_view fourcc) const = 0;
  // Nothing when it cannot be opened.
  virtual std::unique_ptr<Compressor> open_compressor(std::string_view fourcc) = 0;

  virtual void file_init() = 0;
  virtual void file_exit() = 0;
  // Writes the AVI file into `fd`, an empty regular file opened for writing by the caller, who
  // keeps it open until the file handle is released and closes it afterwards.
  virtual HResult open_file(int fd, AviHandle& file) = 0;
  virtual HResult create_stream(AviHandle file, const AviStreamInfo& info, AviHandle& stream) = 0;
  virtual HResult make_compressed_stream(AviHandle stream, const AviCompressOptions& options,
                                         AviHandle& compressed) = 0;
  virtual HResult set_format(AviHandle stream, int32_t position,
                             const BitmapInfoHeader& format) = 0;
  virtual HResult write(AviHandle stream, int32_t position, std::span<const uint8_t> sample,
                        uint32_t flags) = 0;
  // Writes frames 0 to count - 1 of an empty stream, each as a key-frame sample of
  // `sample_size` bytes that `source` fills. A compressor that starts afresh at regular frames may compress the runs between them
  // on up to `workers` threads at once; the file is the same as from write() frame by frame.
  // Answers the first failure, kAviErrFrameSource when it was the source's.
  virtual HResult write_frames(AviHandle stream, int32_t count, size_t sample_size,
                               unsigned workers, const FrameSource& source);
  virtual void release_stream(AviHandle stream) = 0;
  virtual void release_file(AviHandle file) = 0;
};

}  // namespace girandel::platform
