/*
 * Turns moves, move lists, piece sets and the position record into text, passing every fragment to
 * Print_piece and ending lines with Print_end_line. A move prints as its two square names plus an
 * optional promotion letter. Print_table walks the board array in index order, shows only men and
 * empty squares, then lists each piece set as 64 bits and the remaining scalar fields.
 */
#include "position/print.h"

#include <string>

#include "platform/output.h"
#include "position/globals.h"

namespace {

// A line break follows every seventh move: with 15 moves the breaks come after moves 7 and 14, and
// one more closes the list.
constexpr int MOVES_PER_LINE = 7;
constexpr int SQUARES_PER_LINE = 8;

// True for a move from the seventh rank (A8 + 10 .. H8 + 10) onto any eighth-rank square, straight
// or diagonal; Is_black_promotion_step mirrors it for the first rank.
bool Is_white_promotion_step(int from, int to) {
  return from >= A8 + 10 && from <= H8 + 10 && to >= A8 && to <= H8;
}
bool Is_black_promotion_step(int from, int to) {
  return from >= A1 - 10 && from <= H1 - 10 && to >= A1 && to <= H1;
}

// The promotion letter a move prints, or nullptr when it prints none.
const char* Promotion_letter(int from, int to, int info) {
  // The code alone is not enough; it must belong to the colour whose promotion rows the move
  // spans. WHITE_ROOK on E7-E8 prints r, while the same code on any other move, or a castling
  // marker, prints nothing.
  const bool white_step = Is_white_promotion_step(from, to);
  const bool black_step = Is_black_promotion_step(from, to);
  if ((info == WHITE_QUEEN && white_step) || (info == BLACK_QUEEN && black_step)) return "q";
  if ((info == WHITE_ROOK && white_step) || (info == BLACK_ROOK && black_step)) return "r";
  if ((info == WHITE_BISHOP && white_step) || (info == BLACK_BISHOP && black_step)) return "b";
  if ((info == WHITE_KNIGHT && white_step) || (info == BLACK_KNIGHT && black_step)) return "n";
  return nullptr;
}

const char* Board_symbol(int code) {
  switch (code) {
    case WHITE_PAWN: return "P ";
    case WHITE_KNIGHT: return "N ";
    case WHITE_BISHOP: return "B ";
    case WHITE_ROOK: return "R ";
    case WHITE_QUEEN: return "Q ";
    case WHITE_KING: return "K ";
    case BLACK_PAWN: return "p ";
    case BLACK_KNIGHT: return "n ";
    case BLACK_BISHOP: return "b ";
    case BLACK_ROOK: return "r ";
    case BLACK_QUEEN: return "q ";
    case BLACK_KING: return "k ";
    // Any code not listed here, such as the border, yields nullptr, and Print_table skips that
    // square.
    case EMPTY: return ". ";
    default: return nullptr;
  }
}

bool Valid_square(int sq) { return sq >= 0 && sq < BOARD_SQUARES; }

}  // namespace

void Print_move(int posFrom, int posTo, int posInfo) {
  // A broken move still prints, as blanks, rather than reading outside the names.
  const char* from = Valid_square(posFrom) ? square_names[posFrom] : "  ";
  const char* to = Valid_square(posTo) ? square_names[posTo] : "  ";
  Print_piece(std::string(from) + to);
  if (const char* letter = Promotion_letter(posFrom, posTo, posInfo)) Print_piece(letter);
  Print_piece(" ");
}

void Print_move_list(const Move_list& list) {
  // The count is clamped into 0..MAX_MOVES - 1, the slots a list can hold, so a corrupt count
  // never reads past moves.
  const int count = list.count < 0 ? 0 : (list.count >= MAX_MOVES ? MAX_MOVES - 1 : list.count);
  for (int i = 1; i <= count; ++i) {
    Print_piece(std::to_string(i) + ". ");
    Print_move(list.moves[i].posFrom, list.moves[i].posTo, list.moves[i].posInfo);
    Print_piece(" ");
    if (i % MOVES_PER_LINE == 0) Print_end_line();
  }
  Print_end_line();
  Print_piece("All " + std::to_string(count) + " moves");
  Print_end_line();
}

void Print_bitboard(uint64_t set) {
  // Bit 0 comes first, one character per bit, with no separators.
  for (int n = 0; n < 64; ++n) Print_piece((set >> n) & 1ULL ? "1" : "0");
}

void Table::Print_table() const {
  Print_end_line();
  int printed = 0;
  for (int sq = 0; sq < BOARD_SQUARES; ++sq) {
    const char* symbol = Board_symbol(Array[sq]);
    if (symbol == nullptr) continue;
    Print_piece(symbol);
    // A row ends after every eighth symbol printed; skipped squares are not counted.
    if (++printed % SQUARES_PER_LINE == 0) Print_end_line();
  }
  struct Labelled_set { const char* label; uint64_t set; };
  const Labelled_set sets[10] = {{"WPawns: ", WPawns},   {"WKnight: ", WKnight},
                                 {"WBishop: ", WBishop}, {"WRook: ", WRook},
                                 {"WQuins: ", WQuins},   {"BPawns: ", BPawns},
                                 {"BKnight: ", BKnight}, {"BBishop: ", BBishop},
                                 {"BRook: ", BRook},     {"BQuins: ", BQuins}};
  for (const Labelled_set& entry : sets) {
    Print_piece(entry.label);
    Print_bitboard(entry.set);
    Print_end_line();
  }
  struct Labelled_value { const char* label; int value; };
  const Labelled_value values[6] = {{"wRokirB= ", wRokirB}, {"wRokirK= ", wRokirK},
                                    {"bRokirB= ", bRokirB}, {"bRokirK= ", bRokirK},
                                    {"xywK= ", xywK},       {"xybK= ", xybK}};
  for (const Labelled_value& entry : values) {
    Print_piece(entry.label + std::to_string(entry.value));
    Print_end_line();
  }
  Print_piece("Kol_figur  is  " + std::to_string(Kol_figur));
  Print_end_line();
}
