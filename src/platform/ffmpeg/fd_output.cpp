#include "platform/ffmpeg/fd_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace girandel::platform::ffmpeg {

namespace {

// FFmpeg's own buffer for a file it opens: a recording's frames reach the disk as they did when
// the writers opened the file by name, a few frames at a time, and not after a quarter of a MiB.
constexpr int kBufferSize = 32 * 1024;

int write_to_fd(void* opaque, uint8_t* data, int size) {
  const int fd = *static_cast<int*>(opaque);
  int left = size;
  while (left > 0) {
    const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
    if (written < 0) {
      if (errno == EINTR) continue;
      return AVERROR(errno);
    }
    if (written == 0) return AVERROR(EIO);
    data += written;
    left -= static_cast<int>(written);
  }
  return size;
}

int64_t seek_fd(void* opaque, int64_t offset, int whence) {
  const int fd = *static_cast<int*>(opaque);
  if (whence & AVSEEK_SIZE) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : AVERROR(errno);
  }
  const off_t at = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
}

}  // namespace

AVIOContext* open_fd_output(int fd) {
  auto* opaque = static_cast<int*>(av_malloc(sizeof(int)));
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
  AVIOContext* output = nullptr;
  if (opaque != nullptr && buffer != nullptr) {
    *opaque = fd;
    output = avio_alloc_context(buffer, kBufferSize, 1, opaque, nullptr, write_to_fd, seek_fd);
  }
  if (output == nullptr) {
    av_free(buffer);
    av_free(opaque);
    return nullptr;
  }
  output->seekable = AVIO_SEEKABLE_NORMAL;
  return output;
}

int close_fd_output(AVIOContext** output) {
  if (*output == nullptr) return 0;
  avio_flush(*output);
  const int error = (*output)->error;
  av_freep(&(*output)->buffer);
  av_freep(&(*output)->opaque);
  avio_context_free(output);
  return error < 0 ? error : 0;
}

}  // namespace girandel::platform::ffmpeg
