#include "platform/clock.h"

#include <ctime>

namespace {

uint32_t Monotonic_milliseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

Tick_source tick_source = Monotonic_milliseconds;

}  // namespace

uint32_t Tick_count() { return tick_source(); }

void Set_tick_source(Tick_source source) {
  tick_source = source != nullptr ? source : Monotonic_milliseconds;
}
