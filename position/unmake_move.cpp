// Taking a move back from its undo record. The keys, the flags and the castling
// rights come back whole from the record; only the men are moved back.
#include "position/make_steps.h"

namespace {

// The man on `to` returns to `from`.
inline void Move_back(Table& t, int from, int to) {
  const int mover = t.Array[to];
  t.Array[from] = mover;
  t.Array[to] = EMPTY;
  if (Has_piece_set(mover)) Piece_set(t, mover) ^= square_mask[from] | square_mask[to];
  else if (mover == WHITE_KING) t.xywK = from;
  else if (mover == BLACK_KING) t.xybK = from;
}

// The captured man returns to sq; a king (only ever taken in set-up positions) has no set to restore.
inline void Put_back(Table& t, int code, int sq) {
  t.Array[sq] = code;
  if (Has_piece_set(code)) Piece_set(t, code) |= square_mask[sq];
}

// The promoted man on `to` becomes the pawn on `from` again.
inline void Demote(Table& t, int from, int to, int promoted) {
  const int pawn = w_figure(promoted) ? WHITE_PAWN : BLACK_PAWN;
  Piece_set(t, promoted) ^= square_mask[to];
  Piece_set(t, pawn) ^= square_mask[from];
  t.Array[from] = pawn;
  t.Array[to] = EMPTY;
}

}  // namespace

void Table::Unmake_move(const Undo_record* record) {
  hash_lock = record->hash_lock;
  hash_index = record->hash_index;
  pawn_key = record->pawn_key;
  ep_flag = record->ep_flag;
  ep_square = record->ep_square;
  null_ok = record->null_ok;
  was_capture = record->was_capture;
  wRokirB = record->wRokirB;
  wRokirK = record->wRokirK;
  bRokirB = record->bRokirB;
  bRokirK = record->bRokirK;

  const int from = record->posFrom;
  const int to = record->posTo;
  switch (record->type) {
    case MOVE_QUIET:
      Move_back(*this, from, to);
      break;
    case MOVE_CAPTURE:
      Move_back(*this, from, to);
      ++Kol_figur;
      if (record->ep_capture) Put_back(*this, record->captured, record->captured == BLACK_PAWN ? to + 10 : to - 10);
      else Put_back(*this, record->captured, to);
      break;
    case MOVE_PROMOTION:
      Demote(*this, from, to, record->promotion);
      break;
    case MOVE_PROMOTION_CAPTURE:
      Demote(*this, from, to, record->promotion);
      ++Kol_figur;
      Put_back(*this, record->captured, to);
      break;
    case MOVE_WHITE_SHORT_CASTLE:
    case MOVE_WHITE_LONG_CASTLE:
    case MOVE_BLACK_SHORT_CASTLE:
    case MOVE_BLACK_LONG_CASTLE: {
      const Castling& c = CASTLINGS[record->type - MOVE_WHITE_SHORT_CASTLE];
      Move_back(*this, c.king_from, c.king_to);
      Move_back(*this, c.rook_from, c.rook_to);
      break;
    }
    default:
      break;
  }
}
