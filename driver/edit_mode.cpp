#include "driver/edit_mode.h"

#include "book/library.h"
#include "driver/driver_globals.h"
#include "driver/game_record.h"
#include "driver/word_input.h"
#include "position/geometry.h"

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

bool Is_clearing_word(const char* word) { return Equal_ignoring_case(word, "clear") || Equal_ignoring_case(word, "#"); }

// A front end sets a position up by clearing the board and placing every man;
// its protocol has no castling words, so a king and a rook on their initial
// squares keep that castling, as the front end assumes. Refusing it would
// refuse the opponent's legal castling move.
void Castling_from_the_men(Table& pos) {
  const bool white_king = pos.Array[E1] == WHITE_KING;
  const bool black_king = pos.Array[E8] == BLACK_KING;
  pos.wRokirK = !(white_king && pos.Array[H1] == WHITE_ROOK);
  pos.wRokirB = !(white_king && pos.Array[A1] == WHITE_ROOK);
  pos.bRokirK = !(black_king && pos.Array[H8] == BLACK_ROOK);
  pos.bRokirB = !(black_king && pos.Array[A8] == BLACK_ROOK);
}

}  // namespace

int Apply_edit_word(Table& pos, const char* word, int* capitals_black) {
  if (Equal_ignoring_case(word, "end") || Equal_ignoring_case(word, ".")) return 1;
  if (Is_clearing_word(word)) {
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
    pos.Place(sq, EMPTY);
    return 0;
  }
  const int man = Man_of(word[0], *capitals_black);
  if (man != 0) pos.Place(sq, man);
  return 0;
}

void Finish_editing(Table& pos) {
  pos.Derive_from_board();
  pos.Set_keys();

  // The flag names the pawn that has just stepped twice; one that no longer
  // stands there cannot be taken en passant, and neither can one whose passed
  // square is now taken: the capture would land on that man, even an own one.
  const int stepped_pawn = pos.side_to_move == WHITE ? BLACK_PAWN : WHITE_PAWN;
  const int passed_square = pos.ep_square + (pos.side_to_move == WHITE ? -10 : 10);
  if (pos.ep_flag && (!pos.Holds(pos.ep_square, stepped_pawn) || !pos.Holds(passed_square, EMPTY)))
    pos.ep_flag = 0;
}

void Run_edit_mode() {
  fifty_move_count = 0;
  game_ply = 1;
  Start_control_count();
  int capitals_black = 0;
  bool cleared = false;
  char word[WORD_ARG_SIZE];
  while (Read_word_argument(word, WORD_ARG_SIZE)) {
    if (Is_clearing_word(word)) cleared = true;
    if (Apply_edit_word(game_table, word, &capitals_black)) break;
  }
  if (cleared) Castling_from_the_men(game_table);
  Finish_editing(game_table);
}
