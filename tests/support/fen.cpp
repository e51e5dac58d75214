/*
 * Sets up a Table from FEN text and compares two Tables field by field for tests. Load_fen clears
 * the record and places the pieces while checking the board's shape. It then fixes the king
 * squares, derives the rest from the board, applies side, castling and en passant, and computes
 * the keys last. Table_difference names the first field that differs.
 */
#include "tests/support/fen.h"

#include <sstream>

#include "position/geometry.h"
#include "position/hash.h"

namespace {

int Code_of(char letter) {
  switch (letter) {
    case 'P': return WHITE_PAWN;
    case 'N': return WHITE_KNIGHT;
    case 'B': return WHITE_BISHOP;
    case 'R': return WHITE_ROOK;
    case 'Q': return WHITE_QUEEN;
    case 'K': return WHITE_KING;
    case 'p': return BLACK_PAWN;
    case 'n': return BLACK_KNIGHT;
    case 'b': return BLACK_BISHOP;
    case 'r': return BLACK_ROOK;
    case 'q': return BLACK_QUEEN;
    case 'k': return BLACK_KING;
    default: return 0;
  }
}

}  // namespace

bool Load_fen(Table& pos, const std::string& fen) {
  std::istringstream in(fen);
  std::string placement, side = "w", castling = "-", ep = "-";
  in >> placement >> side >> castling >> ep;
  // Cleared before any check, so a false return leaves a cleared or partly filled record.
  pos.Clear_table();
  int rank = 0, file = 0;
  for (char c : placement) {
    if (c == '/') {
      if (file != 8) return false;
      ++rank;
      file = 0;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
    } else {
      int code = Code_of(c);
      if (code == 0 || file > 7 || rank > 7) return false;
      // Rows of ten starting at 21: a8 (rank 0, file 0) is 21 and h1 (rank 7, file 7) is 98.
      pos.Place(21 + 10 * rank + file, code);
      ++file;
    }
    // Digits that run past the row, as in "54", are caught here.
    if (file > 8) return false;
  }
  if (rank != 7 || file != 8) return false;
  // A board with two kings of a colour names the one the engine's editing keeps
  // after "new": the king on its start square when one stands there.
  pos.xywK = E1;
  pos.xybK = E8;
  pos.Derive_from_board();
  pos.side_to_move = side == "b" ? BLACK : WHITE;
  // Only these letters matter, and each one sets its field to 0; "-" changes nothing.
  for (char c : castling) {
    if (c == 'K') pos.wRokirK = 0;
    if (c == 'Q') pos.wRokirB = 0;
    if (c == 'k') pos.bRokirK = 0;
    if (c == 'q') pos.bRokirB = 0;
  }
  if (ep.size() == 2) {
    int target = Square_from_name(ep.c_str());
    if (target != 0) {
      pos.ep_flag = 1;
      // The record keeps the double-stepped pawn's own square.
      pos.ep_square = pos.side_to_move == WHITE ? target + 10 : target - 10;
    }
  }
  pos.was_capture = 0;
  // Called last, once every field is in place, because the keys are computed from scratch.
  pos.Set_keys();
  return true;
}

std::string Table_difference(const Table& a, const Table& b) {
  std::ostringstream out;
  // The ten 64-bit sets are read as one array starting at WKnight, in the order of set_names.
  const uint64_t* sa = &a.WKnight;
  const uint64_t* sb = &b.WKnight;
  static const char* set_names[10] = {"WKnight", "BKnight", "WRook",   "BRook",  "WBishop",
                                      "BBishop", "WQuins",  "BQuins", "WPawns", "BPawns"};
  for (int i = 0; i < 10; ++i)
    if (sa[i] != sb[i]) {
      out << set_names[i];
      return out.str();
    }
  for (int s = 0; s < BOARD_SQUARES; ++s)
    if (a.Array[s] != b.Array[s]) {
      out << "Array[" << s << "]";
      return out.str();
    }
  struct Int_field { const char* name; int Table::*member; };
  static const Int_field int_fields[] = {
      {"Kol_figur", &Table::Kol_figur}, {"wRokirB", &Table::wRokirB}, {"wRokirK", &Table::wRokirK},
      {"bRokirB", &Table::bRokirB},     {"bRokirK", &Table::bRokirK}, {"xywK", &Table::xywK},
      {"xybK", &Table::xybK},           {"ep_flag", &Table::ep_flag}, {"ep_square", &Table::ep_square},
      {"side_to_move", &Table::side_to_move}, {"null_ok", &Table::null_ok},
      {"was_capture", &Table::was_capture}};
  // Pointers to members let one loop compare each int field and report it by name.
  for (const Int_field& f : int_fields)
    if (a.*(f.member) != b.*(f.member)) return f.name;
  if (a.hash_lock != b.hash_lock) return "hash_lock";
  if (a.hash_index != b.hash_index) return "hash_index";
  if (a.pawn_key != b.pawn_key) return "pawn_key";
  return "";
}
