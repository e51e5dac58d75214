// The pawn-structure cache's storage and the pawn key.
#pragma once

#include <cstdint>

#include "position/constants.h"
#include "position/table.h"

struct Pawn_entry {
  uint32_t key;
  int white_file_count[10];
  int black_file_count[10];
  int score;
  int white_rear_rank[10];
  int black_rear_rank[10];
};
static_assert(sizeof(Pawn_entry) == PAWN_ENTRY_BYTES, "a cache entry takes 42 ints");

constexpr uint32_t PAWN_ENTRIES =
    static_cast<uint32_t>(PAWN_TABLE_MB) * 1048576u / static_cast<uint32_t>(PAWN_ENTRY_BYTES);

extern Pawn_entry* pawn_table;
extern int pawn_table_mb;
extern uint32_t pawn_table_bytes;
extern uint32_t pawn_entries;

// The entry of a pawn key. The cache never changes its size, so the remainder is
// taken by the constant entry count (the value pawn_entries always holds).
inline uint32_t Pawn_slot(uint32_t key) { return key % PAWN_ENTRIES; }

uint32_t Rand_bits32();
// The pawn numbers drawn from the run-time generator seeded with `seed`: one
// seed always gives the same numbers.
void Draw_pawn_keys(unsigned seed);
// Draws the pawn numbers from `key_seed` and readies the cache with no entry
// matching any key.
void Init_pawn_hash(unsigned key_seed);
uint32_t Calc_pawn_key(const Table& pos);
