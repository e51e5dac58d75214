// What a piece code tells about its man: its Zobrist row, whether it has a piece
// set, and that set.
#pragma once

#include "position/globals.h"

// Row of a man in the Zobrist tables: its kind bit's number (white pawn 0 ... black king 11).
inline int Zobrist_row(int code) { return __builtin_ctz(static_cast<unsigned>(code) & 0xFFFu); }

constexpr int KING_KINDS = 0x820;
constexpr int MAN_KINDS = 0xFFF & ~KING_KINDS;

// One of the ten men that have a piece set (a king, EMPTY or OFF_BOARD is not).
inline bool Has_piece_set(int code) { return (code & MAN_KINDS) != 0; }
inline bool Is_king(int code) { return code == WHITE_KING || code == BLACK_KING; }
inline bool Is_pawn(int code) { return code == WHITE_PAWN || code == BLACK_PAWN; }

// The piece set of the man in a Zobrist row that has one (not a king's row).
inline uint64_t& Piece_set_of_row(Table& t, int row) {
  static uint64_t Table::*const sets[12] = {&Table::WPawns, &Table::WKnight, &Table::WBishop, &Table::WRook,
                                            &Table::WQuins, nullptr,         &Table::BPawns,  &Table::BKnight,
                                            &Table::BBishop, &Table::BRook,  &Table::BQuins,  nullptr};
  return t.*sets[row];
}

// The piece set of a code that Has_piece_set.
inline uint64_t& Piece_set(Table& t, int code) { return Piece_set_of_row(t, Zobrist_row(code)); }

inline bool Is_promotion_piece(int code, bool white) {
  return white ? (code == WHITE_QUEEN || code == WHITE_ROOK || code == WHITE_BISHOP || code == WHITE_KNIGHT)
               : (code == BLACK_QUEEN || code == BLACK_ROOK || code == BLACK_BISHOP || code == BLACK_KNIGHT);
}
