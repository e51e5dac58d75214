// The full pseudo-legal generator and the legal filter built on it. The order
// in which moves are appended decides which of equally keyed moves the search
// tries first, so it is fixed: queens, rooks, knights, bishops, pawns, king,
// castling; within a kind in bit order.
#include "position/geometry.h"
#include "position/movegen_steps.h"

void Table::Add_move(int to) { Append_move(cur_move_list, gen_from, to, 0); }

void Table::Gen_rook_lines() { Slide_walk<Walk::all>(*this, cur_move_list, gen_from, ROOK_DIRECTIONS); }

void Table::Gen_bishop_lines() { Slide_walk<Walk::all>(*this, cur_move_list, gen_from, BISHOP_DIRECTIONS); }

namespace {

// King side first, then queen side; each condition in turn, the first failing one ending that castling.
void Gen_castling(Table& t, Move_list* list, bool black) {
  if (!black) {
    if (t.wRokirK == 0 && t.Array[F1] == EMPTY && t.Array[G1] == EMPTY && t.Array[H1] == WHITE_ROOK &&
        !t.In_check(WHITE) && !t.Is_attacked(F1, 0) && !t.Is_attacked(G1, 0))
      Append_move(list, E1, G1, 0);
    if (t.wRokirB == 0 && t.Array[D1] == EMPTY && t.Array[C1] == EMPTY && t.Array[B1] == EMPTY &&
        t.Array[A1] == WHITE_ROOK && !t.In_check(WHITE) && !t.Is_attacked(D1, 0) && !t.Is_attacked(C1, 0))
      Append_move(list, E1, C1, 0);
  } else {
    if (t.bRokirK == 0 && t.Array[F8] == EMPTY && t.Array[G8] == EMPTY && t.Array[H8] == BLACK_ROOK &&
        !t.In_check(BLACK) && !t.Is_attacked(F8, 1) && !t.Is_attacked(G8, 1))
      Append_move(list, E8, G8, 0);
    if (t.bRokirB == 0 && t.Array[D8] == EMPTY && t.Array[C8] == EMPTY && t.Array[B8] == EMPTY &&
        t.Array[A8] == BLACK_ROOK && !t.In_check(BLACK) && !t.Is_attacked(D8, 1) && !t.Is_attacked(C8, 1))
      Append_move(list, E8, C8, 0);
  }
}

}  // namespace

void Table::Gen_moves(int side) {
  Move_list* list = cur_move_list;
  list->count = 0;
  const bool black = side != 0;
  const int king_sq = King_square(*this, black);
  const uint64_t own = (black ? Black_men(*this) : White_men(*this)) | square_mask[king_sq];

  For_each_man(black ? BQuins : WQuins, [&](int sq) {
    gen_from = sq;
    Gen_rook_lines();
    Gen_bishop_lines();
  });
  For_each_man(black ? BRook : WRook, [&](int sq) {
    gen_from = sq;
    Gen_rook_lines();
  });
  For_each_man(black ? BKnight : WKnight, [&](int sq) {
    gen_from = sq;
    Append_targets(list, sq, knight_mask[sq] & ~own);
  });
  For_each_man(black ? BBishop : WBishop, [&](int sq) {
    gen_from = sq;
    Gen_bishop_lines();
  });
  For_each_man(black ? BPawns : WPawns, [&](int sq) {
    gen_from = sq;
    if (black) Pawn_steps<true, Pawn_moves::all>(*this, list, sq);
    else Pawn_steps<false, Pawn_moves::all>(*this, list, sq);
  });

  gen_from = black ? xybK : xywK;
  if (king_sq == 0) return;  // a set-up position without this king
  Append_targets(list, king_sq, king_mask[king_sq] & ~own);
  if (king_sq == (black ? E8 : E1)) Gen_castling(*this, list, black);
}

void Table::Gen_legal_moves(int side) {
  Gen_moves(side);
  Move_list* list = cur_move_list;
  int i = 1;
  while (i <= list->count) {
    const Move& m = list->moves[i];
    const int victim = Array[m.posTo];
    // Taking a king only happens in set-up positions and is never a move to offer.
    int illegal = victim == WHITE_KING || victim == BLACK_KING;
    if (!illegal) {
      Table scratch = *this;
      scratch.Make_move(m.posFrom, m.posTo, m.posInfo);
      illegal = scratch.In_check(side);
    }
    if (illegal) {
      // The last move fills the gap and is tested next, in the same slot.
      list->moves[i] = list->moves[list->count];
      list->keys[i] = list->keys[list->count];
      --list->count;
    } else {
      ++i;
    }
  }
}
