// Moves, move lists and piece sets as text, in pieces through the output path.
#pragma once

#include <cstdint>

#include "position/table.h"

void Print_move(int posFrom, int posTo, int posInfo);
void Print_move_list(const Move_list& list);
void Print_bitboard(uint64_t set);
