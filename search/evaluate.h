// Static evaluation: the start-up completion of its tables and the pawn-structure
// entry. Evaluate, Count_pieces and Material are members of Table.
#pragma once

#include "position/pawn_hash.h"
#include "position/table.h"

// Adds the material to the white piece-square tables and mirrors them into the
// black ones. Runs once, first of all at start-up: a second call adds it twice.
void Init_piece_square_tables();
// The evaluation's square sets; they are made from square_mask, so they follow Init_attack_masks.
void Init_evaluation_masks();

// The pawn-cache entry of the position, rebuilt when it holds another structure.
const Pawn_entry& Pawn_structure(const Table& pos);
