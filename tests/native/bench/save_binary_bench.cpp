// Writing a 50 MB byte list through save_binary_file_to_path, from the JSON text the page
// sends to the file on disk, against writing the same bytes directly. Not a test: run it and
// read the figures.

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/dispatcher.h"
#include "platform/fake/fake_platform.h"
#include "platform/files.h"

using namespace girandel;

int main() {
  constexpr size_t kBytes = 50u * 1000u * 1000u;
  char pattern[] = "/tmp/girandel-bench-XXXXXX";
  // mkdtemp writes the chosen name into the pattern itself, which is why the pattern is a writable
  // array and not a string literal.
  const std::string dir = ::mkdtemp(pattern);
  const std::string path = dir + "/video.webm";

  // The path goes into the JSON unescaped, which works because it holds no quote or backslash.
  std::string args = "{\"path\":\"" + path + "\",\"bytes\":[";
  std::vector<uint8_t> bytes(kBytes);
  for (size_t i = 0; i < kBytes; ++i) {
    // Takes bits 24 to 31 of the product, so the values vary and their decimal texts run from one
    // to three digits: i = 1 gives 158 and i = 2 gives 60.
    bytes[i] = static_cast<uint8_t>((i * 2654435761u) >> 24);
    if (i > 0) args += ',';
    args += std::to_string(bytes[i]);
  }
  args += "]}";

  using Clock = std::chrono::steady_clock;
  auto t0 = Clock::now();
  if (!platform::write_file_replacing(dir + "/direct.bin", std::span<const uint8_t>(bytes))) return 1;
  const double direct = std::chrono::duration<double>(Clock::now() - t0).count();

  platform::fake::FakePlatform fake;
  fake.shell.add_window("main", {});
  platform::Platform p = fake.platform();
  app::AppStates states;
  app::Dispatcher dispatcher(p, states);
  bool ok = false;
  t0 = Clock::now();
  // Neither the pool nor the loop is run afterwards, so the time covers what dispatch does before
  // it returns, and an answer that came later would leave ok false and print FAILED.
  dispatcher.dispatch({"main", "girandel://localhost/index.html"}, "save_binary_file_to_path",
                      std::string_view(args), app::Reply([&](app::Answer a) { ok = a.ok; }));
  const double command = std::chrono::duration<double>(Clock::now() - t0).count();

  const bool same = platform::read_file_bytes(path).value() ==
                    std::string(bytes.begin(), bytes.end());
  std::printf("json text %.1f MB; command (parse + read + write) %.3f s; direct write %.3f s; "
              "ratio %.1f; %s\n",
              args.size() / 1e6, command, direct, command / direct,
              ok && same ? "bytes identical" : "FAILED");
  std::filesystem::remove_all(dir);
  return ok && same ? 0 : 1;
}
