#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "platform/clock.h"

namespace {

uint32_t fake_now = 0;
uint32_t Fake_clock() { return fake_now; }

// Elapsed time is a difference of two readings, so it survives the counter's wrap.
TEST(Tick_count, DifferencesSurviveTheWrap) {
  Set_tick_source(Fake_clock);
  const uint32_t starts[] = {0u, 1000u, 0xFFFFFFFFu - 499u, 0xFFFFFFFFu, 0x80000000u};
  for (uint32_t start : starts) {
    fake_now = start;
    uint32_t begin = Tick_count();
    fake_now = start + 1500u;
    EXPECT_EQ(Tick_count() - begin, 1500u) << start;
  }
  Set_tick_source(nullptr);
}

TEST(Tick_count, RealClockNeverRunsBackwards) {
  Set_tick_source(nullptr);
  uint32_t begin = Tick_count();
  uint32_t previous = 0;
  for (int i = 0; i < 100000; ++i) {
    uint32_t elapsed = Tick_count() - begin;
    ASSERT_GE(elapsed, previous);
    previous = elapsed;
  }
}

// The clock may be coarse, but it counts milliseconds of real time: an allotment
// of a second must last about a second.
TEST(Tick_count, CountsMillisecondsOfRealTime) {
  Set_tick_source(nullptr);
  const auto steady_begin = std::chrono::steady_clock::now();
  const uint32_t begin = Tick_count();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const uint32_t ticks = Tick_count() - begin;
  const auto steady = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                            steady_begin).count();
  EXPECT_GE(ticks, 280u);
  EXPECT_LE(std::abs(static_cast<long long>(ticks) - static_cast<long long>(steady)), 20) << ticks << " " << steady;
}

}  // namespace
