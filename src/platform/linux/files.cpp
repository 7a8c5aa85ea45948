#include "platform/files.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>

namespace girandel::platform {

namespace {

Error errno_error(int error_number) { return make_error(system_error_text(error_number)); }

std::string parent_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string temp_name_beside(const std::string& path) {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  const auto slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(rng()));
  return dir + "." + base + "." + suffix + ".tmp";
}

Status write_all(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno_error(errno);
    }
    if (written == 0) return make_error("failed to write whole buffer");
    data += written;
    size -= static_cast<size_t>(written);
  }
  return ok_status();
}

}  // namespace

std::string system_error_text(int error_number) {
  return std::string(std::strerror(error_number)) + " (os error " + std::to_string(error_number) +
         ")";
}

void ignore_file_size_limit_signal() { ::signal(SIGXFSZ, SIG_IGN); }

namespace {

bool holds_nul(const std::string& path) { return path.find('\0') != std::string::npos; }

// What a path names when it is neither a regular file nor a folder.
std::string special_file_kind(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "a special file";
}

std::string size_text(size_t bytes) {
  if (bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MiB";
  if (bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KiB";
  return std::to_string(bytes) + " bytes";
}

Status check_kind_replaceable(mode_t mode);

// `st` describes the existing file at `path`: a regular file that may be written.
Status check_replaceable(const std::string& path, const struct stat& st) {
  if (auto kind = check_kind_replaceable(st.st_mode); !kind) return kind;
  // Renaming needs only the folder's permission; the file's own must allow writing too. Root
  // passes the access check, so a file nobody may write counts as read-only for it as well.
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return errno_error(errno);
  if ((st.st_mode & 0222) == 0) return errno_error(EACCES);
  return ok_status();
}

constexpr std::string_view kDanglingLink = "Cannot save through a symbolic link that leads nowhere";

// The file a save may replace: `path` itself, or the regular file a live link leads to; or
// the reason why nothing may be written there.
Result<std::string> save_target(const std::string& path) {
  struct stat link_stat {};
  if (::lstat(path.c_str(), &link_stat) != 0) {
    // A new name; a missing folder is the temporary file's own error.
    if (errno == ENOENT) return path;
    return errno_error(errno);
  }
  std::string target = path;
  if (char resolved[PATH_MAX]; ::realpath(path.c_str(), resolved) != nullptr) {
    target = resolved;
  } else if (S_ISLNK(link_stat.st_mode)) {
    if (errno == ENOENT) return make_error(std::string(kDanglingLink));
    return errno_error(errno);
  }
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) return errno_error(errno);
  if (auto replaceable = check_replaceable(target, st); !replaceable) return Error{replaceable.error()};
  return target;
}

// A file of this kind is one a save may go over; a link to something must be refused first.
Status check_kind_replaceable(mode_t mode) {
  if (S_ISDIR(mode)) return errno_error(EISDIR);
  if (!S_ISREG(mode))
    return make_error("Cannot save over " + special_file_kind(mode) +
                      ": only a regular file can be replaced");
  return ok_status();
}

}  // namespace

Status write_file_replacing(const std::string& path, std::span<const uint8_t> bytes) {
  if (holds_nul(path)) return make_error(std::string(kNulInPathError));
  if (path.empty()) return errno_error(ENOENT);

  auto checked = save_target(path);
  if (!checked) return Error{checked.error()};
  const std::string& target = *checked;
  struct stat old_stat {};
  const bool exists = ::stat(target.c_str(), &old_stat) == 0;

  const std::string temp = temp_name_beside(target);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno_error(errno);

  // Every failure from here on closes and removes the temporary file.
  auto fail = [&](int error_number) -> Status {
    ::close(fd);
    ::unlink(temp.c_str());
    return errno_error(error_number);
  };

  if (exists) {
    if (::fchmod(fd, old_stat.st_mode & 07777) != 0) return fail(errno);
    // Keeping the owner only works for root or an unchanged owner; either way is fine.
    [[maybe_unused]] int ignored = ::fchown(fd, old_stat.st_uid, old_stat.st_gid);
  }
  if (auto written = write_all(fd, bytes.data(), bytes.size()); !written) {
    ::close(fd);
    ::unlink(temp.c_str());
    return written;
  }
  if (::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    const int error_number = errno;
    ::unlink(temp.c_str());
    return errno_error(error_number);
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int error_number = errno;
    ::unlink(temp.c_str());
    return errno_error(error_number);
  }
  // The rename itself is durable only once the folder is flushed.
  if (const int dir_fd = ::open(parent_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
  return ok_status();
}

void UniqueFd::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

namespace {

// What an existing name must be to be written in place, from its lstat.
Status check_in_place_target(const std::string& path, const struct stat& link_stat) {
  if (S_ISLNK(link_stat.st_mode)) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return make_error(std::string(kDanglingLink));
    return make_error("Cannot save over a symbolic link: only a regular file can be replaced");
  }
  return check_replaceable(path, link_stat);
}

}  // namespace

Result<UniqueFd> open_file_for_writing_in_place(const std::string& path) {
  if (holds_nul(path)) return make_error(std::string(kNulInPathError));
  if (path.empty()) return errno_error(ENOENT);
  struct stat link_stat {};
  // Looked at first, so a device or FIFO is refused without being opened at all.
  if (::lstat(path.c_str(), &link_stat) == 0) {
    if (auto target = check_in_place_target(path, link_stat); !target) return Error{target.error()};
  } else if (errno != ENOENT) {
    return errno_error(errno);
  }
  // O_NOFOLLOW and O_NONBLOCK hold when the name changes in between: a link fails to open, a
  // FIFO without a reader fails at once, and whatever did open is looked at again below.
  UniqueFd file(::open(path.c_str(),
                       O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
  if (!file) {
    const int error_number = errno;
    if ((error_number == ELOOP || error_number == ENXIO) && ::lstat(path.c_str(), &link_stat) == 0) {
      if (auto target = check_in_place_target(path, link_stat); !target) return Error{target.error()};
    }
    return errno_error(error_number);
  }
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) return errno_error(errno);
  if (auto kind = check_kind_replaceable(st.st_mode); !kind) return Error{kind.error()};
  if (::ftruncate(file.get(), 0) != 0) return errno_error(errno);
  // A regular file: its writes wait for the disk as usual.
  const int flags = ::fcntl(file.get(), F_GETFL);
  if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return errno_error(errno);
  return file;
}

void remove_if_still_open_as(const std::string& path, int fd) {
  struct stat open_stat {}, name_stat {};
  if (holds_nul(path) || ::fstat(fd, &open_stat) != 0 || ::lstat(path.c_str(), &name_stat) != 0) return;
  if (open_stat.st_dev != name_stat.st_dev || open_stat.st_ino != name_stat.st_ino) return;
  (void)::unlink(path.c_str());
}

Status write_file_replacing(const std::string& path, std::string_view text) {
  return write_file_replacing(
      path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

Result<std::string> read_file_bytes(const std::string& path, size_t max_bytes) {
  if (holds_nul(path)) return make_error(std::string(kNulInPathError));
  // O_NONBLOCK: opening a FIFO must not wait for a writer; only regular files are read anyway.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno_error(errno);
  auto fail = [fd](Error error) -> Result<std::string> {
    ::close(fd);
    return error;
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(errno_error(errno));
  if (S_ISDIR(st.st_mode)) return fail(errno_error(EISDIR));
  if (!S_ISREG(st.st_mode))
    return fail(make_error("Cannot read " + special_file_kind(st.st_mode) +
                           ": only a regular file can be opened"));
  const Error too_large = make_error("The file is larger than " + size_text(max_bytes));
  if (static_cast<uint64_t>(st.st_size) > max_bytes) return fail(too_large);
  std::string out;
  out.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(errno_error(errno));
    }
    if (got == 0) break;
    // The file may grow while it is read.
    if (static_cast<size_t>(got) > max_bytes - out.size()) return fail(too_large);
    out.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return out;
}

Result<std::string> read_text_file(const std::string& path, size_t max_bytes) {
  auto bytes = read_file_bytes(path, max_bytes);
  if (!bytes) return bytes;
  if (!is_valid_utf8(*bytes)) return make_error("stream did not contain valid UTF-8");
  return bytes;
}

bool is_regular_file(const std::string& path) {
  struct stat st {};
  return !holds_nul(path) && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Result<std::string> canonical_path(const std::string& path) {
  if (holds_nul(path)) return make_error(std::string(kNulInPathError));
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return errno_error(errno);
  return std::string(resolved);
}

Status create_directories(const std::string& path) {
  if (holds_nul(path)) return make_error(std::string(kNulInPathError));
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) return errno_error(error.value());
  return ok_status();
}

namespace {

// Length of the valid UTF-8 sequence starting at `i`, or 0.
size_t utf8_sequence_length(std::string_view s, size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return 1;
  size_t length;
  uint32_t min;
  uint32_t cp;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2, min = 0x80, cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, min = 0x800, cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, min = 0x10000, cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t length = utf8_sequence_length(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string to_valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    const size_t length = utf8_sequence_length(bytes, i);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(bytes.substr(i, length));
      i += length;
    }
  }
  return out;
}

}  // namespace girandel::platform
