// The tablebase catalogue record shared by registration, file access and probe.
#pragma once

#include <cstdint>
#include <cstdio>

#include "position/constants.h"

// (side A tag, side B tag, en-passant square or NO_EN_PASSANT, invert flag) -> entry
// number, or TB_NO_INDEX for a position that has no entry.
using Tb_index_fn = uint32_t (*)(int side_a_tag, int side_b_tag, int ep_square, int invert);

struct Tb_file_info;   // header of a compressed file (tb_decoder.h)
struct Tb_cache_entry;  // one cached block (tb_cache.h)

// Tb_side: 0 = side A to move (".nbw"), 1 = side B to move (".nbb").
// Tb_id: 1..145 with side A White on the board, negated when colours are exchanged, 0 = none.
struct Tb_descriptor {
  int32_t id;
  Tb_index_fn index_fn[2];
  char name[8];
  uint32_t size[2];  // expected length of each side's file; after registration the length found
  char* path[2];     // registered file, null when absent or disabled
  FILE* file[2];     // open on first use
  Tb_file_info* info[2];       // null for a raw file
  Tb_cache_entry** buckets[2];  // TB_CHAINS chain heads per registered side
};

// Entry 0 is never used; entries 1..145 are the catalogue.
extern Tb_descriptor tb_descriptors[TB_TABLE_COUNT + 1];
