/*
 * Patches the frame timing of a finished AVI file in place. finalize_avi_timing measures the open
 * file and computes the timing; patch_avi_timing then walks the chunk tree to find the two
 * headers, groups their fields into few writes, reads the old bytes and writes the new ones,
 * putting the old ones back if a write fails. Reading and writing go through small interfaces over
 * pread and pwrite, which take explicit offsets and leave the descriptor's position alone. All
 * reading must end before the first write, because the reader keeps a block in memory.
 */
#include "video/avi_timing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace girandel::video {

// GCC's 128-bit integer, for products of two 64-bit numbers.
__extension__ using U128 = unsigned __int128;

namespace {

constexpr std::string_view kUpdateFailed = "Could not update AVI timing metadata.";

// AVI numbers are little-endian; building them byte by byte works on any host and at any
// alignment.
uint32_t le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void put_le32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// One frame over 10,000,000 ms shows both ends: 10^10 microseconds is capped at UINT32_MAX, and a
// rate that rounds to 0 becomes 1.
uint32_t clamp_timing(U128 value) {
  if (value > UINT32_MAX) return UINT32_MAX;
  return value == 0 ? 1 : static_cast<uint32_t>(value);
}

bool pread_all(int fd, uint64_t offset, uint8_t* out, size_t size) {
  while (size > 0) {
    const ssize_t n = ::pread(fd, out, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 is the end of the file before size bytes arrived, which counts as failure; a
    // short read just goes round again.
    if (n <= 0) return false;
    out += n;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Reads through one block of the file at a time: the walk asks for 8 bytes per chunk, mostly
// one chunk after the next, and a system call for each would cost more than the walk itself.
class BlockReader : public PositionedReader {
 public:
  BlockReader(int fd, uint64_t length) : fd_(fd), length_(length) {}
  bool read_at(uint64_t offset, void* out, size_t size) override {
    // Subtracting from length_ instead of adding to offset keeps the check free of overflow.
    if (offset > length_ || size > length_ - offset) return false;
    auto* dst = static_cast<uint8_t*>(out);
    while (size > 0) {
      // An empty block fails this test for every offset, so the first read loads one. Blocks start
      // at multiples of 1 MiB: 8 bytes at offset 1,048,572 take 4 from the first block and 4 from
      // the second.
      if (offset < block_start_ || offset >= block_start_ + block_.size()) {
        block_start_ = offset - offset % kBlockSize;
        block_.resize(static_cast<size_t>(std::min<uint64_t>(kBlockSize, length_ - block_start_)));
        if (!pread_all(fd_, block_start_, block_.data(), block_.size())) {
          // The buffer may be partly overwritten; emptying it keeps later reads from using it.
          block_.clear();
          return false;
        }
      }
      const size_t at = static_cast<size_t>(offset - block_start_);
      const size_t n = std::min(size, block_.size() - at);
      std::memcpy(dst, block_.data() + at, n);
      dst += n;
      offset += n;
      size -= n;
    }
    return true;
  }

 private:
  static constexpr uint64_t kBlockSize = 1 << 20;
  int fd_;
  uint64_t length_;
  uint64_t block_start_ = 0;
  std::vector<uint8_t> block_;
};

class FdWriter : public PositionedWriter {
 public:
  explicit FdWriter(int fd) : fd_(fd) {}
  Result<size_t> write_some(uint64_t offset, const uint8_t* data, size_t size) override {
    for (;;) {
      const ssize_t n = ::pwrite(fd_, data, size, static_cast<off_t>(offset));
      if (n >= 0) return static_cast<size_t>(n);
      if (errno != EINTR) return make_error(platform::system_error_text(errno));
    }
  }

 private:
  int fd_;
};

Status write_all(PositionedWriter& writer, uint64_t offset, const uint8_t* data, size_t size) {
  while (size > 0) {
    auto written = writer.write_some(offset, data, size);
    if (!written) return Error{written.error()};
    // Without this a writer that makes no progress would loop forever.
    if (*written == 0) return make_error("failed to write whole buffer");
    const size_t n = std::min(*written, size);
    data += n;
    offset += n;
    size -= n;
  }
  return ok_status();
}

// New bytes for one range of the file, with the bytes they replace.
struct Patch {
  uint64_t offset = 0;
  std::vector<uint8_t> old_bytes;
  std::vector<uint8_t> new_bytes;
};

// Fields this close together go in one write, the bytes between them rewritten as they are: a
// single small write either happens or fails whole, where a second one could fail alone.
constexpr uint64_t kOneWriteSpan = 4096;

}  // namespace

AviTiming avi_timing_for(uint32_t frames, uint64_t duration_ms) {
  // 300 frames in 10,000 ms give 33,333 microseconds per frame and a rate of 30,000, which over
  // the scale of 1000 is 30 per second. frames is a divisor and must not be 0.
  const uint64_t d = duration_ms == 0 ? 1 : duration_ms;
  const U128 micro =
      (static_cast<U128>(d) * 1000 + frames / 2) / frames;
  // 64-bit: frames x 1e6 stays below 2^52, and d / 2 adds at most 2^63.
  const uint64_t rate = (static_cast<uint64_t>(frames) * 1'000'000 + d / 2) / d;
  return AviTiming{clamp_timing(micro), clamp_timing(rate)};
}

AviHeaderOffsets find_avi_timing_headers(PositionedReader& reader, uint64_t file_length) {
  AviHeaderOffsets found;
  uint8_t riff[8];
  if (file_length < 12 || !reader.read_at(0, riff, 8)) return found;
  // Ranges still to be walked, used as a stack. A LIST adds its contents, past its 4-byte type,
  // and the current range is finished before the last one added is taken up.
  std::vector<std::pair<uint64_t, uint64_t>> ranges{
      {12, std::min<uint64_t>(uint64_t{le32(riff + 4)} + 8, file_length)}};

  uint64_t walked = 0;
  while (!ranges.empty()) {
    auto [pos, range_end] = ranges.back();
    ranges.pop_back();
    range_end = std::min(range_end, file_length);
    while (pos + 8 <= range_end) {
      if (++walked > kMaxChunksWalked) return found;
      uint8_t header[8];
      if (!reader.read_at(pos, header, 8)) return found;
      const uint64_t data_start = pos + 8;
      const uint32_t size = le32(header + 4);
      const uint64_t end = data_start + size;
      // A chunk that claims to reach past its range ends the walk of that range; the others are
      // still tried.
      if (end > range_end) break;
      // The first match wins. At least 56 bytes are required, which covers the fields patched
      // later, the last of them ending at byte 28 of the stream header.
      if (std::memcmp(header, "avih", 4) == 0 && size > 55 && found.main_header < 0) {
        found.main_header = static_cast<int64_t>(data_start);
      } else if (std::memcmp(header, "strh", 4) == 0 && size > 55 &&
                 found.video_stream_header < 0) {
        uint8_t type[4];
        if (reader.read_at(data_start, type, 4) && std::memcmp(type, "vids", 4) == 0)
          found.video_stream_header = static_cast<int64_t>(data_start);
      } else if (std::memcmp(header, "LIST", 4) == 0 && size > 3) {
        ranges.emplace_back(data_start + 4, end);
      }
      if (found.main_header >= 0 && found.video_stream_header >= 0) return found;
      // Chunks start at even offsets: one whose data ends at 25 is followed by one at 26.
      const uint64_t next = end + (end & 1);
      if (next <= pos) break;
      pos = next;
    }
  }
  return found;
}

Status patch_avi_timing(PositionedReader& reader, PositionedWriter& writer, uint64_t length,
                        const AviTiming& timing) {
  uint8_t head[12];
  if (length < 12 || !reader.read_at(0, head, 12) || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "AVI ", 4) != 0)
    return make_error(std::string(kUpdateFailed));

  const AviHeaderOffsets found = find_avi_timing_headers(reader, length);
  // (offset, value) of each field written, in file order.
  std::vector<std::pair<uint64_t, uint32_t>> fields;
  auto fits = [&](int64_t at) { return at >= 0 && static_cast<uint64_t>(at) + 4 <= length; };
  if (fits(found.main_header))
    fields.emplace_back(static_cast<uint64_t>(found.main_header), timing.micro_per_frame);
  if (found.video_stream_header >= 0) {
    const int64_t scale_at = found.video_stream_header + 20;
    if (fits(scale_at)) fields.emplace_back(static_cast<uint64_t>(scale_at), 1000);
    if (fits(scale_at + 4))
      fields.emplace_back(static_cast<uint64_t>(scale_at + 4), timing.rate_per_1000s);
  }
  // One header is enough to go on; it is an error only when neither gave a field. The sort lets
  // the grouping below look at the last patch alone.
  if (fields.empty()) return make_error(std::string(kUpdateFailed));
  std::sort(fields.begin(), fields.end());

  std::vector<Patch> patches;
  for (const auto& [at, value] : fields) {
    if (patches.empty() ||
        at > patches.back().offset + patches.back().new_bytes.size() + kOneWriteSpan)
      patches.push_back(Patch{at, {}, {}});
    // Fields at 32, 128 and 132 become one patch at 32 of 136 - 32 = 104 bytes.
    patches.back().new_bytes.resize(static_cast<size_t>(at + 4 - patches.back().offset));
  }
  for (Patch& patch : patches) {
    patch.old_bytes.resize(patch.new_bytes.size());
    if (!reader.read_at(patch.offset, patch.old_bytes.data(), patch.old_bytes.size()))
      return make_error(std::string(kUpdateFailed));
    // Starting from the old bytes keeps everything between the fields unchanged.
    patch.new_bytes = patch.old_bytes;
  }
  for (const auto& field : fields) {
    const auto at = field.first;
    // Searching from the back finds the last patch that starts at or before the field, which is
    // the one made to hold it.
    Patch& patch = *std::find_if(patches.rbegin(), patches.rend(),
                                 [at](const Patch& p) { return p.offset <= at; });
    put_le32(patch.new_bytes.data() + (at - patch.offset), field.second);
  }

  for (size_t i = 0; i < patches.size(); ++i) {
    const Patch& p = patches[i];
    auto written = write_all(writer, p.offset, p.new_bytes.data(), p.new_bytes.size());
    if (written) continue;
    // Back to the old header: this patch may be half written, the ones before it are whole.
    for (size_t j = i + 1; j-- > 0;)
      (void)write_all(writer, patches[j].offset, patches[j].old_bytes.data(),
                      patches[j].old_bytes.size());
    // The result of putting bytes back is ignored; the caller gets the error of the write that
    // failed first.
    return make_error("Could not persist AVI timing metadata: " + written.error());
  }
  return ok_status();
}

Status finalize_avi_timing(int fd, uint32_t frames, uint64_t duration_ms) {
  // Also keeps the division in avi_timing_for from seeing 0.
  if (frames == 0) return ok_status();
  struct stat info {};
  if (::fstat(fd, &info) != 0)
    return make_error("Could not reopen AVI file to finalize timing: " +
                      platform::system_error_text(errno));
  if (!S_ISREG(info.st_mode)) return make_error(std::string(kUpdateFailed));
  const uint64_t length = static_cast<uint64_t>(info.st_size);
  BlockReader reader(fd, length);
  FdWriter writer(fd);
  return patch_avi_timing(reader, writer, length, avi_timing_for(frames, duration_ms));
}

}  // namespace girandel::video
