// Zobrist keys and the transposition table's storage.
#pragma once

#include <cstdint>

#include "position/constants.h"
#include "position/table.h"

struct Hash_entry {
  uint32_t lock;
  int8_t draft;
  int8_t bound;
  int32_t score;
  int8_t side;
  int8_t has_move;
  int8_t move_from;
  int8_t move_to;
  int16_t move_info;
  int8_t age;
  uint64_t signature;
};
static_assert(sizeof(Hash_entry) == HASH_ENTRY_BYTES, "a table entry takes 32 bytes");

extern Hash_entry* hash_table;
extern uint32_t hash_entries;
extern int hash_size_mb;
extern uint32_t hash_size_bytes;
// One flag per run of HASH_REGION_ENTRIES entries, set when an entry of the run
// is written; Clear_hash empties only the flagged runs and lowers their flags.
extern uint8_t* hash_region_stored;

// Declares a write into the slot. The search's store calls it, and so must
// anything else that writes entries, or the next clear may leave the write.
inline void Note_hash_store(uint32_t slot) { hash_region_stored[slot / HASH_REGION_ENTRIES] = 1; }

uint32_t Rand_key();
// Both Zobrist sets, all different from one another, drawn from the run-time
// generator seeded with `seed`: one seed always gives the same numbers.
void Draw_hash_keys(unsigned seed);
// Bytes of the table that a "hash:" setting in MB asks for: 1 MB for a setting
// below 1, and never more than MAX_HASH_MB.
uint64_t Hash_bytes_for_setting(int setting_mb);
// The keys from `key_seed`, then the table for a "hash:" setting in MB, and the
// line with the size it took.
// It comes from the system zeroed: an all-zero entry is never taken for a
// position (draft 0 settles no node, has_move 0 names no move, and any store
// replaces it), so the fresh table is as good as a cleared one.
void Init_hash(int setting_mb, unsigned key_seed);
// Writes the empty pattern into every run stored into since the last clear;
// a table with no such run is left as it is, untouched.
void Clear_hash();
void Free_hash();
uint32_t Calc_hash_lock(const Table& pos);
uint32_t Calc_hash_index(const Table& pos);
// Squares of every man except the rooks: stored with an entry and compared on a probe.
uint64_t Occupancy_signature(const Table& pos);
