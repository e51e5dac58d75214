// The one seed the tests draw the hash keys from. The engine draws its keys
// from the clock; keys that changed between two runs of a test would move
// positions to other transposition-table slots, and so change node counts and
// even scores, whenever the runs fell on either side of a second. So every set-up
// step a test calls that draws keys takes this seed.
#pragma once

#include "position/hash.h"
#include "position/pawn_hash.h"

constexpr unsigned FIXED_KEY_SEED = 20240517u;

// The Zobrist and pawn numbers of the fixed seed again, the tables left as they are.
inline void Use_fixed_hash_keys() {
  Draw_hash_keys(FIXED_KEY_SEED);
  Draw_pawn_keys(FIXED_KEY_SEED);
}
