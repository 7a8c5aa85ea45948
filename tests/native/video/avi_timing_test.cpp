/*
 * Checks the in-place AVI timing patch against expected values and against a second reading that
 * works on the whole file in memory. Small builders assemble RIFF trees byte by byte, and each
 * tree is written to a temporary file, patched through a descriptor and compared with what
 * reference_fix_up returns for the same bytes. A file recorded through the FFmpeg encoder goes
 * through the same comparison. The failure tests skip the disk and give patch_avi_timing a memory
 * file that breaks after a chosen number of bytes, which shows that an interrupted patch is rolled
 * back.
 */
#include "video/avi_timing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/ffmpeg/ffmpeg_video.h"
#include "video/avi_sessions.h"
#include "video/avi_timing_reference.h"
#include "video/test_images.h"

namespace girandel::video {
namespace {

using testing::read_all;
using testing::reference_fix_up;
using testing::TempDir;
using testing::write_all;

// Little builders for RIFF trees.
std::string le32(uint32_t v) {
  // Lowest byte first, whatever the byte order of the host: 1000 is 0x3E8 and becomes E8 03 00 00.
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}
std::string chunk(const std::string& id, const std::string& data) {
  // The size field holds the unpadded length, and the pad byte comes after it. Three data bytes
  // give size 3 but occupy 12 bytes with the header, so a walk has to round up to reach the next
  // chunk.
  std::string out = id + le32(static_cast<uint32_t>(data.size())) + data;
  if (data.size() % 2 != 0) out += '\0';
  return out;
}
// The four-byte list type is part of the data, so even an empty body gives a size of 4.
std::string list(const std::string& type, const std::string& body) { return chunk("LIST", type + body); }
// The size counts the form type and the body but not the first eight bytes. That is why the
// reference adds 8 to it to find the end of the file.
std::string riff(const std::string& body) { return "RIFF" + le32(static_cast<uint32_t>(body.size() + 4)) + "AVI " + body; }
std::string filled(size_t n, char c) { return std::string(n, c); }
// 56 bytes is the shortest header the walk accepts, and the filler differs from the timing values,
// so a patch is visible.
std::string avih() { return chunk("avih", filled(56, 'a')); }
// The type and 52 filler bytes make 56. The two patched fields, at offsets 20 and 24, fall within
// the filler.
std::string strh(const std::string& type) { return chunk("strh", type + filled(52, 's')); }
std::string movi(int frames) {
  std::string body;
  // Sizes grow from 3 by one per frame, so padded and unpadded chunks alternate.
  for (int i = 0; i < frames; ++i) body += chunk("00dc", filled(static_cast<size_t>(3 + i), 'f'));
  return list("movi", body);
}
// The main header's data starts at byte 32 and the stream header's at byte 108, so the patched
// fields lie at 32 to 35 and 128 to 135.
std::string standard_file() {
  return riff(list("hdrl", avih() + list("strl", strh("vids") + chunk("strf", filled(40, 'b')))) +
              chunk("JUNK", filled(7, 'j')) + movi(5) + chunk("idx1", filled(16, 'i')));
}

// The fix-up of the file at `path`, through a descriptor as the session hands it over.
Status fix_up_file(const std::string& path, uint32_t frames, uint64_t duration_ms) {
  // Opened for both reading and writing, since one descriptor serves to find the headers and to
  // patch them.
  platform::UniqueFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
  if (!fd) return make_error("cannot open " + path);
  return finalize_avi_timing(fd.get(), frames, duration_ms);
}

uint32_t at32(const std::string& s, size_t at) {
  uint32_t v = 0;
  // The cast to an unsigned byte matters: a negative char would otherwise be sign-extended and
  // overwrite the higher bytes already gathered.
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(s[at + i]);
  return v;
}

// Microseconds per frame are ms * 1000 / frames, and the rate is frames * 1,000,000 / ms. For 29
// frames in 1,000 ms that is 34,482.76, rounded to 34,483, and 29,000.
TEST(AviTiming, ValuesRoundHalfUpAndAreClampedToOneAndThirtyTwoBits) {
  struct Case {
    uint32_t frames;
    uint64_t ms;
    AviTiming expected;
  };
  // A duration of zero gives the same values as 1 ms. The largest duration would overflow 64 bits
  // if simply multiplied by 1000, yet must still end at the upper limit.
  for (const Case& c : {Case{300, 10'000, {33'333, 30'000}}, Case{29, 1'000, {34'483, 29'000}},
                        Case{1, 0, {1'000, 1'000'000}}, Case{1, 10'000'000'000'000ULL, {UINT32_MAX, 1}},
                        Case{3, 1, {333, 3'000'000}}, Case{2, 3, {1'500, 666'667}},
                        Case{UINT32_MAX, 1, {1, UINT32_MAX}},
                        Case{1, UINT64_MAX, {UINT32_MAX, 1}}}) {
    EXPECT_EQ(avi_timing_for(c.frames, c.ms), c.expected) << c.frames << " frames, " << c.ms << " ms";
  }
}

// One input file and which of its headers should be patched. Both flags false means that the
// fix-up must refuse the file.
struct FileCase {
  const char* name;
  std::string bytes;
  bool patched_main, patched_stream;
};

class AviTimingFiles : public ::testing::TestWithParam<FileCase> {};

// Every file is fixed up in place and compared with the whole-buffer reading of the rules.
TEST_P(AviTimingFiles, PatchesInPlaceExactlyAsTheWholeBufferReading) {
  const FileCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.path("t.avi");
  write_all(path, c.bytes);
  // 300 frames in 10,000 ms give 33,333 microseconds per frame and a rate of 30,000, the numbers
  // looked for below.
  const auto expected = reference_fix_up(c.bytes, 300, 10'000);
  const Status status = fix_up_file(path, 300, 10'000);
  const std::string after = read_all(path);
  if (!expected) {
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error(), "Could not update AVI timing metadata.");
    EXPECT_EQ(after, c.bytes) << "a refused file is left unchanged";
    EXPECT_FALSE(c.patched_main || c.patched_stream);
    return;
  }
  ASSERT_TRUE(status) << status.error();
  EXPECT_EQ(after, *expected);
  EXPECT_EQ(after.size(), c.bytes.size());
  // Guards against an empty success, where neither side changed anything and the comparison above
  // would still hold.
  size_t changed = 0;
  for (size_t i = 0; i < after.size(); ++i) changed += after[i] != c.bytes[i];
  EXPECT_GT(changed, 0u);
  // The values where they belong, when the case says they are patched.
  if (c.patched_main) {
    // Searching for the id together with size 56 passes over a main header that is too short.
    // Adding 8 skips the id and the size to reach the first field.
    const size_t at = after.find("avih" + le32(56)) + 8;
    EXPECT_EQ(at32(after, at), 33'333u);
  }
  // The scale of 1000 and the rate are neighbours, so finding them as one eight-byte run shows
  // that a stream header was patched; files without one must not contain it.
  EXPECT_EQ(c.patched_stream, after.find(le32(1000) + le32(30'000)) != std::string::npos);
}

// Changes only the size field at offset 4. A size of 8 puts the end at byte 16, too early for even
// one chunk header after byte 12.
std::string with_riff_size(std::string file, uint32_t size) {
  file.replace(4, 4, le32(size));
  return file;
}

// Each case bends one rule of the walk. In chunkClaimsTooMuch, for example, the second JUNK chunk
// claims 1000 bytes, which ends the walk of that level, so the valid headers behind it are not
// reached.
INSTANTIATE_TEST_SUITE_P(
    WalkRules, AviTimingFiles,
    ::testing::Values(
        FileCase{"standard", standard_file(), true, true},
        FileCase{"videoAfterAudio",
                 riff(list("hdrl", avih() + list("strl", strh("auds")) + list("strl", strh("vids")))),
                 true, true},
        FileCase{"onlyAudioStream", riff(list("hdrl", avih() + list("strl", strh("auds")))), true, false},
        FileCase{"noHeaders", riff(movi(3)), false, false},
        FileCase{"elevenBytes", std::string("RIFF\x04\0\0\0AVI", 11), false, false},
        FileCase{"notRiff", "RIFX" + standard_file().substr(4), false, false},
        FileCase{"notAvi", standard_file().replace(8, 4, "WAVE"), false, false},
        FileCase{"riffSizeBeyondFile", with_riff_size(standard_file(), 0x7FFFFFF0), true, true},
        // The RIFF size ends the walk before the headers.
        FileCase{"riffSizeShort", with_riff_size(standard_file(), 8), false, false},
        FileCase{"chunkClaimsTooMuch",
                 riff(chunk("JUNK", "x") + "JUNK" + le32(1000) + avih() + list("hdrl", avih())),
                 false, false},
        // The header list claims more than is left: nothing is found.
        FileCase{"truncatedFile", standard_file().substr(0, 100), false, false},
        FileCase{"shortHeadersIgnored",
                 riff(chunk("avih", filled(55, 'a')) +
                      list("strl", chunk("strh", "vids" + filled(51, 's'))) + avih() +
                      list("strl", strh("vids"))),
                 true, true},
        FileCase{"tinyListNotEntered", riff(chunk("LIST", "hdr") + avih()), true, false},
        FileCase{"oddChunksArePadded",
                 riff(chunk("JUNK", filled(3, 'j')) + chunk("ISFT", "abc") + avih() +
                      list("strl", strh("vids"))),
                 true, true},
        // The list found last is walked first: its stream header is the one patched.
        FileCase{"lastListFirst",
                 riff(avih() + list("strl", strh("vids")) + list("strl", strh("vids"))), true, true},
        FileCase{"secondMainHeaderLeftAlone", riff(avih() + avih() + list("strl", strh("vids"))),
                 true, true}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return info.param.name; });

// Lists are stacked while their level is read and taken off from the top, so the second strl is
// opened first and the search ends before the first one is.
TEST(AviTiming, TheLastListIsWalkedFirstAndOnlyItsStreamHeaderChanges) {
  const std::string file =
      riff(avih() + list("strl", strh("vids")) + list("strl", strh("vids")));
  TempDir dir;
  write_all(dir.path("t.avi"), file);
  ASSERT_TRUE(fix_up_file(dir.path("t.avi"), 300, 10'000));
  const std::string after = read_all(dir.path("t.avi"));
  const size_t first = after.find("strh") + 8, second = after.rfind("strh") + 8;
  EXPECT_EQ(after.substr(first, 56), file.substr(first, 56));
  EXPECT_EQ(at32(after, second + 20), 1000u);
  EXPECT_EQ(at32(after, second + 24), 30'000u);
}

// Zero frames succeed before the content is looked at, which is why text that is no AVI passes.
// The closed descriptor is tried with three frames so that it is really used.
TEST(AviTiming, NoFramesLeavesTheFileAloneAndAClosedDescriptorAnswersTheSystemText) {
  TempDir dir;
  const std::string path = dir.path("t.avi");
  write_all(path, "not even an avi");
  EXPECT_TRUE(fix_up_file(path, 0, 1000));
  EXPECT_EQ(read_all(path), "not even an avi");
  const Status closed = finalize_avi_timing(-1, 3, 1000);
  ASSERT_FALSE(closed);
  EXPECT_EQ(closed.error(),
            "Could not reopen AVI file to finalize timing: Bad file descriptor (os error 9)");
}

TEST(AviTiming, ARealFileFromTheEncoderIsPatchedLikeTheWholeBufferReading) {
  TempDir dir;
  const std::string path = dir.path("real.avi");
  platform::ffmpeg::FfmpegVideoForWindows vfw;
  AviEncodingState avi;
  AviEncoderConfigState config;
  app::GrantedSavePaths granted;
  granted.grant(path);
  auto id = start_avi_session_worker(vfw, avi, config, granted, {path, 64, 48, 30, "msvc", "main"});
  ASSERT_TRUE(id) << id.error();
  for (int i = 0; i < 7; ++i)
    ASSERT_TRUE(append_avi_frame_worker(vfw, avi, {*id, "main"}, testing::jpeg_frame(64, 48, i)));
  ASSERT_TRUE(finish_avi_session_worker(vfw, avi, {*id, "main"}, std::nullopt));
  // Read after the session is finished, so the reference starts from the same bytes that the
  // fix-up will find on disk.
  const std::string before = read_all(path);
  const auto expected = reference_fix_up(before, 7, 1234);
  ASSERT_TRUE(expected);
  ASSERT_TRUE(fix_up_file(path, 7, 1234));
  EXPECT_EQ(read_all(path), *expected);
  // 7 frames in 1,234 ms must differ from what the file already holds, or the comparison above
  // would prove nothing.
  EXPECT_NE(*expected, before);
}

// A file in memory whose writes stop after `budget` bytes: the write that reaches the limit is cut
// short there, the next one fails with a disk's error, and the ones after that work again.
class FailingFile : public PositionedReader, public PositionedWriter {
 public:
  FailingFile(std::string bytes, size_t budget) : bytes_(std::move(bytes)), budget_(budget) {}
  bool read_at(uint64_t offset, void* out, size_t size) override {
    // The offset is checked first, because the subtraction would wrap around for an offset past
    // the end.
    if (offset > bytes_.size() || size > bytes_.size() - offset) return false;
    std::memcpy(out, bytes_.data() + offset, size);
    return true;
  }
  Result<size_t> write_some(uint64_t offset, const uint8_t* data, size_t size) override {
    ++writes_;
    // Fails exactly once. With failed_ set, later writes go through in full, which lets the caller
    // put the old bytes back.
    if (!failed_ && budget_ == 0) {
      failed_ = true;
      return make_error("Input/output error (os error 5)");
    }
    // With a budget of 3, a 12-byte write stores 3 bytes and reports 3. The caller has to continue
    // with the other 9 and meets the error there.
    const size_t n = failed_ ? size : std::min(size, budget_);
    if (!failed_) budget_ -= n;
    written_ += n;
    bytes_.replace(static_cast<size_t>(offset), n, reinterpret_cast<const char*>(data), n);
    return n;
  }
  const std::string& bytes() const { return bytes_; }
  int writes() const { return writes_; }
  size_t written() const { return written_; }

 private:
  std::string bytes_;
  size_t budget_;
  bool failed_ = false;
  int writes_ = 0;
  size_t written_ = 0;
};

// The old bytes must be back after a failure at any point, including between two separate writes.
TEST(AviTiming, AWriteThatFailsAtAnyByteLeavesTheOldHeader) {
  const AviTiming timing = avi_timing_for(300, 10'000);
  struct Layout {
    const char* name;
    std::string file;
    int writes;  // of a fix-up that succeeds
  };
  const Layout layouts[] = {
      // As every encoder writes it: the two headers a few dozen bytes apart, patched in one write.
      {"standard", standard_file(), 1},
      // Headers far apart take two writes; the second failing must undo the first.
      {"headersFarApart",
       riff(list("hdrl", avih() + chunk("JUNK", filled(10'000, 'j')) + list("strl", strh("vids")))),
       2},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    const auto expected = reference_fix_up(layout.file, 300, 10'000);
    ASSERT_TRUE(expected);
    // A budget that cannot run out; this run also measures how many bytes a complete fix-up
    // writes.
    FailingFile whole(layout.file, SIZE_MAX);
    ASSERT_TRUE(patch_avi_timing(whole, whole, layout.file.size(), timing));
    EXPECT_EQ(whole.bytes(), *expected);
    EXPECT_EQ(whole.writes(), layout.writes);
    // Every budget short of the bytes a fix-up writes: the failure strikes each byte in turn.
    for (size_t budget = 0; budget < whole.written(); ++budget) {
      // A fresh copy for each budget, as the previous run has used up its single failure. Budget 0
      // fails on the very first write.
      FailingFile file(layout.file, budget);
      const Status status = patch_avi_timing(file, file, layout.file.size(), timing);
      ASSERT_FALSE(status) << "budget " << budget;
      EXPECT_EQ(status.error(),
                "Could not persist AVI timing metadata: Input/output error (os error 5)");
      EXPECT_EQ(file.bytes(), layout.file) << "budget " << budget;
    }
    // The boundary just past the loop: the budget reaches zero with the last byte, and no further
    // write comes to fail.
    FailingFile enough(layout.file, whole.written());
    ASSERT_TRUE(patch_avi_timing(enough, enough, layout.file.size(), timing));
    EXPECT_EQ(enough.bytes(), *expected);
  }
}

}  // namespace
}  // namespace girandel::video
