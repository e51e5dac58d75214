#include "book/library.h"
#include "driver/edit_mode.h"

#include "driver/driver_globals.h"
#include "driver/word_input.h"
#include "position/geometry.h"
#include "position/hash.h"
#include "position/pawn_hash.h"
#include "position/pieces.h"

namespace {

struct Man_letter {
  char letter;
  int white_code;
  int black_code;
};

constexpr Man_letter MAN_LETTERS[] = {
    {'P', WHITE_PAWN, BLACK_PAWN},     {'N', WHITE_KNIGHT, BLACK_KNIGHT},
    {'B', WHITE_BISHOP, BLACK_BISHOP}, {'R', WHITE_ROOK, BLACK_ROOK},
    {'Q', WHITE_QUEEN, BLACK_QUEEN},   {'K', WHITE_KING, BLACK_KING},
};

// The man a letter places: a small letter is always Black, a capital takes the
// current colour. 0 for a letter that names no man.
int Man_of(char letter, int capitals_black) {
  for (const Man_letter& m : MAN_LETTERS) {
    if (letter == m.letter) return capitals_black ? m.black_code : m.white_code;
    if (letter == m.letter - 'A' + 'a') return m.black_code;
  }
  return 0;
}

bool Holds(const Table& pos, int sq, int code) {
  return sq > 0 && sq < BOARD_SQUARES && pos.Array[sq] == code;
}

// With two kings of a colour on the board one of them is the king: the one the
// record already names when it still stands there, else the first on the board.
int King_square_after_edit(const Table& pos, int old_square, int first_found, int code) {
  return Holds(pos, old_square, code) ? old_square : first_found;
}

}  // namespace

int Apply_edit_word(Table& pos, const char* word, int* capitals_black) {
  if (Equal_ignoring_case(word, "end") || Equal_ignoring_case(word, ".")) return 1;
  if (Equal_ignoring_case(word, "clear") || Equal_ignoring_case(word, "#")) {
    pos.Clear_table();
    return 0;
  }
  if (Equal_ignoring_case(word, "c")) {
    *capitals_black = 1;
    return 0;
  }
  const int sq = word[0] != '\0' ? Square_from_name(word + 1) : 0;
  if (sq == 0) return 0;
  if (word[0] == '0') {
    pos.Array[sq] = EMPTY;
    return 0;
  }
  const int man = Man_of(word[0], *capitals_black);
  if (man != 0) pos.Array[sq] = man;
  return 0;
}

void Finish_editing(Table& pos) {
  pos.WPawns = pos.WKnight = pos.WBishop = pos.WRook = pos.WQuins = 0;
  pos.BPawns = pos.BKnight = pos.BBishop = pos.BRook = pos.BQuins = 0;
  pos.Kol_figur = 0;
  int white_king = 0, black_king = 0;
  for (int sq = 0; sq < BOARD_SQUARES; ++sq) {
    const int code = pos.Array[sq];
    if (code == EMPTY || code == OFF_BOARD) continue;
    ++pos.Kol_figur;
    if (Has_piece_set(code)) Piece_set(pos, code) |= square_mask[sq];
    else if (code == WHITE_KING && white_king == 0) white_king = sq;
    else if (code == BLACK_KING && black_king == 0) black_king = sq;
  }
  pos.xywK = King_square_after_edit(pos, pos.xywK, white_king, WHITE_KING);
  pos.xybK = King_square_after_edit(pos, pos.xybK, black_king, BLACK_KING);

  pos.hash_lock = Calc_hash_lock(pos);
  pos.hash_index = Calc_hash_index(pos);
  pos.pawn_key = Calc_pawn_key(pos);

  // The flag names the pawn that has just stepped twice; one that no longer
  // stands there cannot be taken en passant, and neither can one whose passed
  // square is now taken: the capture would land on that man, even an own one.
  const int stepped_pawn = pos.side_to_move == WHITE ? BLACK_PAWN : WHITE_PAWN;
  const int passed_square = pos.ep_square + (pos.side_to_move == WHITE ? -10 : 10);
  if (pos.ep_flag && (!Holds(pos, pos.ep_square, stepped_pawn) || !Holds(pos, passed_square, EMPTY)))
    pos.ep_flag = 0;
}

void Run_edit_mode() {
  fifty_move_count = 0;
  game_ply = 1;
  int capitals_black = 0;
  char word[WORD_ARG_SIZE];
  while (Read_word_argument(word, WORD_ARG_SIZE)) {
    if (Apply_edit_word(game_table, word, &capitals_black)) break;
  }
  Finish_editing(game_table);
}
