// The start-up steps every position test needs, run once per test program.
#pragma once

#include "driver/driver_globals.h"
#include "position/geometry.h"
#include "position/hash.h"
#include "position/pawn_hash.h"

inline void Init_position_tables() {
  static bool done = false;
  if (done) return;
  done = true;
  log_on = 0;
  Init_attack_masks();
  Init_square_relations();
  Init_pawn_hash();
  const int saved_setting = ini_hash_mb;
  ini_hash_mb = 0;  // the smallest table, and no size line
  Init_hash();
  ini_hash_mb = saved_setting;
  Clear_hash();
}
