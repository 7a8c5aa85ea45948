/*
 * Replaces video encoding with bookkeeping, so a test can check which calls were made, in what
 * order and with what data. A compressor works on a script kept by FakeVideoForWindows under its
 * four-character code, so its state and counts outlast it and carry over to the next one opened
 * with that code. AVI calls go to one ordered list and hand out numbered handles, which the
 * release entries repeat. WebM writers likewise fill records owned by their factory, readable
 * after the writer is gone.
 */
#pragma once

// Scripted fakes of the compressors, the AVI-file library and the WebM writer: each records
// the calls it gets and answers what the test set. The files are the ones the code under test
// opened; the fakes write nothing into them.


#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/video_for_windows.h"
#include "platform/webm_writer.h"

namespace girandel::platform::fake {

struct FakeCompressorScript {
  // The settings as get_state() reports them; set_state() and the dialog change them.
  std::vector<uint8_t> state;
  // Unset answers behave like a working compressor.
  std::optional<CodecAnswer> state_size_answer, get_state_answer, set_state_answer;
  CodecAnswer configure_query_answer = 0;
  CodecAnswer configure_answer = 0;
  // The first answers the call that asks for the size, the second the call that brings a buffer.
  std::optional<CodecAnswer> format_size_answer, format_answer;
  std::vector<uint8_t> output_format;
  // What the user does in the settings dialog.
  std::function<void(std::vector<uint8_t>& state)> dialog;

  // Equal counts mean that each compressor opened on this script was also released.
  int opened = 0;
  int closed = 0;
  std::vector<std::vector<uint8_t>> states_set;
  std::vector<std::optional<std::string>> dialog_owners;
};

class FakeCompressor : public Compressor {
 public:
  explicit FakeCompressor(FakeCompressorScript& script) : script_(script) { ++script_.opened; }
  ~FakeCompressor() override { ++script_.closed; }

  // An empty buffer asks for the size; otherwise as much as fits is copied and counted. With 5
  // bytes of state, an empty buffer gets 5, one of 3 gets the first 3 bytes and the answer 3, and
  // one of 8 gets 5 with its tail untouched. A scripted answer copies nothing.
  CodecAnswer get_state(std::span<uint8_t> buffer) override {
    if (buffer.empty())
      return script_.state_size_answer.value_or(static_cast<CodecAnswer>(script_.state.size()));
    if (script_.get_state_answer) return *script_.get_state_answer;
    const size_t n = std::min(buffer.size(), script_.state.size());
    std::copy_n(script_.state.begin(), n, buffer.begin());
    return static_cast<CodecAnswer>(n);
  }
  CodecAnswer set_state(std::span<const uint8_t> state) override {
    // Recorded even when a scripted answer follows, in which case the current state stays as it
    // was.
    script_.states_set.emplace_back(state.begin(), state.end());
    if (script_.set_state_answer) return *script_.set_state_answer;
    script_.state.assign(state.begin(), state.end());
    return static_cast<CodecAnswer>(state.size());
  }
  CodecAnswer configure_query() override { return script_.configure_query_answer; }
  CodecAnswer configure(const std::optional<std::string>& owner) override {
    script_.dialog_owners.push_back(owner);
    // A negative answer means the dialog did not run, so the state is unchanged, though the owner
    // is recorded.
    if (script_.configure_answer < 0) return script_.configure_answer;
    // Edits the script's state in place, so the next get_state() returns what the user chose.
    if (script_.dialog) script_.dialog(script_.state);
    return script_.configure_answer;
  }
  // Asks for size and data in two calls like get_state(), but the second answers kCodecOk, not a
  // byte count. The input header is ignored: the format is whatever the script holds.
  CodecAnswer compress_get_format(const BitmapInfoHeader&, std::span<uint8_t> output) override {
    if (output.empty())
      return script_.format_size_answer.value_or(
          static_cast<CodecAnswer>(script_.output_format.size()));
    if (script_.format_answer) return *script_.format_answer;
    std::copy_n(script_.output_format.begin(), std::min(output.size(), script_.output_format.size()),
                output.begin());
    return kCodecOk;
  }

 private:
  // Not owned: the script must outlive the compressor, whose destructor still counts in it.
  FakeCompressorScript& script_;
};

class FakeVideoForWindows : public VideoForWindows {
 public:
  // Independent of open_compressor(), which looks only at `unopenable`: a codec can be installed
  // and yet fail to open.
  bool is_codec_installed(std::string_view fourcc) const override {
    return installed.count(std::string(fourcc)) > 0;
  }
  std::unique_ptr<Compressor> open_compressor(std::string_view fourcc) override {
    calls.push_back("open_compressor " + std::string(fourcc));
    if (unopenable.count(std::string(fourcc)) > 0) return nullptr;
    // Creates an empty script for a code the test did not prepare. Map entries stay in place as
    // others are added, so open compressors keep a valid reference.
    return std::make_unique<FakeCompressor>(compressors[std::string(fourcc)]);
  }

