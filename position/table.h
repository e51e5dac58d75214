// The position record and the move types that the whole engine passes around.
#pragma once

#include <cstdint>

#include "position/constants.h"

struct Move {
  int posFrom;
  int posTo;
  int posInfo;  // promotion Piece_code, a library castling marker, or 0
};

struct Move_list {
  Move moves[MAX_MOVES];  // slots 1..count
  int keys[MAX_MOVES];    // ordering key of the move in the same slot
  int count;
};

struct Undo_record {
  int type;
  uint32_t hash_lock;
  uint32_t hash_index;
  uint32_t pawn_key;
  int posFrom;
  int posTo;
  int ep_flag;
  int ep_square;
  int promotion;
  int captured;
  int ep_capture;
  int wRokirB;
  int wRokirK;
  int bRokirB;
  int bRokirK;
  int null_ok;
  int was_capture;
};

struct Table {
  uint64_t WKnight;
  uint64_t BKnight;
  uint64_t WRook;
  uint64_t BRook;
  uint64_t WBishop;
  uint64_t BBishop;
  uint64_t WQuins;
  uint64_t BQuins;
  uint64_t WPawns;
  uint64_t BPawns;
  int Array[BOARD_SQUARES];
  int Kol_figur;
  int wRokirB;
  int wRokirK;
  int bRokirB;
  int bRokirK;
  int xywK;
  int xybK;
  int ep_flag;
  int ep_square;
  int side_to_move;
  int null_ok;
  int was_capture;
  uint32_t hash_lock;
  uint32_t hash_index;
  uint32_t pawn_key;

  // A fresh record is an empty board, so no field is ever read undefined.
  Table();

  // ------------------------------------------------ set-up (position/)
  void Clear_table();
  void Set_start_position();
  // 1 when the board index is on the board array and holds that code.
  bool Holds(int sq, int code) const { return sq >= 0 && sq < BOARD_SQUARES && Array[sq] == code; }
  // Puts a man (or EMPTY) on a playing square; the rest of the record follows
  // only with Derive_from_board.
  void Place(int sq, int code);
  // The piece sets, the men count and the king squares, rebuilt from the board.
  void Derive_from_board();
  // The three keys, computed afresh from the men on the board.
  void Set_keys();

  // ------------------------------------------------ attack tests (position/)
  int Is_attacked(int sq, int by_white) const;
  int In_check(int piece_or_side) const;
  int Is_exposed(int king_sq, int king_black, int sq) const;
  int King_exposed(int piece_or_side, int sq) const;

  // ------------------------------------------------ generators (position/)
  void Add_move(int to);
  void Gen_rook_lines();
  void Gen_bishop_lines();
  void Gen_rook_captures();
  void Gen_bishop_captures();
  void Gen_rook_lines_near_king();
  void Gen_bishop_lines_near_king();
  void Gen_moves(int side);
  void Gen_legal_moves(int side);
  void Gen_evasions(int side);
  void Gen_captures(int side);

  // ------------------------------------------------ making moves (position/)
  void Make_move(int posFrom, int posTo, int posInfo);
  void Make_move_with_undo(int posFrom, int posTo, int posInfo, Undo_record* record);
  void Unmake_move(const Undo_record* record);

  // ------------------------------------------------ printing (position/)
  void Print_table() const;

  // ------------------------------------------------ search and evaluation (search/)
  void Order_moves(Move_list* list) const;
  void Order_moves_hash(Move_list* list, int from, int to, int info) const;
  int Root_search(Table& pos, int depth, int alpha, int beta, Move_list* list);
  int Search(Table& pos, int depth, int alpha, int beta);
  int Quiesce(Table& pos, int alpha, int beta);
  int Evaluate(int alpha, int beta) const;
  int Count_pieces(int side) const;
  int Material() const;

  // ------------------------------------------------ the machine's move (driver/)
  void Mashine_chod();

  // ------------------------------------------------ tablebase probe (tablebases/)
  int Tb_find_table() const;
  void Tb_copy_board() const;

  // ------------------------------------------------ perft (suites/)
  void Perft(Table& pos, int depth, int alpha, int beta);
};
