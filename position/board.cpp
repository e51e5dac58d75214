#include <cstring>

#include "position/globals.h"
#include "position/hash.h"
#include "position/history.h"
#include "position/pawn_hash.h"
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
  xywK = E1;
  xybK = E8;
  Clear_game_history();
  Kol_figur = 32;
  wRokirB = wRokirK = bRokirB = bRokirK = 0;
  BPawns = WPawns = 0;
  for (int file = 0; file < 8; ++file) {
    BPawns |= square_mask[A8 + 10 + file];
    WPawns |= square_mask[A1 - 10 + file];
  }
  BRook = square_mask[A8] | square_mask[H8];
  BKnight = square_mask[B8] | square_mask[G8];
  BBishop = square_mask[C8] | square_mask[F8];
  BQuins = square_mask[D8];
  WRook = square_mask[A1] | square_mask[H1];
  WKnight = square_mask[B1] | square_mask[G1];
  WBishop = square_mask[C1] | square_mask[F1];
  WQuins = square_mask[D1];
  hash_lock = Calc_hash_lock(*this);
  hash_index = Calc_hash_index(*this);
  pawn_key = Calc_pawn_key(*this);
}
