#include "position/hash.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "platform/output.h"
#include "platform/zeroed_memory.h"
#include "position/geometry.h"
#include "position/globals.h"

namespace {

// Stands in for the table before Init_hash, after Free_hash and when not even
// 1 MB can be had, so that a slot is always found by the remainder.
Hash_entry fallback_entry = {EMPTY_ENTRY_LOCK, EMPTY_ENTRY_DRAFT, EMPTY_ENTRY_BOUND,
                             EMPTY_ENTRY_SCORE, EMPTY_ENTRY_SIDE, 0, 0, 0, 0, 0, 0};
uint8_t fallback_region_stored[1];

// The table and its run flags (behind the entries) as one block from the system.
void* table_block = nullptr;
size_t table_block_bytes = 0;

void Write_empty_pattern(Hash_entry& entry) {
  entry.lock = EMPTY_ENTRY_LOCK;
  entry.draft = EMPTY_ENTRY_DRAFT;
  entry.bound = EMPTY_ENTRY_BOUND;
  entry.score = EMPTY_ENTRY_SCORE;
  entry.side = EMPTY_ENTRY_SIDE;
  entry.has_move = 0;
  entry.age = 0;
  entry.signature = 0;
}

uint32_t Region_count(uint32_t entries) { return (entries + HASH_REGION_ENTRIES - 1) / HASH_REGION_ENTRIES; }

void Use_fallback() {
  Write_empty_pattern(fallback_entry);
  fallback_region_stored[0] = 0;
  hash_table = &fallback_entry;
  hash_region_stored = fallback_region_stored;
  hash_entries = 1;
  hash_size_mb = 0;
  hash_size_bytes = sizeof(Hash_entry);
}

void Release_table() {
  Release_zeroed_block(table_block, table_block_bytes);
  table_block = nullptr;
  table_block_bytes = 0;
  Use_fallback();
}

// 1 when a zeroed block for a table of the given size (with its run flags) was had.
int Take_table(int mb) {
  const uint64_t bytes = static_cast<uint64_t>(mb) * HASH_MB_BYTES;
  const uint32_t entries = static_cast<uint32_t>(bytes / sizeof(Hash_entry));
  const size_t block_bytes = static_cast<size_t>(bytes) + Region_count(entries);
  void* block = Take_zeroed_block(block_bytes);
  if (block == nullptr) return 0;
  table_block = block;
  table_block_bytes = block_bytes;
  hash_table = static_cast<Hash_entry*>(block);
  hash_region_stored = static_cast<uint8_t*>(block) + bytes;
  hash_size_mb = mb;
  hash_size_bytes = static_cast<uint32_t>(bytes);
  hash_entries = entries;
  return 1;
}

constexpr int ROW_WHITE_KING = 5;
constexpr int ROW_BLACK_KING = 11;

uint32_t Key_from_scratch(const Table& pos, const uint32_t (&numbers)[12][BOARD_SQUARES]) {
  const uint64_t sets[10] = {pos.WPawns, pos.WKnight, pos.WBishop, pos.WRook, pos.WQuins,
                             pos.BPawns, pos.BKnight, pos.BBishop, pos.BRook, pos.BQuins};
  const int rows[10] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10};
  uint32_t key = 0;
  for (int i = 0; i < 10; ++i) {
    uint64_t set = sets[i];
    while (set) {
      const int sq = square_of_bit[Lowest_bit_index(set)];
      set ^= square_mask[sq];
      key ^= numbers[rows[i]][sq];
    }
  }
  // A king counts where the board holds it; an edited position may have none.
  if (pos.Holds(pos.xywK, WHITE_KING)) key ^= numbers[ROW_WHITE_KING][pos.xywK];
  if (pos.Holds(pos.xybK, BLACK_KING)) key ^= numbers[ROW_BLACK_KING][pos.xybK];
  return key;
}

// A king counts where the board holds it, as in the keys: in an edited position
// with a king too many, the one the record names may have been taken.
uint64_t King_square_mask(const Table& pos, int sq, int king) {
  return pos.Holds(sq, king) ? square_mask[sq] : 0;
}

}  // namespace

Hash_entry* hash_table = &fallback_entry;
uint32_t hash_entries = 1;
int hash_size_mb = 0;
uint32_t hash_size_bytes = sizeof(Hash_entry);
uint8_t* hash_region_stored = fallback_region_stored;

uint32_t Rand_key() {
  const uint32_t r1 = static_cast<uint32_t>(std::rand() % 32000);
  const uint32_t r2 = static_cast<uint32_t>(std::rand() % 32000);
  const uint32_t r3 = static_cast<uint32_t>(std::rand() % 32000);
  const uint32_t r4 = static_cast<uint32_t>(std::rand() % 32000);
  return r1 ^ (r2 << 15) ^ (r3 << 12) ^ (r4 << 5);
}

uint64_t Hash_bytes_for_setting(int setting_mb) {
  int mb = setting_mb;
  if (mb < 1) mb = 1;
  if (mb > MAX_HASH_MB) mb = MAX_HASH_MB;
  return static_cast<uint64_t>(mb) * HASH_MB_BYTES;
}

void Draw_hash_keys(unsigned seed) {
  std::srand(seed);
  static uint32_t numbers[ZOBRIST_NUMBERS];
  numbers[0] = Rand_key();
  for (int k = 1; k < ZOBRIST_NUMBERS; ++k) {
    uint32_t candidate;
    bool taken;
    do {
      candidate = Rand_key();
      taken = false;
      for (int i = 0; i < k && !taken; ++i) taken = numbers[i] == candidate;
    } while (taken);
    numbers[k] = candidate;
  }
  for (int t = 0; t < 24; ++t)
    for (int s = 0; s < BOARD_SQUARES; ++s) {
      uint32_t& slot = t < 12 ? zobrist_lock[t][s] : zobrist_index[t - 12][s];
      slot = numbers[t * BOARD_SQUARES + s];
    }
}

void Init_hash(int setting_mb, unsigned key_seed) {
  Draw_hash_keys(key_seed);
  Release_table();
  int mb = static_cast<int>(Hash_bytes_for_setting(setting_mb) / HASH_MB_BYTES);
  // When memory is short, smaller tables are tried; below 1 MB the one-entry stand-in stays.
  while (!Take_table(mb) && mb > 1) mb /= 2;
  Print_and_log("Hashsize " + std::to_string(hash_size_bytes) + " bytes");
}

void Clear_hash() {
  // Runs never stored into still hold the system's zeros or the pattern, and
  // are left alone: writing them would only make their pages cost memory.
  const uint32_t regions = Region_count(hash_entries);
  for (uint32_t r = 0; r < regions; ++r) {
    if (hash_region_stored[r] == 0) continue;
    hash_region_stored[r] = 0;
    const uint32_t first = r * HASH_REGION_ENTRIES;
    const uint32_t end = first + std::min(HASH_REGION_ENTRIES, hash_entries - first);
    for (uint32_t i = first; i < end; ++i) Write_empty_pattern(hash_table[i]);
  }
}

void Free_hash() { Release_table(); }

uint32_t Calc_hash_lock(const Table& pos) { return Key_from_scratch(pos, zobrist_lock); }

uint32_t Calc_hash_index(const Table& pos) { return Key_from_scratch(pos, zobrist_index); }

uint64_t Occupancy_signature(const Table& pos) {
  return pos.WKnight | pos.BKnight | pos.WBishop | pos.BBishop | pos.WQuins | pos.BQuins |
         pos.WPawns | pos.BPawns | King_square_mask(pos, pos.xywK, WHITE_KING) |
         King_square_mask(pos, pos.xybK, BLACK_KING);
}
