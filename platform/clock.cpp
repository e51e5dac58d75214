#include "platform/clock.h"

#include <ctime>

namespace {

// The search reads the clock at almost every node, so it must cost no system
// call: the coarse clock is read from memory the kernel keeps up to date, at
// the cost of a few milliseconds' resolution (4 ms at 250 ticks a second),
// which the allotments of a second and more do not notice.
uint32_t Monotonic_milliseconds() {
  timespec now;
#if defined(CLOCK_MONOTONIC_COARSE)
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) clock_gettime(CLOCK_MONOTONIC, &now);
#else
  clock_gettime(CLOCK_MONOTONIC, &now);
#endif
  uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

Tick_source tick_source = Monotonic_milliseconds;

}  // namespace

uint32_t Tick_count() { return tick_source(); }

void Set_tick_source(Tick_source source) {
  tick_source = source != nullptr ? source : Monotonic_milliseconds;
}
