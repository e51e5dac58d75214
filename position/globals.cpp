// Definitions of the position subsystem's process-wide tables. The fixed tables
// are constant data, so a Table built during static initialisation already sees
// them; the masks, relations and random numbers are filled by the Init_ calls.
#include "position/globals.h"

namespace {

// X and E keep the board tables below one readable row per line; empty_board and start_board use
// them.
constexpr int X = OFF_BOARD;
constexpr int E = EMPTY;
// Short piece names, used only to spell out start_board row by row.
constexpr int wP = WHITE_PAWN, wN = WHITE_KNIGHT, wB = WHITE_BISHOP, wR = WHITE_ROOK,
              wQ = WHITE_QUEEN, wK = WHITE_KING;
constexpr int bP = BLACK_PAWN, bN = BLACK_KNIGHT, bB = BLACK_BISHOP, bR = BLACK_ROOK,
              bQ = BLACK_QUEEN, bK = BLACK_KING;

}  // namespace

// Board rows 0 to 11, one line each; columns 0 and 9 and rows 0, 1, 10, 11 are the border.
const int file_index[BOARD_SQUARES] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9,
};

// Counts from the top: the a8 row (indices 21 to 28) is 0 and the a1 row is 7. The two border rows
// on each side both read -1 above or 8 below. Example: e2 = 85 sits in array row 8, which gives 6.
const int rank_index[BOARD_SQUARES] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     1,  1,  1,  1,  1,  1,  1,  1,  1,  1,
     2,  2,  2,  2,  2,  2,  2,  2,  2,  2,
     3,  3,  3,  3,  3,  3,  3,  3,  3,  3,
     4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
     5,  5,  5,  5,  5,  5,  5,  5,  5,  5,
     6,  6,  6,  6,  6,  6,  6,  6,  6,  6,
     7,  7,  7,  7,  7,  7,  7,  7,  7,  7,
     8,  8,  8,  8,  8,  8,  8,  8,  8,  8,
     8,  8,  8,  8,  8,  8,  8,  8,  8,  8,
};

// Array row minus 2, so, unlike rank_index, each border row keeps its own value: -2 and -1 above,
// 8 and 9 below.
const int row_index[BOARD_SQUARES] = {
    -2, -2, -2, -2, -2, -2, -2, -2, -2, -2,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     1,  1,  1,  1,  1,  1,  1,  1,  1,  1,
     2,  2,  2,  2,  2,  2,  2,  2,  2,  2,
     3,  3,  3,  3,  3,  3,  3,  3,  3,  3,
     4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
     5,  5,  5,  5,  5,  5,  5,  5,  5,  5,
     6,  6,  6,  6,  6,  6,  6,  6,  6,  6,
     7,  7,  7,  7,  7,  7,  7,  7,  7,  7,
     8,  8,  8,  8,  8,  8,  8,  8,  8,  8,
     9,  9,  9,  9,  9,  9,  9,  9,  9,  9,
};

// Squares joined by steps of 9 share a number from 1 to 15, and the border reads 0. Example: a1 =
// 91, b2 = 82 and h8 = 28 all read 1.
const int diag9_index[BOARD_SQUARES] = {
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     0, 15, 14, 13, 12, 11, 10,  9,  1,  0,
     0, 14, 13, 12, 11, 10,  9,  1,  2,  0,
     0, 13, 12, 11, 10,  9,  1,  2,  3,  0,
     0, 12, 11, 10,  9,  1,  2,  3,  4,  0,
     0, 11, 10,  9,  1,  2,  3,  4,  5,  0,
     0, 10,  9,  1,  2,  3,  4,  5,  6,  0,
     0,  9,  1,  2,  3,  4,  5,  6,  7,  0,
     0,  1,  2,  3,  4,  5,  6,  7,  8,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
};

// Squares joined by steps of 11 share a number from 16 to 30, so they never equal a diag9_index
// value. Example: a8 = 21, b7 = 32 and h1 = 98 all read 16.
const int diag11_index[BOARD_SQUARES] = {
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     0, 16, 24, 25, 26, 27, 28, 29, 30,  0,
     0, 17, 16, 24, 25, 26, 27, 28, 29,  0,
     0, 18, 17, 16, 24, 25, 26, 27, 28,  0,
     0, 19, 18, 17, 16, 24, 25, 26, 27,  0,
     0, 20, 19, 18, 17, 16, 24, 25, 26,  0,
     0, 21, 20, 19, 18, 17, 16, 24, 25,  0,
     0, 22, 21, 20, 19, 18, 17, 16, 24,  0,
     0, 23, 22, 21, 20, 19, 18, 17, 16,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
};

// a8 reads 1, and the values alternate between 1 and 10 along every file and rank. Border squares
// read 0.
const int square_colour[BOARD_SQUARES] = {
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     0,  1, 10,  1, 10,  1, 10,  1, 10,  0,
     0, 10,  1, 10,  1, 10,  1, 10,  1,  0,
     0,  1, 10,  1, 10,  1, 10,  1, 10,  0,
     0, 10,  1, 10,  1, 10,  1, 10,  1,  0,
     0,  1, 10,  1, 10,  1, 10,  1, 10,  0,
     0, 10,  1, 10,  1, 10,  1, 10,  1,  0,
     0,  1, 10,  1, 10,  1, 10,  1, 10,  0,
     0, 10,  1, 10,  1, 10,  1, 10,  1,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
};

