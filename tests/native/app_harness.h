#pragma once

// A whole app over fakes: one call from a page, JSON in, JSON out.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/dispatcher.h"
#include "platform/fake/fake_platform.h"
#include "program.h"

namespace girandel::app::testing {

inline const Caller kMainPage{"main", "girandel://localhost/index.html"};

struct Harness {
  platform::fake::FakePlatform fake;
  platform::Platform platform = fake.platform();
  ProgramStates states;
  Dispatcher dispatcher{platform, states};
  Harness() {
    add_program_commands(dispatcher, states);
    fake.shell.add_window("main", {});
  }

  // Fails the test unless exactly one answer came by the time the fakes are idle.
  Answer call(const std::string& name, const Json& args = Json::object(),
              Caller caller = kMainPage) {
    int answers = 0;
    Answer got;
    dispatcher.dispatch(caller, name, args, Reply([&](Answer a) {
                          ++answers;
                          got = std::move(a);
                        }));
    fake.settle();
    EXPECT_EQ(answers, 1) << name;
    return got;
  }
};

// Poisons a state's lock the way a failing holder would.
template <typename T>
void poison(Guarded<T>& guarded) {
  try {
    guarded.update([](T&) { throw std::runtime_error("holder failed"); });
  } catch (const std::runtime_error&) {
  }
}

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    char pattern[] = "/tmp/girandel-test-XXXXXX";
    path = ::mkdtemp(pattern);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string file(const std::string& name) const { return (path / name).string(); }
};

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace girandel::app::testing
