#pragma once

// A Microsoft Video 1 AVI file written straight through a video interface: the file and its
// compressed stream set up, `write (vfw, stream, sample_size)` called, and everything released.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "platform/video_for_windows.h"
#include "video/dib.h"

namespace girandel::video::testing {

template <typename Write>
platform::HResult write_msvc_avi(platform::VideoForWindows& vfw, const std::string& path, uint32_t width,
                                 uint32_t height, Write write) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  EXPECT_GE(fd, 0);
  platform::AviHandle file = 0, stream = 0, compressed = 0;
  EXPECT_EQ(vfw.open_file(fd, file), platform::kAviOk);
  platform::AviStreamInfo info;
  info.rate = 30;
  EXPECT_EQ(vfw.create_stream(file, info, stream), platform::kAviOk);
  platform::AviCompressOptions options;
  options.fcc_handler = "MSVC";
  options.quality = 6500;
  EXPECT_EQ(vfw.make_compressed_stream(stream, options, compressed), platform::kAviOk);
  platform::BitmapInfoHeader header;
  header.width = static_cast<int32_t>(width);
  header.height = static_cast<int32_t>(height);
  header.size_image = static_cast<uint32_t>(dib_row_stride(width) * height);
  EXPECT_EQ(vfw.set_format(compressed, 0, header), platform::kAviOk);
  const platform::HResult hr = write(vfw, compressed, header.size_image);
  vfw.release_stream(compressed);
  vfw.release_stream(stream);
  vfw.release_file(file);
  ::close(fd);
  return hr;
}

}  // namespace girandel::video::testing
