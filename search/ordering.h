// Resets of the search tables, the principal-variation update and the
// move-picking rules shared by the searches. The keying itself is
// Table::Order_moves and Table::Order_moves_hash.
#pragma once

#include "position/hash.h"
#include "position/pawn_hash.h"
#include "position/table.h"

// At start-up: lets the move maker's error report say where the search stood.
void Init_search_report();

// At start-up, on "new", and before every machine move and EPD position.
void Clear_ordering_tables();
void Clear_pv_table();

// Move m searched at ply p raised alpha below beta: row p becomes m and the line
// its child left in row p + 1.
void Update_pv(int p, const Move& m);

// While the search still follows the previous principal variation, the move of
// that line at this ply is keyed to be searched first.
void Apply_pv_key(Move_list* list);

// Takes the lowest-keyed move (the earliest slot among equals) out of the list,
// filling its slot with the last one.
Move Pick_next_move(Move_list* list);

// Asks the memory system for the two cache entries a node will read, so that
// the misses overlap the work done before the reads.
inline void Prefetch_node_entries(const Table& pos) {
  __builtin_prefetch(&hash_table[pos.hash_index % hash_entries]);
  __builtin_prefetch(&pawn_table[Pawn_slot(pos.pawn_key)]);
}

// The bound rule of a usable entry: 1 when its score settles the node, else 0
// after narrowing the window by it. An unknown bound leaves everything as it was.
inline int Entry_settles_node(const Hash_entry& entry, int* alpha, int* beta) {
  switch (entry.bound) {
    case BOUND_EXACT:
      return 1;
    case BOUND_LOWER:
      if (entry.score >= *beta) return 1;
      if (entry.score > *alpha) *alpha = entry.score;
      return 0;
    case BOUND_UPPER:
      if (entry.score <= *alpha) return 1;
      if (entry.score < *beta) *beta = entry.score;
      return 0;
    default:
      return 0;
  }
}
