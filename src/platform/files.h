#pragma once

// File access on POSIX systems. Failures carry the system error text: the system's message
// followed by " (os error N)", or a plain message such as "stream did not contain valid UTF-8".

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "common/result.h"

namespace girandel::platform {

std::string system_error_text(int error_number);

// Every operation taking a path refuses one holding a NUL byte with this text: the system
// would silently take the path as ending there and reach another file.
inline constexpr std::string_view kNulInPathError = "file name contained an unexpected NUL byte";

// Without this, a write past the process's file-size limit ends the program (SIGXFSZ); with it
// the write fails with "File too large". Called once at start.
void ignore_file_size_limit_signal();

// Writes to a new file in the same folder, flushes it to disk and renames it over `path`, so
// a write that fails part-way leaves the old file whole and no temporary file behind. Only a
// new name or a regular file is written (a link is followed to the regular file it names); a
// folder, FIFO, device, socket or dangling link is refused, and so is a file without write
// permission. An existing file's permissions are kept; a new file gets the usual 0666 less the
// umask. Relative paths mean the working folder.
Status write_file_replacing(const std::string& path, std::span<const uint8_t> bytes);
Status write_file_replacing(const std::string& path, std::string_view text);

// An open file descriptor, closed with the object.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) reset(std::exchange(other.fd_, -1));
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void reset(int fd = -1);

 private:
  int fd_ = -1;
};

// Opens `path` to be written in place from its start, for a file written piece by piece and
// read back (a video and its fix-up), for reading and writing: a new name is created (0666 less the umask), an existing regular file truncated. The
// same files as write_file_replacing may be written, except that a symbolic link is refused
// whether or not it leads anywhere: the file is later patched or deleted through what was
// opened, and a link would make that another file. A folder, FIFO, device or socket is refused
// with a text that names it, and the open never blocks.
Result<UniqueFd> open_file_for_writing_in_place(const std::string& path);
// Deletes `path` only while it still names the file open as `fd` (same device and inode), so
// a name replaced meanwhile is left alone. Failures are ignored.
void remove_if_still_open_as(const std::string& path, int fd);

inline constexpr size_t kNoSizeLimit = static_cast<size_t>(-1);

// Opened without blocking, so a FIFO or a device never holds the caller; only a regular file
// of at most `max_bytes` is read.
Result<std::string> read_file_bytes(const std::string& path, size_t max_bytes = kNoSizeLimit);
// The whole file, which must be valid UTF-8; a byte-order mark stays in the text.
Result<std::string> read_text_file(const std::string& path, size_t max_bytes = kNoSizeLimit);

bool is_regular_file(const std::string& path);
// realpath(3): absolute, links resolved.
Result<std::string> canonical_path(const std::string& path);
Status create_directories(const std::string& path);

bool is_valid_utf8(std::string_view text);
// Invalid sequences become U+FFFD, for paths answered to the page.
std::string to_valid_utf8(std::string_view bytes);

}  // namespace girandel::platform
