#pragma once

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace girandel::video::testing {

// What FFmpeg's own reader makes of a file: its first video stream (frames counted by decoding
// them) and its container.
inline nlohmann::json ffprobe(const std::string& path) {
  const std::string command =
      "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
      "stream=codec_name,codec_tag_string,width,height,nb_read_frames,duration:format=duration "
      "-of json '" + path + "' 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) throw std::runtime_error("cannot run ffprobe");
  std::string out;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
  return nlohmann::json::parse(out);
}

}  // namespace girandel::video::testing
