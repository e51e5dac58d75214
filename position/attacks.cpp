#include "position/geometry.h"
#include "position/globals.h"
#include "position/table.h"

namespace {

// A king square is trusted only when it lies on the board and holds that king:
// an edited position may have lost its king while the field kept an old square.
bool Holds_king(const int* board, int sq, int king) {
  return Is_playing_square(sq) && board[sq] == king;
}

// The value on the first square after `from` in direction `step` that is not empty.
int Scan(const int* board, int from, int step) {
  int sq = from + step;
  while (board[sq] == EMPTY) sq += step;
  return board[sq];
}

struct Attacker_colour {
  int pawn_square_a;  // offsets of the squares from which a pawn of this colour takes onto sq
  int pawn_square_b;
  int pawn_or_king;
  int rook_or_queen;
  int bishop_or_queen;
  int king_code;
};

constexpr Attacker_colour WHITE_ATTACKERS = {9, 11, WHITE_PAWN_OR_KING, WHITE_ROOK_OR_QUEEN,
                                              WHITE_BISHOP_OR_QUEEN, WHITE_KING};
constexpr Attacker_colour BLACK_ATTACKERS = {-11, -9, BLACK_PAWN_OR_KING, BLACK_ROOK_OR_QUEEN,
                                              BLACK_BISHOP_OR_QUEEN, BLACK_KING};

int Attacked_by(const int* board, int sq, const Attacker_colour& colour, uint64_t knights,
                int king_sq, uint64_t rook_lines, uint64_t bishop_lines) {
  // Only sliders on a line through the square can reach it.
  rook_lines &= file_rank_mask[sq];
  bishop_lines &= diagonal_mask[sq];
  if ((board[sq + colour.pawn_square_a] | board[sq + colour.pawn_square_b]) & colour.pawn_or_king)
    return 1;
  if (knight_mask[sq] & knights) return 1;
  if (king_sq >= 0 && king_sq < BOARD_SQUARES && (king_mask[sq] & square_mask[king_sq]) &&
      board[king_sq] == colour.king_code)
    return 1;
  while (rook_lines) {
    const int p = square_of_bit[Lowest_bit_index(rook_lines)];
    rook_lines ^= square_mask[p];
    if (file_index[p] == file_index[sq]) {
      const int step = rank_index[sq] >= rank_index[p] ? -10 : 10;
      if (Scan(board, sq, step) & colour.rook_or_queen) return 1;
    }
    if (rank_index[p] == rank_index[sq]) {
      const int step = file_index[sq] >= file_index[p] ? -1 : 1;
      if (Scan(board, sq, step) & colour.rook_or_queen) return 1;
    }
  }
  while (bishop_lines) {
    const int p = square_of_bit[Lowest_bit_index(bishop_lines)];
    bishop_lines ^= square_mask[p];
    int step = 0;
    if (diag9_index[p] == diag9_index[sq]) step = 9;
    else if (diag11_index[p] == diag11_index[sq]) step = 11;
    if (step != 0 && ((Scan(board, sq, -step) | Scan(board, sq, step)) & colour.bishop_or_queen))
      return 1;
  }
  return 0;
}

}  // namespace

int Table::Is_attacked(int sq, int by_white) const {
  if (!Is_playing_square(sq)) return 0;
  if (by_white)
    return Attacked_by(Array, sq, WHITE_ATTACKERS, WKnight, xywK, WRook | WQuins,
                       WBishop | WQuins);
  return Attacked_by(Array, sq, BLACK_ATTACKERS, BKnight, xybK, BRook | BQuins,
                     BBishop | BQuins);
}

int Table::In_check(int piece_or_side) const {
  if (Means_black(piece_or_side))
    return Holds_king(Array, xybK, BLACK_KING) ? Is_attacked(xybK, 1) : 0;
  return Holds_king(Array, xywK, WHITE_KING) ? Is_attacked(xywK, 0) : 0;
}

int Table::Is_exposed(int king_sq, int king_black, int sq) const {
  if (!Is_playing_square(king_sq) || sq < 0 || sq >= BOARD_SQUARES) return 0;
  const int step = line_step[king_sq][sq];
  if (step == 0) return 0;
  return (Scan(Array, king_sq, step) & Line_attackers(step, king_black != 0)) ? 1 : 0;
}

int Table::King_exposed(int piece_or_side, int sq) const {
  if (Means_black(piece_or_side))
    return Holds_king(Array, xybK, BLACK_KING) ? Is_exposed(xybK, 1, sq) : 0;
  return Holds_king(Array, xywK, WHITE_KING) ? Is_exposed(xywK, 0, sq) : 0;
}
