// The argument reader's cost against the number of members: argument objects of 10,000,
// 100,000 and 1,000,000 members in three shapes, each read by parse_command_args and, as the
// baseline of the same run, by the library's plain parser into its std::map-based json. Not a
// test: run it and read the figures. Linear reading keeps the time per member flat.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/args_parser.h"

namespace {

using Clock = std::chrono::steady_clock;

// {"k0":v0,...} inside `open` and `close`.
std::string object(const char* open, size_t count, const std::function<std::string(size_t)>& value,
                   const char* close) {
  std::string text = open;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) text += ',';
    text += "\"k";
    text += std::to_string(i);
    text += "\":";
    text += value(i);
  }
  text += close;
  return text;
}

// The least of five runs, in seconds: other work on the machine only ever adds time.
double least_seconds(const std::function<bool()>& run) {
  std::vector<double> times;
  for (int i = 0; i < 5; ++i) {
    const auto start = Clock::now();
    if (!run()) return -1;
    times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  return *std::min_element(times.begin(), times.end());
}

}  // namespace

// Optional argument: the one shape to measure ("numbers", "byte lists", "nested").
int main(int argc, char** argv) {
  struct Shape {
    const char* name;
    std::function<std::string(size_t)> build;
  };
  const Shape shapes[] = {
      {"numbers",
       [](size_t n) { return object("{", n, [](size_t i) { return std::to_string(i); }, "}"); }},
      {"byte lists",
       [](size_t n) {
         return object("{", n, [](size_t i) { return "[1,2," + std::to_string(i % 256) + "]"; }, "}");
       }},
      {"nested",
       [](size_t n) {
         return object("{\"n\":{", n, [](size_t i) { return "\"v" + std::to_string(i) + "\""; }, "}}");
       }},
  };
  bool ok = true;
  std::printf("%-11s %10s %10s %12s %14s %10s %14s\n", "shape", "members", "text MB", "reader ms",
              "reader ns/mem", "vs 10k", "baseline ms");
  for (const Shape& shape : shapes) {
    if (argc > 1 && std::string(argv[1]) != shape.name) continue;
    double first_per_member = 0;
    for (size_t count : {size_t{10000}, size_t{100000}, size_t{1000000}}) {
      const std::string text = shape.build(count);
      const double reader = least_seconds([&] {
        auto parsed = girandel::app::parse_command_args(text);
        return parsed.ok();
      });
      const double baseline = least_seconds([&] {
        return !nlohmann::json::parse(text, nullptr, false).is_discarded();
      });
      if (reader < 0 || baseline < 0) ok = false;
      const double per_member = reader / double(count) * 1e9;
      if (first_per_member == 0) first_per_member = per_member;
      std::printf("%-11s %10zu %10.1f %12.1f %14.1f %9.2fx %14.1f\n", shape.name, count,
                  text.size() / 1e6, reader * 1e3, per_member, per_member / first_per_member,
                  baseline * 1e3);
    }
  }
  return ok ? 0 : 1;
}
