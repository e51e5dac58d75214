// The block cache: blocks of 8192 entries of the table files, kept in one
// caller-supplied buffer, found through 32 chains per table side and evicted in
// least-recently-used order.
#pragma once

#include <cstdint>

#include "position/constants.h"

constexpr uint32_t TB_NO_ENTRY = 0xFFFFFFFFu;

// Links are entry numbers, so a header costs the same on every build and the
// headers and data areas of size / 8260 entries fit the buffer.
struct Tb_cache_entry {
  int32_t id;
  int32_t side;
  uint32_t start;        // entry number of the block's first byte
  uint32_t length;       // bytes of the block that hold file data
  uint32_t lru_next;     // toward the least recently used; in the free list, the next free entry
  uint32_t lru_prev;     // toward the most recently used
  uint32_t chain_next;
  uint32_t chain_prev;
};
static_assert(sizeof(Tb_cache_entry) + TB_CACHE_DATA_BYTES <= TB_CACHE_ENTRY_BYTES,
              "a cache entry's header and data area must fit its share of the buffer");
static_assert(TB_CACHE_DATA_BYTES >= TB_BLOCK_SIZE, "a data area holds a whole block");

extern int32_t tb_cache_entries;  // 0 = no cache
extern unsigned char* tb_cache_base;
extern Tb_cache_entry* tb_cache_headers;
extern unsigned char* tb_cache_data;
extern uint32_t tb_lru_head;   // most recently used
extern uint32_t tb_lru_tail;   // evicted first
extern uint32_t tb_free_list;

// A zero-filled block of TB_CHAINS chain heads for a registered table side (from
// calloc, so free() releases it too); null when memory is short.
Tb_cache_entry** Tb_new_buckets();
void Tb_free_buckets(Tb_cache_entry** buckets);