  void file_init() override { calls.push_back("file_init"); }
  void file_exit() override { calls.push_back("file_exit"); }
  HResult open_file(int fd, AviHandle& file) override {
    calls.push_back("open_file");
    // A failure set by the test comes before the descriptor check, and neither error touches
    // `file` or uses up a handle.
    if (auto hr = failure("open_file")) return hr;
    if (fd < 0) return kAviErrBadParam;
    file = next_handle_++;
    return kAviOk;
  }
  HResult create_stream(AviHandle, const AviStreamInfo& info, AviHandle& stream) override {
    calls.push_back("create_stream");
    // Kept before the failure check, so a test can inspect what a failed call was given; a later
    // call overwrites it.
    stream_info = info;
    if (auto hr = failure("create_stream")) return hr;
    stream = next_handle_++;
    return kAviOk;
  }
  HResult make_compressed_stream(AviHandle, const AviCompressOptions& options,
                                 AviHandle& compressed) override {
    calls.push_back("make_compressed_stream");
    compress_options = options;
    if (auto hr = failure("make_compressed_stream")) return hr;
    compressed = next_handle_++;
    return kAviOk;
  }
  HResult set_format(AviHandle, int32_t position, const BitmapInfoHeader& header) override {
    // The log entry carries the position, but failures are looked up under the bare name
    // "set_format".
    calls.push_back("set_format " + std::to_string(position));
    format = header;
    return failure("set_format");
  }
  HResult write(AviHandle, int32_t position, std::span<const uint8_t> sample,
                uint32_t flags) override {
    calls.push_back("write " + std::to_string(position) + " flags " + std::to_string(flags));
    // The failure holds for each write while it is set. Refused samples appear in `calls` but not
    // in the fields below, so samples_written counts accepted ones only.
    if (auto hr = failure("write")) return hr;
    last_sample.assign(sample.begin(), sample.end());
    // An empty sample is noted as 0 to keep one entry per sample; it looks the same as a sample
    // that starts with 0.
    sample_first_bytes.push_back(sample.empty() ? 0 : sample[0]);
    ++samples_written;
    return kAviOk;
  }
  void release_stream(AviHandle stream) override {
    calls.push_back("release_stream " + std::to_string(stream));
  }
  void release_file(AviHandle file) override { calls.push_back("release_file " + std::to_string(file)); }

  std::set<std::string> installed{"MSVC", "X264"};
  std::set<std::string> unopenable;
  std::map<std::string, FakeCompressorScript> compressors;
  // A call named here answers this code.
  std::map<std::string, HResult> failures;

  // Holds calls made on this class except is_codec_installed(); what a compressor is asked shows
  // in its script.
  std::vector<std::string> calls;
  AviStreamInfo stream_info;
  AviCompressOptions compress_options;
  BitmapInfoHeader format;
  std::vector<uint8_t> last_sample;
  std::vector<uint8_t> sample_first_bytes;  // one per sample, in order
  int samples_written = 0;

 private:
  HResult failure(const std::string& call) const {
    auto it = failures.find(call);
    return it == failures.end() ? kAviOk : it->second;
  }
  // Files and streams share one sequence from 1. A file, its stream and the compressed stream
  // opened in turn get 1, 2 and 3, so "release_stream 3" in `calls` names the compressed one.
  AviHandle next_handle_ = 1;
};

struct FakeWebmRecord {
  int fd = -1;
  uint32_t width = 0, height = 0, fps = 0;
  WebmQuality quality = WebmQuality::Standard;
  int frames = 0;
  std::vector<uint8_t> last_frame;
  // With `destroyed` set and this still false, the writer was dropped without finish().
  bool finished = false;
  bool destroyed = false;
  // Empty before finish() and also when finish() got no duration; `finished` tells the two apart.
  std::optional<uint64_t> duration_ms;
};

class FakeWebmWriter : public WebmWriter {
 public:
  explicit FakeWebmWriter(FakeWebmRecord& record) : record_(record) {}
  ~FakeWebmWriter() override { record_.destroyed = true; }
  Status write_frame(std::span<const uint8_t> rgba) override {
    ++record_.frames;
    // Only the latest frame is kept, and its length is not compared with the recorded width and
    // height.
    record_.last_frame.assign(rgba.begin(), rgba.end());
    return ok_status();
  }
  Status finish(std::optional<uint64_t> duration_ms) override {
    record_.finished = true;
    record_.duration_ms = duration_ms;
    return ok_status();
  }

 private:
  FakeWebmRecord& record_;
};

class FakeWebmWriters : public WebmWriters {
 public:
  Result<std::unique_ptr<WebmWriter>> create(int fd, uint32_t width, uint32_t height,
                                             uint32_t fps, WebmQuality quality) override {
    // Both refusals come before a record is added, so `records` lists only writers that were
    // created, in order.
    if (failure) return make_error(*failure);
    if (fd < 0) return make_error("no file");
    // Allocated one by one so that a writer's reference stays valid when the vector grows.
    records.push_back(std::make_unique<FakeWebmRecord>());
    FakeWebmRecord& record = *records.back();
    record.fd = fd;
    record.width = width;
    record.height = height;
    record.fps = fps;
    record.quality = quality;
    return std::unique_ptr<WebmWriter>(std::make_unique<FakeWebmWriter>(record));
  }

  std::optional<std::string> failure;
  std::vector<std::unique_ptr<FakeWebmRecord>> records;
};

}  // namespace girandel::platform::fake
