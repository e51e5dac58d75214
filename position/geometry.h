// Square geometry, piece-set masks and the two bit operations on piece sets.
#pragma once

#include <cstdint>

#include "position/globals.h"

void Init_bit_masks();
void Init_attack_masks();
void Init_square_relations();

// One of the 64 squares of the board, not its border nor outside the array.
// Scans from a playing square stay inside the array: every step lands on the
// board or on its border, and every scan stops on the border.
inline bool Is_playing_square(int sq) { return sq >= 0 && sq < BOARD_SQUARES && empty_board[sq] != OFF_BOARD; }

// Bit number of the lowest set bit; the set must not be empty.
inline int Lowest_bit_index(uint64_t set) { return __builtin_ctzll(set); }
// Counted in the register: the generic x86-64 target has no population-count
// instruction, and the library call it would make instead costs more.
inline int Bit_count(uint64_t set) {
  set -= (set >> 1) & 0x5555555555555555ULL;
  set = (set & 0x3333333333333333ULL) + ((set >> 2) & 0x3333333333333333ULL);
  set = (set + (set >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<int>((set * 0x0101010101010101ULL) >> 56);
}

// The enemy sliders that attack along a line_step toward a king: rooks and
// queens on a file or rank, bishops and queens on a diagonal.
inline int Line_attackers(int step, bool king_black) {
  const bool straight = step == 10 || step == -10 || step == 1 || step == -1;
  return straight ? (king_black ? WHITE_ROOK_OR_QUEEN : BLACK_ROOK_OR_QUEEN)
                  : (king_black ? WHITE_BISHOP_OR_QUEEN : BLACK_BISHOP_OR_QUEEN);
}

// Board index of a two-character square name such as "e2"; 0 for anything else.
int Square_from_name(const char* name);
// Board index of the square named by the first two characters of a longer text
// (a move word, a book line); 0 when they name no square or the text is shorter.
int Square_from_text(const char* text);
