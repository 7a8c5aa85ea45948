#include "app/guarded.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace girandel::app {
namespace {

TEST(Guarded, AnswersTheBodysResultWhileHealthy) {
  Guarded<int> state(4);
  EXPECT_EQ(state.with_lock([](int& v) { return v * 2; }), 8);
  EXPECT_TRUE(state.update([](int& v) { v = 5; }));
  EXPECT_EQ(state.with_lock([](int& v) { return v; }), 5);
  EXPECT_FALSE(state.poisoned());
}

TEST(Guarded, AHolderThatThrowsLeavesTheLockPoisonedForGood) {
  Guarded<int> state(1);
  EXPECT_THROW(state.update([](int& v) {
    v = 2;
    throw std::runtime_error("holder failed");
  }),
               std::runtime_error);
  EXPECT_TRUE(state.poisoned());
  EXPECT_EQ(state.with_lock([](int& v) { return v; }), std::nullopt);
  EXPECT_FALSE(state.update([](int& v) { v = 3; }));
  EXPECT_EQ(state.with_lock([](int& v) { return v; }), std::nullopt);
}

TEST(Guarded, SerialisesHoldersAcrossThreads) {
  Guarded<long> counter(0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) counter.update([](long& v) { ++v; });
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(counter.with_lock([](long& v) { return v; }), 40000);
}

}  // namespace
}  // namespace girandel::app
