// The start-up steps every position test needs, run once per test program.
#pragma once

#include "driver/startup.h"
#include "platform/output.h"
#include "tests/support/key_seed.h"

inline void Init_position_tables() {
  static bool done = false;
  if (done) return;
  done = true;
  log_on = 0;
  Build_start_up_tables();
  Set_up_hash_tables(0, FIXED_KEY_SEED);  // the smallest table, and no size line
}