// Bit n lies on board index 21 + 10 * (n / 8) + n % 8, so bit 0 is a8 and bit 63 is h1. Example:
// bit 12 gives 21 + 10 + 4 = 35, which is e7.
const int square_of_bit[64] = {
    21, 22, 23, 24, 25, 26, 27, 28,
    31, 32, 33, 34, 35, 36, 37, 38,
    41, 42, 43, 44, 45, 46, 47, 48,
    51, 52, 53, 54, 55, 56, 57, 58,
    61, 62, 63, 64, 65, 66, 67, 68,
    71, 72, 73, 74, 75, 76, 77, 78,
    81, 82, 83, 84, 85, 86, 87, 88,
    91, 92, 93, 94, 95, 96, 97, 98,
};

// Border entries hold two spaces, so every entry prints as exactly two characters.
const char* const square_names[BOARD_SQUARES] = {
    "  ", "  ", "  ", "  ", "  ", "  ", "  ", "  ", "  ", "  ",
    "  ", "  ", "  ", "  ", "  ", "  ", "  ", "  ", "  ", "  ",
    "  ", "a8", "b8", "c8", "d8", "e8", "f8", "g8", "h8", "  ",
    "  ", "a7", "b7", "c7", "d7", "e7", "f7", "g7", "h7", "  ",
    "  ", "a6", "b6", "c6", "d6", "e6", "f6", "g6", "h6", "  ",
    "  ", "a5", "b5", "c5", "d5", "e5", "f5", "g5", "h5", "  ",
    "  ", "a4", "b4", "c4", "d4", "e4", "f4", "g4", "h4", "  ",
    "  ", "a3", "b3", "c3", "d3", "e3", "f3", "g3", "h3", "  ",
    "  ", "a2", "b2", "c2", "d2", "e2", "f2", "g2", "h2", "  ",
    "  ", "a1", "b1", "c1", "d1", "e1", "f1", "g1", "h1", "  ",
    "  ", "  ", "  ", "  ", "  ", "  ", "  ", "  ", "  ", "  ",
    "  ", "  ", "  ", "  ", "  ", "  ", "  ", "  ", "  ", "  ",
};

// Is_playing_square tells the 64 squares from the border by this table, so it must mark every
// border square OFF_BOARD.
const int empty_board[BOARD_SQUARES] = {
    X, X, X, X, X, X, X, X, X, X,
    X, X, X, X, X, X, X, X, X, X,
    X, E, E, E, E, E, E, E, E, X,
    X, E, E, E, E, E, E, E, E, X,
    X, E, E, E, E, E, E, E, E, X,
    X, E, E, E, E, E, E, E, E, X,
    X, E, E, E, E, E, E, E, E, X,
    X, E, E, E, E, E, E, E, E, X,
    X, E, E, E, E, E, E, E, E, X,
    X, E, E, E, E, E, E, E, E, X,
    X, X, X, X, X, X, X, X, X, X,
    X, X, X, X, X, X, X, X, X, X,
};

// Black's men fill array rows 2 and 3 and White's fill rows 8 and 9, matching square_names.
const int start_board[BOARD_SQUARES] = {
    X, X,  X,  X,  X,  X,  X,  X,  X,  X,
    X, X,  X,  X,  X,  X,  X,  X,  X,  X,
    X, bR, bN, bB, bQ, bK, bB, bN, bR, X,
    X, bP, bP, bP, bP, bP, bP, bP, bP, X,
    X, E,  E,  E,  E,  E,  E,  E,  E,  X,
    X, E,  E,  E,  E,  E,  E,  E,  E,  X,
    X, E,  E,  E,  E,  E,  E,  E,  E,  X,
    X, E,  E,  E,  E,  E,  E,  E,  E,  X,
    X, wP, wP, wP, wP, wP, wP, wP, wP, X,
    X, wR, wN, wB, wQ, wK, wB, wN, wR, X,
    X, X,  X,  X,  X,  X,  X,  X,  X,  X,
    X, X,  X,  X,  X,  X,  X,  X,  X,  X,
};

uint64_t square_mask[BOARD_SQUARES];
uint64_t file_rank_mask[BOARD_SQUARES];
uint64_t diagonal_mask[BOARD_SQUARES];
// A step between two squares on one line is at most 11 in size, so int8_t holds it.
int8_t line_step[BOARD_SQUARES][BOARD_SQUARES];
uint64_t bit_mask[64];
uint64_t knight_mask[BOARD_SQUARES];
uint64_t king_mask[BOARD_SQUARES];
int reach_table[BOARD_SQUARES][BOARD_SQUARES];

// Row 5 holds the white king's numbers and row 11 the black king's; Key_from_scratch and
// Zobrist_row index these rows.
uint32_t zobrist_lock[12][BOARD_SQUARES];
uint32_t zobrist_index[12][BOARD_SQUARES];
// Toggle_keys uses row 0 for white pawns and row 1 for black pawns.
uint32_t zobrist_pawn[2][BOARD_SQUARES];

int game_history_boards[GAME_HISTORY_SIZE][BOARD_SQUARES];
int game_history_sides[GAME_HISTORY_SIZE];
int game_history_rights[GAME_HISTORY_SIZE];
// -1 means an empty history: Count_occurrences loops up to and including this index, and
// Clear_game_history sets it back to -1.
int game_history_last = -1;

Move_list* cur_move_list = nullptr;
int gen_from = 0;

// Stays nullptr until the search installs it; Report_missing_promotion checks for null before
// making the call.
Search_context_report search_context_report = nullptr;
