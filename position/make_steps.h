// What making and unmaking a move share beside the piece helpers: the four castlings.
#pragma once

#include "position/pieces.h"

struct Castling {
  int type;
  int king;
  int king_from, king_to, rook_from, rook_to;
  int rook;
};

// Indexed by the undo type minus MOVE_WHITE_SHORT_CASTLE.
constexpr Castling CASTLINGS[4] = {
    {MOVE_WHITE_SHORT_CASTLE, WHITE_KING, E1, G1, H1, F1, WHITE_ROOK},
    {MOVE_WHITE_LONG_CASTLE, WHITE_KING, E1, C1, A1, D1, WHITE_ROOK},
    {MOVE_BLACK_SHORT_CASTLE, BLACK_KING, E8, G8, H8, F8, BLACK_ROOK},
    {MOVE_BLACK_LONG_CASTLE, BLACK_KING, E8, C8, A8, D8, BLACK_ROOK},
};
