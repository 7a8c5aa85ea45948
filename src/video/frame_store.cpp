/*
 * Keeps each added frame either in memory or in a spill file opened at the first frame that
 * exceeds the budget, and notes in an entry where it went, so that read can fetch frames in any
 * order. The two free functions do the timing arithmetic that maps captured frames to file frames.
 * Nothing here locks: add may move the entries, so it must not run at the same time as read.
 */
#include "video/frame_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>

namespace girandel::video {

namespace {

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // For a path such as "/a.avi" the part before the slash is empty, so the root is named outright.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

Error spill_error(const char* what, int error_number) {
  return make_error(std::string("Could not keep the captured frames: ") + what + ": " +
                    platform::system_error_text(error_number));
}

}  // namespace

FrameStore::FrameStore(std::string target_path, size_t memory_budget)
    : target_path_(std::move(target_path)), memory_budget_(memory_budget) {}

Status FrameStore::open_spill_file() {
  const std::string folder = folder_of(target_path_);
  // Nameless: nothing is left behind whatever happens to the program.
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // A file system without nameless files: a fresh name, removed at once.
    std::string name = folder + "/.girandel-frames-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    // The open descriptor keeps the data reachable without a name until it is closed.
    if (fd >= 0) ::unlink(name.c_str());
  }
  if (fd < 0) return spill_error("temporary file", errno);
  file_ = platform::UniqueFd(fd);
  return ok_status();
}

Status FrameStore::add(std::span<const uint8_t> frame) {
  Entry entry;
  entry.size = frame.size();
  // Decided frame by frame: with a budget of 100 and 90 bytes held, a frame of 20 goes to the
  // file, yet a later one of 10 still fits in memory.
  if (memory_bytes_ + frame.size() <= memory_budget_) {
    entry.memory_index = memory_.size();
    memory_.emplace_back(frame.begin(), frame.end());
    memory_bytes_ += frame.size();
    memory_high_water_ = std::max(memory_high_water_, memory_bytes_);
    entries_.push_back(entry);
    return ok_status();
  }
  if (!file_) {
    if (auto opened = open_spill_file(); !opened) return opened;
  }
  entry.in_memory = false;
  entry.offset = file_size_;
  size_t done = 0;
  while (done < frame.size()) {
    // A write may take only part of the frame, so the loop goes on from what is done. The explicit
    // offset leaves no shared file position for reads to disturb.
    const ssize_t n = ::pwrite(file_.get(), frame.data() + done, frame.size() - done,
                               static_cast<off_t>(file_size_ + done));
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes sets no errno, so it is reported as a full disk.
    if (n <= 0) return spill_error("write", n < 0 ? errno : ENOSPC);
    done += static_cast<size_t>(n);
  }
  // Moved only after the whole frame is written: after a failure the next spilled frame starts at
  // the same offset and overwrites the partial bytes.
  file_size_ += frame.size();
  entries_.push_back(entry);
  return ok_status();
}

Status FrameStore::read(size_t index, std::vector<uint8_t>& out) const {
  if (index >= entries_.size()) return make_error("Could not read a captured frame.");
  const Entry& entry = entries_[index];
  if (entry.in_memory) {
    out = memory_[entry.memory_index];
    return ok_status();
  }
  out.resize(entry.size);
  size_t done = 0;
  while (done < entry.size) {
    const ssize_t n = ::pread(file_.get(), out.data() + done, entry.size - done,
                              static_cast<off_t>(entry.offset + done));
    if (n < 0 && errno == EINTR) continue;
    // Zero means that the file ended before the frame did, which sets no errno either.
    if (n <= 0) return spill_error("read", n < 0 ? errno : EIO);
    done += static_cast<size_t>(n);
  }
  return ok_status();
}

size_t captured_frame_for(size_t index, size_t captured, size_t target_count) {
  if (captured <= 1) return 0;
  // round(index × (captured − 1) / (target_count − 1)) in whole numbers, halves rounded up.
  const uint64_t span = std::max<uint64_t>(1, target_count > 0 ? target_count - 1 : 0);
  // Adding span before dividing by twice span rounds to nearest: for index 1 of 5 with 3 captured,
  // (2 x 1 x 2 + 4) / 8 = 1, the exact value being 0.5.
  const uint64_t picked = (2 * uint64_t{index} * (captured - 1) + span) / (2 * span);
  return static_cast<size_t>(std::min<uint64_t>(captured - 1, picked));
}

uint64_t frames_for_duration(uint64_t duration_ms, uint32_t fps) {
  // Rounded to the nearest frame, halves up; a length beyond any recording is held at ten years.
  const uint64_t ms = std::min<uint64_t>(duration_ms, uint64_t{315'360'000'000});
  // At 30 fps, 50 ms is 1.5 frames and gives 2, while 16 ms rounds to 0 and is raised to 1.
  return std::max<uint64_t>(1, (ms * fps + 500) / 1000);
}

}  // namespace girandel::video
