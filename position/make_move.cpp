// Playing a move in place, with the board, the piece sets, the flags and the
// three keys kept current incrementally. Neither form touches side_to_move.
#include <string>

#include "platform/output.h"
#include "position/make_steps.h"
#include "position/print.h"

namespace {

inline void Toggle_keys(Table& t, int code, int sq) {
  const int row = Zobrist_row(code);
  t.hash_lock ^= zobrist_lock[row][sq];
  t.hash_index ^= zobrist_index[row][sq];
  if (Is_pawn(code)) t.pawn_key ^= zobrist_pawn[code == BLACK_PAWN ? 1 : 0][sq];
}

inline void Lift(Table& t, int code, int sq) {
  Toggle_keys(t, code, sq);
  Piece_set(t, code) ^= square_mask[sq];
}

inline void Set_down(Table& t, int code, int sq) {
  Toggle_keys(t, code, sq);
  Piece_set(t, code) |= square_mask[sq];
}

// A man of a Zobrist row lifted from one square and set down on another: both
// squares' numbers in one pass. The pawn key is the caller's.
inline void Shift(Table& t, int row, int from, int to) {
  t.hash_lock ^= zobrist_lock[row][from] ^ zobrist_lock[row][to];
  t.hash_index ^= zobrist_index[row][from] ^ zobrist_index[row][to];
  uint64_t& set = Piece_set_of_row(t, row);
  set ^= square_mask[from];
  set |= square_mask[to];
}

// Whatever leaves or is taken on a corner takes that corner's castling with it.
inline void Close_corner(Table& t, int sq) {
  if (sq == A1) t.wRokirB = 1;
  else if (sq == H1) t.wRokirK = 1;
  else if (sq == A8) t.bRokirB = 1;
  else if (sq == H8) t.bRokirK = 1;
}

void Report_missing_promotion(const Table& t, int from, int to, int info, bool white) {
  Print_and_log(std::string(white ? "SUPER ERROR w_figure(posInfo)  == 0 pos Info: "
                                  : "SUPER ERROR b_figure(posInfo)  == 0 pos Info: ") +
                std::to_string(info));
  Print_and_log("Array[posTo] =  " + std::to_string(t.Array[to]));
  Print_and_log("posTo =  " + std::to_string(to));
  Print_and_log("posFrom =  " + std::to_string(from));
  t.Print_table();
  if (search_context_report != nullptr) search_context_report(white);
  Print_and_log("____________________________________");
}

// The promoted man, after reporting a code that cannot be one; a queen stands in
// for it so that the board, the sets and the undo record stay in agreement.
int Promotion_piece(const Table& t, int from, int to, int info, bool white) {
  if (Is_promotion_piece(info, white)) return info;
  if ((info & (white ? WHITE_BIT : BLACK_BIT)) == 0) Report_missing_promotion(t, from, to, info, white);
  else Print_and_log("ERRPR net takoi figuri pos Info: " + std::to_string(info));
  return white ? WHITE_QUEEN : BLACK_QUEEN;
}

template <bool undo>
void Play(Table& t, int from, int to, int info, Undo_record* record) {
  t.was_capture = 0;
  const int victim = t.Array[to];
  if (victim != EMPTY) {
    t.was_capture = 1;
    --t.Kol_figur;
    // A king is only ever taken in set-up positions. The keys count the king the
    // record names, the one that moves, and no other: with a king too many the
    // same men with the other king named are another position. So only the
    // named king's keys go with it, and they stay equal to the keys from scratch.
    if (Has_piece_set(victim)) Lift(t, victim, to);
    else if ((victim == WHITE_KING && to == t.xywK) || (victim == BLACK_KING && to == t.xybK))
      Toggle_keys(t, victim, to);
    Close_corner(t, to);
    if (undo) {
      record->type = MOVE_CAPTURE;
      record->captured = victim;
    }
  }
  t.ep_flag = 0;

  const int mover = t.Array[from];
  if (Is_pawn(mover)) {
    const bool white = mover == WHITE_PAWN;
    const int ahead = white ? -10 : 10;
    int placed = mover;
    if (white ? to >= 31 : to <= 88) {
      Shift(t, Zobrist_row(mover), from, to);
      t.pawn_key ^= zobrist_pawn[white ? 0 : 1][from] ^ zobrist_pawn[white ? 0 : 1][to];
    } else {
      Lift(t, mover, from);
      placed = Promotion_piece(t, from, to, info, white);
      Set_down(t, placed, to);
      if (undo) {
        record->type = record->type == MOVE_CAPTURE ? MOVE_PROMOTION_CAPTURE : MOVE_PROMOTION;
        record->promotion = placed;
      }
    }
    if (to == from + 2 * ahead) {
      t.ep_flag = 1;
      t.ep_square = to;
    } else if (victim == EMPTY && (to == from + ahead + 1 || to == from + ahead - 1)) {
      const int behind = to - ahead;
      const int enemy_pawn = white ? BLACK_PAWN : WHITE_PAWN;
      // Only a pawn that stands there can be taken; a stray diagonal step takes nothing.
      if (t.Array[behind] == enemy_pawn) {
        Lift(t, enemy_pawn, behind);
        t.Array[behind] = EMPTY;
        t.was_capture = 1;
        --t.Kol_figur;
        if (undo) {
          record->ep_capture = 1;
          record->type = MOVE_CAPTURE;
          record->captured = enemy_pawn;
        }
      }
    }
    t.Array[to] = placed;
    t.Array[from] = EMPTY;
  } else if (Is_king(mover)) {
    const bool white = mover == WHITE_KING;
    const int row = Zobrist_row(mover);
    t.hash_lock ^= zobrist_lock[row][from] ^ zobrist_lock[row][to];
    t.hash_index ^= zobrist_index[row][from] ^ zobrist_index[row][to];
    t.Array[to] = mover;
    t.Array[from] = EMPTY;
    // Only a two-square step from e1 or e8 can be one of the four castlings.
    if ((from == E1 || from == E8) && (to == from + 2 || to == from - 2)) {
      const Castling& c = CASTLINGS[(white ? 0 : 2) + (to < from ? 1 : 0)];
      if (c.king == mover && c.king_from == from && c.king_to == to && t.Array[c.rook_from] == c.rook) {
        Shift(t, Zobrist_row(c.rook), c.rook_from, c.rook_to);
        t.Array[c.rook_to] = c.rook;
        t.Array[c.rook_from] = EMPTY;
        if (undo) record->type = c.type;
      }
    }
    if (white) {
      t.xywK = to;
      t.wRokirB = t.wRokirK = 1;
    } else {
      t.xybK = to;
      t.bRokirB = t.bRokirK = 1;
    }
  } else if (Has_piece_set(mover)) {
    Shift(t, Zobrist_row(mover), from, to);
    t.Array[to] = mover;
    t.Array[from] = EMPTY;
    if (mover == WHITE_ROOK || mover == BLACK_ROOK) Close_corner(t, from);
  }
}

}  // namespace

void Table::Make_move(int posFrom, int posTo, int posInfo) { Play<false>(*this, posFrom, posTo, posInfo, nullptr); }

void Table::Make_move_with_undo(int posFrom, int posTo, int posInfo, Undo_record* record) {
  record->type = MOVE_QUIET;
  record->hash_lock = hash_lock;
  record->hash_index = hash_index;
  record->pawn_key = pawn_key;
  record->posFrom = posFrom;
  record->posTo = posTo;
  record->ep_flag = ep_flag;
  record->ep_square = ep_square;
  record->ep_capture = 0;
  record->wRokirB = wRokirB;
  record->wRokirK = wRokirK;
  record->bRokirB = bRokirB;
  record->bRokirK = bRokirK;
  record->null_ok = null_ok;
  record->was_capture = was_capture;
  null_ok = 1;
  was_capture = 0;
  Play<true>(*this, posFrom, posTo, posInfo, record);
}
