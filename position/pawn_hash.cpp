#include "position/pawn_hash.h"

#include <cstdlib>

#include "position/geometry.h"
#include "position/globals.h"

namespace {

// Fixed storage: the cache's size never changes, so it cannot fail to be had.
Pawn_entry pawn_storage[PAWN_ENTRIES];

}  // namespace

Pawn_entry* pawn_table = pawn_storage;
int pawn_table_mb = PAWN_TABLE_MB;
uint32_t pawn_table_bytes = static_cast<uint32_t>(PAWN_TABLE_MB) * 1048576u;
uint32_t pawn_entries = PAWN_ENTRIES;

uint32_t Rand_bits32() {
  uint32_t number = 0;
  for (int bit = 0; bit < 32; ++bit) number |= static_cast<uint32_t>(std::rand() % 2) << bit;
  return number;
}

void Draw_pawn_keys(unsigned seed) {
  std::srand(seed);
  for (int s = 0; s < BOARD_SQUARES; ++s) {
    zobrist_pawn[WHITE][s] = Rand_bits32();
    zobrist_pawn[BLACK][s] = Rand_bits32();
  }
}

void Init_pawn_hash(unsigned key_seed) {
  Draw_pawn_keys(key_seed);
  pawn_table_mb = PAWN_TABLE_MB;
  pawn_table_bytes = static_cast<uint32_t>(pawn_table_mb) * 1048576u;
  pawn_entries = pawn_table_bytes / sizeof(Pawn_entry);
  // A slot is the key modulo the entry count, so key slot + 1 can never be
  // looked up in slot `slot`: a fresh entry matches nothing, not even key 0.
  for (uint32_t slot = 0; slot < pawn_entries; ++slot) {
    Pawn_entry& entry = pawn_table[slot];
    entry = Pawn_entry{};
    entry.key = slot + 1;
  }
}

uint32_t Calc_pawn_key(const Table& pos) {
  uint32_t key = 0;
  uint64_t set = pos.BPawns;
  while (set) {
    const int sq = square_of_bit[Lowest_bit_index(set)];
    set ^= square_mask[sq];
    key ^= zobrist_pawn[BLACK][sq];
  }
  set = pos.WPawns;
  while (set) {
    const int sq = square_of_bit[Lowest_bit_index(set)];
    set ^= square_mask[sq];
    key ^= zobrist_pawn[WHITE][sq];
  }
  return key;
}
