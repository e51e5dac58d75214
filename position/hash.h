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

uint32_t Rand_key();
// Bytes of the table that a "hash:" setting in MB asks for: 1 MB for a setting
// below 1, and never more than MAX_HASH_MB.
uint64_t Hash_bytes_for_setting(int setting_mb);
// The table for a "hash:" setting in MB; the size line is printed for a setting of 1 or more.
void Init_hash(int setting_mb);
void Clear_hash();
void Free_hash();
uint32_t Calc_hash_lock(const Table& pos);
uint32_t Calc_hash_index(const Table& pos);
// Squares of every man except the rooks: stored with an entry and compared on a probe.
uint64_t Occupancy_signature(const Table& pos);
