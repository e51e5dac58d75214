/*
 * Reads a copy of the probed board, tb_board, held as 10-wide indices, and answers the index
 * functions in tablebase squares a1 = 0 to h8 = 63. Side tags become colours through tb_side_white
 * and tb_swap_colours. Men of one kind are reported one at a time: Tb_next_piece keeps its place
 * in tb_cursor, tb_last_kind and tb_last_side, so Tb_reset_cursor must run before each new
 * position.
 */
#include "tablebases/tb_callbacks.h"

int32_t tb_board[BOARD_SQUARES];
int32_t tb_swap_colours = 0;
int32_t tb_side_white = TB_SIDE_A_TAG;
int32_t tb_side_black = TB_SIDE_B_TAG;
int32_t tb_ep_square = NO_EN_PASSANT;
uint32_t tb_index = 0;
int32_t tb_cursor = 0;
int32_t tb_last_kind = TB_NO_KIND;
int32_t tb_last_side = 0;

namespace {

// Rows 2 to 9 and columns 1 to 8 form the board; row 9, column 1 gives 0, and row 2, column 8
// gives 7 * 8 + 7 = 63.
constexpr int32_t Tablebase_square(int board_square) {
  int row = board_square / 10;
  int column = board_square % 10;
  if (row < 2 || row > 9 || column < 1 || column > 8) return 0;
  return (9 - row) * 8 + (column - 1);
}

struct Square_map {
  int32_t values[BOARD_SQUARES];
  constexpr Square_map() : values() {
    for (int s = 0; s < BOARD_SQUARES; ++s) values[s] = Tablebase_square(s);
  }
};
constexpr Square_map square_map;

constexpr int white_codes[6] = {0, WHITE_PAWN, WHITE_KNIGHT, WHITE_BISHOP, WHITE_ROOK, WHITE_QUEEN};
constexpr int black_codes[6] = {0, BLACK_PAWN, BLACK_KNIGHT, BLACK_BISHOP, BLACK_ROOK, BLACK_QUEEN};

// A side tag names White's men unless the colours are exchanged.
bool Tag_is_white(int side_tag) { return (side_tag == tb_side_white) != (tb_swap_colours != 0); }

}  // namespace

const int32_t (&square_to_64)[BOARD_SQUARES] = square_map.values;

void Tb_reset_cursor() {
  tb_cursor = 0;
  tb_last_kind = TB_NO_KIND;
}

void Tb_set_sides() {
  tb_side_white = TB_SIDE_A_TAG;
  tb_side_black = TB_SIDE_B_TAG;
}

int Tb_king_square(int side_tag) {
  int king = Tag_is_white(side_tag) ? WHITE_KING : BLACK_KING;
  for (int s = 0; s < BOARD_SQUARES; ++s)
    if (tb_board[s] == king) return square_to_64[s];
  return 0;
}

int Tb_next_piece(int side_tag, int kind) {
  if (kind < TB_PAWN || kind > TB_QUEEN) return 0;
  // A new kind or side restarts the scan from square 0; the first, second, third and only wrappers
  // all share this cursor.
  if (kind != tb_last_kind || side_tag != tb_last_side) tb_cursor = 0;
  int code = Tag_is_white(side_tag) ? white_codes[kind] : black_codes[kind];
  for (int s = tb_cursor; s < BOARD_SQUARES; ++s)
    if (tb_board[s] == code) {
      tb_cursor = s + 1;
      tb_last_kind = kind;
      tb_last_side = side_tag;
      return square_to_64[s];
    }
  // An exhausted scan parks the cursor at the end, so further calls for the same kind and side
  // keep returning 0.
  tb_cursor = BOARD_SQUARES;
  return 0;
}

int Tb_first_piece(int side_tag, int kind) { return Tb_next_piece(side_tag, kind); }
int Tb_second_piece(int side_tag, int kind) { return Tb_next_piece(side_tag, kind); }
int Tb_third_piece(int side_tag, int kind) { return Tb_next_piece(side_tag, kind); }
int Tb_only_piece(int side_tag, int kind) { return Tb_next_piece(side_tag, kind); }
