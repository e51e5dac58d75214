// Test-only position set-up from a full FEN: placement, side, castling rights and
// the en-passant target, with the three keys computed from scratch.
#pragma once

#include <string>

#include "position/table.h"

// Returns false when the placement is not 8 x 8 squares.
bool Load_fen(Table& pos, const std::string& fen);
// Every field of two records compared; empty when equal, else the first difference.
std::string Table_difference(const Table& a, const Table& b);
