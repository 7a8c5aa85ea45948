#pragma once

// An FFmpeg output over a file descriptor that the caller opened and checked: the muxers write
// and seek through it, so they reach exactly that file and never open one by name.

extern "C" {
#include <libavformat/avio.h>
}

namespace girandel::platform::ffmpeg {

// The descriptor stays the caller's and must stay open until the output is closed. Nothing
// when out of memory.
AVIOContext* open_fd_output(int fd);
// Flushes and frees the output (null afterwards); answers a negative FFmpeg error when a write
// failed, else 0.
int close_fd_output(AVIOContext** output);

}  // namespace girandel::platform::ffmpeg
