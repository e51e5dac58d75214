// The engine's one millisecond clock: a wrapping unsigned 32-bit count from a
// monotonic source, only ever used through differences.
#pragma once

#include <cstdint>

uint32_t Tick_count();

// Tests replace the clock to check wrap-around; nullptr restores the real one.
using Tick_source = uint32_t (*)();
void Set_tick_source(Tick_source source);
