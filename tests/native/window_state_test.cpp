/*
 * Checks how the window size is turned into text and read back, and where that text is stored. The
 * reader is tried with accepted and refused texts, then with the writer's own output, so the two
 * must stay in step.
 */
#include "app/window_state.h"

#include <gtest/gtest.h>

namespace girandel::app {
namespace {

TEST(WindowState, TheReaderTakesObjectsAndPairsAndRefusesEverythingElse) {
  struct Case {
    const char* text;
    std::optional<StoredWindowSize> size;
  };
  // Key order and unknown keys do not matter, even a nested "width". 4294967295 is the largest
  // 32-bit value and passes; one more is refused, as are fractions, negatives, quoted numbers,
  // repeated keys and trailing text.
  const Case cases[] = {
      {R"({"height": 700, "width": 1000, "left": 5})", StoredWindowSize{1000, 700}},
      {" [1024, 768] \n", StoredWindowSize{1024, 768}},
      {R"({"width": 4294967295, "height": 0, "x": {"width": "a"}})", StoredWindowSize{4294967295u, 0}},
      {R"({"width": 1024})", std::nullopt},
      {R"({"width": 1024.0, "height": 768})", std::nullopt},
      {R"({"width": -1, "height": 768})", std::nullopt},
      {R"({"width": 4294967296, "height": 768})", std::nullopt},
      {R"({"width": "1024", "height": 768})", std::nullopt},
      {R"({"width": 1, "height": 2, "width": 3})", std::nullopt},
      {R"({"width": 1, "height": 2} x)", std::nullopt},
      {"[1, 2, 3]", std::nullopt},
      {"null", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = read_stored_window_size(c.text);
    ASSERT_EQ(got.ok(), c.size.has_value()) << c.text;
    if (got) EXPECT_EQ(*got, *c.size) << c.text;
  }
}

TEST(WindowState, TheFileHoldsFourLinesWithoutAFinalLineBreakAndReadsBack) {
  EXPECT_EQ(window_state_text({1280, 720}), "{\n  \"width\": 1280,\n  \"height\": 720\n}");
  EXPECT_EQ(*read_stored_window_size(window_state_text({1280, 720})), (StoredWindowSize{1280, 720}));
  EXPECT_EQ(window_state_path(std::string("/home/u/.config")),
            "/home/u/.config/com.morvenda.girandel/window-state.json");
  // Without a configuration folder there is no path at all, not a relative one.
  EXPECT_EQ(window_state_path(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace girandel::app
