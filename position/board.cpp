#include <cstring>

#include "position/geometry.h"
#include "position/globals.h"
#include "position/hash.h"
#include "position/history.h"
#include "position/pawn_hash.h"
#include "position/pieces.h"
#include "position/table.h"

// King squares of 0 name a border square: the attack tests treat them as "no king".
Table::Table()
    : xywK(0), xybK(0), ep_square(0), side_to_move(WHITE), was_capture(0) {
  Clear_table();
}

void Table::Clear_table() {
  pawn_key = 0;
  ep_flag = 0;
  std::memcpy(Array, empty_board, sizeof(Array));
  Kol_figur = 0;
  hash_index = 0;
  hash_lock = 0;
  WKnight = BKnight = WRook = BRook = WBishop = BBishop = WQuins = BQuins = WPawns = BPawns = 0;
  wRokirB = wRokirK = bRokirB = bRokirK = 1;
  null_ok = 1;
}

void Table::Set_start_position() {
  Clear_table();
  side_to_move = WHITE;
  std::memcpy(Array, start_board, sizeof(Array));
  Clear_game_history();
  wRokirB = wRokirK = bRokirB = bRokirK = 0;
  Derive_from_board();
  Set_keys();
}

void Table::Place(int sq, int code) {
  if (Is_playing_square(sq)) Array[sq] = code;
}

namespace {

// With two kings of a colour on the board one of them is the king: the one the
// record already names when it still stands there, else the first on the board.
int King_square(const Table& pos, int named, int first_found, int code) {
  return pos.Holds(named, code) ? named : first_found;
}

}  // namespace

void Table::Derive_from_board() {
  WPawns = WKnight = WBishop = WRook = WQuins = 0;
  BPawns = BKnight = BBishop = BRook = BQuins = 0;
  Kol_figur = 0;
  int white_king = 0, black_king = 0;
  for (int sq = 0; sq < BOARD_SQUARES; ++sq) {
    const int code = Array[sq];
    if (code == EMPTY || code == OFF_BOARD) continue;
    ++Kol_figur;
    if (Has_piece_set(code)) Piece_set(*this, code) |= square_mask[sq];
    else if (code == WHITE_KING && white_king == 0) white_king = sq;
    else if (code == BLACK_KING && black_king == 0) black_king = sq;
  }
  xywK = King_square(*this, xywK, white_king, WHITE_KING);
  xybK = King_square(*this, xybK, black_king, BLACK_KING);
}

void Table::Set_keys() {
  hash_lock = Calc_hash_lock(*this);
  hash_index = Calc_hash_index(*this);
  pawn_key = Calc_pawn_key(*this);
}
