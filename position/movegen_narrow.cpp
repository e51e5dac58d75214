// The two narrow generators: check-evasion candidates and captures with
// promotions. Both append in orders of their own that the search relies on.
#include "position/geometry.h"
#include "position/movegen_steps.h"

void Table::Gen_rook_captures() { Slide_walk<Walk::captures>(*this, cur_move_list, gen_from, ROOK_DIRECTIONS); }

void Table::Gen_bishop_captures() {
  Slide_walk<Walk::captures>(*this, cur_move_list, gen_from, BISHOP_DIRECTIONS);
}

void Table::Gen_rook_lines_near_king() {
  Slide_walk<Walk::near_king>(*this, cur_move_list, gen_from, ROOK_DIRECTIONS);
}

void Table::Gen_bishop_lines_near_king() {
  Slide_walk<Walk::near_king>(*this, cur_move_list, gen_from, BISHOP_DIRECTIONS);
}

// Queens, rooks, bishops and pawns only where their destination shares a line
// or a knight jump with the own king; knights and the king in full, White's
// knights before its king and Black's after; never castling.
void Table::Gen_evasions(int side) {
  Move_list* list = cur_move_list;
  list->count = 0;
  const bool black = side != 0;
  const int king_sq = King_square(*this, black);
  const uint64_t own = (black ? Black_men(*this) : White_men(*this)) | square_mask[king_sq];

  For_each_man(black ? BQuins : WQuins, [&](int sq) {
    gen_from = sq;
    Gen_rook_lines_near_king();
    Gen_bishop_lines_near_king();
  });
  For_each_man(black ? BRook : WRook, [&](int sq) {
    gen_from = sq;
    Gen_rook_lines_near_king();
  });
  For_each_man(black ? BBishop : WBishop, [&](int sq) {
    gen_from = sq;
    Gen_bishop_lines_near_king();
  });
  For_each_man(black ? BPawns : WPawns, [&](int sq) {
    gen_from = sq;
    if (black) Pawn_steps<true, Pawn_moves::evasions>(*this, list, sq);
    else Pawn_steps<false, Pawn_moves::evasions>(*this, list, sq);
  });
  auto knights = [&] {
    For_each_man(black ? BKnight : WKnight, [&](int sq) {
      gen_from = sq;
      Append_targets(list, sq, knight_mask[sq] & ~own);
    });
  };
  auto king = [&] {
    gen_from = black ? xybK : xywK;
    if (king_sq != 0) Append_targets(list, king_sq, king_mask[king_sq] & ~own);
  };
  if (black) {
    king();
    knights();
  } else {
    knights();
    king();
  }
}

// Every capture, en passant included, and every promotion with its four
// pieces, in the order of the full generator.
void Table::Gen_captures(int side) {
  Move_list* list = cur_move_list;
  list->count = 0;
  const bool black = side != 0;
  const int king_sq = King_square(*this, black);
  const uint64_t enemy = (black ? White_men(*this) : Black_men(*this)) | square_mask[King_square(*this, !black)];

  For_each_man(black ? BQuins : WQuins, [&](int sq) {
    gen_from = sq;
    Gen_rook_captures();
    Gen_bishop_captures();
  });
  For_each_man(black ? BRook : WRook, [&](int sq) {
    gen_from = sq;
    Gen_rook_captures();
  });
  For_each_man(black ? BKnight : WKnight, [&](int sq) {
    gen_from = sq;
    Append_targets(list, sq, knight_mask[sq] & enemy);
  });
  For_each_man(black ? BBishop : WBishop, [&](int sq) {
    gen_from = sq;
    Gen_bishop_captures();
  });
  For_each_man(black ? BPawns : WPawns, [&](int sq) {
    gen_from = sq;
    if (black) Pawn_steps<true, Pawn_moves::captures>(*this, list, sq);
    else Pawn_steps<false, Pawn_moves::captures>(*this, list, sq);
  });
  gen_from = black ? xybK : xywK;
  if (king_sq != 0) Append_targets(list, king_sq, king_mask[king_sq] & enemy);
}
