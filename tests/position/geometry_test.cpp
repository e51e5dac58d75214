/*
 * Checks the mailbox geometry tables against what row and column arithmetic says they must hold.
 * The board is ten columns by twelve rows, and the playing squares are rows 2 to 9 and columns 1
 * to 8. Playing encodes that rule, so the line indices, square colours, bit numbering, knight and
 * king masks and reach table can be compared over every pair of squares. The name tables and the
 * empty and start board templates are checked the same way.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "position/geometry.h"
#include "tests/support/position_setup.h"

namespace {

class Geometry : public testing::Test {
 protected:
  void SetUp() override { Init_position_tables(); }
};

// For example, e2 is 85, row 8 and column 5, while 20, 29, 30 and 99 are border squares.
bool Playing(int sq) {
  const int row = sq / 10, column = sq % 10;
  return row >= 2 && row <= 9 && column >= 1 && column <= 8;
}

TEST_F(Geometry, IndexTablesAtTheirEdges) {
  // file_index counts from 1 on the a-file. rank_index is 0 on rank 8, 7 on rank 1, -1 on the two
  // top border rows and 8 on the two bottom ones. row_index is the row minus 2.
  EXPECT_EQ(file_index[E8], 5);
  EXPECT_EQ(rank_index[E8], 0);
  EXPECT_EQ(rank_index[E1], 7);
  for (int sq = 0; sq < 20; ++sq) EXPECT_EQ(rank_index[sq], -1) << sq;
  for (int sq = 100; sq < 120; ++sq) EXPECT_EQ(rank_index[sq], 8) << sq;
  EXPECT_EQ(rank_index[30], 1);  // border column of rank 7
  EXPECT_EQ(file_index[30], 0);
  EXPECT_EQ(file_index[109], 9);
  EXPECT_EQ(row_index[0], -2);
  EXPECT_EQ(row_index[119], 9);

  // diag9_index stays the same along a1–h8 lines (step -9), and diag11_index along a8–h1 lines
  // (step 11). Their ranges, 1–15 and 16–30, do not overlap.
  EXPECT_EQ(diag9_index[A1], 1);
  EXPECT_EQ(diag9_index[B1 - 10], 1);  // b2
  EXPECT_EQ(diag9_index[H8], 1);
  EXPECT_EQ(diag9_index[A8], 15);
  EXPECT_EQ(diag9_index[H1], 8);
  EXPECT_EQ(diag11_index[A8], 16);
  EXPECT_EQ(diag11_index[H1], 16);
  EXPECT_EQ(diag11_index[B8], 24);
  EXPECT_EQ(diag11_index[H8], 30);
  EXPECT_EQ(diag11_index[A1], 23);

  // The two colours are marked 1 and 10, and only their equality is relied on below.
  EXPECT_EQ(square_colour[A8], 1);
  EXPECT_EQ(square_colour[H1], 1);
  EXPECT_EQ(square_colour[A1], 10);
  EXPECT_EQ(square_colour[H8], 10);
}

// Border squares carry diagonal number 0. Between playing squares, dr == -dc is the a1–h8
// direction and dr == dc the a8–h1 direction, so equal numbers must mean a shared diagonal and
// nothing else.
TEST_F(Geometry, DiagonalNumbersNameTheDiagonals) {
  for (int a = 0; a < BOARD_SQUARES; ++a) {
    if (!Playing(a)) {
      EXPECT_EQ(diag9_index[a], 0) << a;
      EXPECT_EQ(diag11_index[a], 0) << a;
      continue;
    }
    EXPECT_GE(diag9_index[a], 1);
    EXPECT_LE(diag9_index[a], 15);
    EXPECT_GE(diag11_index[a], 16);
    EXPECT_LE(diag11_index[a], 30);
    for (int b = 0; b < BOARD_SQUARES; ++b) {
      if (!Playing(b)) continue;
      const int dr = a / 10 - b / 10, dc = a % 10 - b % 10;
      EXPECT_EQ(diag9_index[a] == diag9_index[b], dr == -dc) << a << " " << b;
      EXPECT_EQ(diag11_index[a] == diag11_index[b], dr == dc) << a << " " << b;
      EXPECT_EQ(square_colour[a] == square_colour[b], (dr + dc) % 2 == 0) << a << " " << b;
    }
  }
}

// Bit n counts from a8 along each rank toward h1. The map is one to one over the 64 playing
// squares, and the mask is zero everywhere else.
TEST_F(Geometry, BitNumberingBothWays) {
  EXPECT_EQ(square_mask[A8], 1ULL);
  EXPECT_EQ(square_mask[H1], 1ULL << 63);
  for (int sq : {20, 29, 30, 99, 0, 119}) EXPECT_EQ(square_mask[sq], 0u) << sq;
  EXPECT_EQ(square_of_bit[0], A8);
  EXPECT_EQ(square_of_bit[7], H8);
  EXPECT_EQ(square_of_bit[8], A8 + 10);
  EXPECT_EQ(square_of_bit[56], A1);
  EXPECT_EQ(square_of_bit[63], H1);
  uint64_t all = 0;
  for (int n = 0; n < 64; ++n) {
    EXPECT_EQ(bit_mask[n], 1ULL << n);
    EXPECT_EQ(square_mask[square_of_bit[n]], bit_mask[n]);
    all |= square_mask[square_of_bit[n]];
  }
  EXPECT_EQ(all, ~0ULL);
  int playing = 0;
  for (int sq = 0; sq < BOARD_SQUARES; ++sq) playing += square_mask[sq] != 0;
  EXPECT_EQ(playing, 64);
}

TEST_F(Geometry, KnightAndKingMasks) {
  // In mailbox numbers, b6 is 42, c7 is 33, a7 is 31, b7 is 32 and e4 is 65.
  const int b6 = 42, c7 = 33, a7 = 31, b7 = 32, e4 = 65;
  EXPECT_EQ(knight_mask[A8], square_mask[b6] | square_mask[c7]);
  EXPECT_EQ(king_mask[A8], square_mask[a7] | square_mask[b7] | square_mask[B8]);
  EXPECT_EQ(Bit_count(knight_mask[e4]), 8);
  EXPECT_EQ(Bit_count(king_mask[e4]), 8);
  EXPECT_EQ(Bit_count(knight_mask[H1]), 2);
  EXPECT_EQ(Bit_count(king_mask[H1]), 3);
  // Squares outside A8..H1 have empty masks. Inside, a mask bit is set exactly for a knight jump
  // or a king step.
  for (int sq = 0; sq < BOARD_SQUARES; ++sq) {
    if (sq < A8 || sq > H1) {
      EXPECT_EQ(knight_mask[sq], 0u) << sq;
      EXPECT_EQ(king_mask[sq], 0u) << sq;
    }
    if (!Playing(sq)) continue;
    for (int target = 0; target < BOARD_SQUARES; ++target) {
      if (!Playing(target)) continue;
      const int dr = std::abs(sq / 10 - target / 10), dc = std::abs(sq % 10 - target % 10);
      const bool knight = (dr == 1 && dc == 2) || (dr == 2 && dc == 1);
      const bool king = dr <= 1 && dc <= 1 && (dr + dc) > 0;
      EXPECT_EQ((knight_mask[sq] & square_mask[target]) != 0, knight) << sq << " " << target;
      EXPECT_EQ((king_mask[sq] & square_mask[target]) != 0, king) << sq << " " << target;
    }
  }
}

// reach_table marks pairs on one rank, file or diagonal, or a knight jump apart: a8 reaches h1 and
// c7 but not d6. It is symmetric and never marks a square against itself.
TEST_F(Geometry, ReachTable) {
  const int c7 = 33, d6 = 44;
  EXPECT_EQ(reach_table[A8][H1], 1);
  EXPECT_EQ(reach_table[A8][c7], 1);
  EXPECT_EQ(reach_table[A8][d6], 0);
  for (int a = 0; a < BOARD_SQUARES; ++a) {
    EXPECT_EQ(reach_table[a][a], 0) << a;
    for (int b = 0; b < BOARD_SQUARES; ++b) {
      EXPECT_EQ(reach_table[a][b], reach_table[b][a]) << a << " " << b;
      if (!Playing(a) || !Playing(b) || a == b) continue;
      const int dr = std::abs(a / 10 - b / 10), dc = std::abs(a % 10 - b % 10);
      const bool line = dr == 0 || dc == 0 || dr == dc;
      const bool knight = (dr == 1 && dc == 2) || (dr == 2 && dc == 1);
      EXPECT_EQ(reach_table[a][b], line || knight ? 1 : 0) << a << " " << b;
    }
  }
  // Border squares follow the same rule: all of them share diagonal number 0.
  EXPECT_EQ(reach_table[0][119], 1);
}

TEST_F(Geometry, BitOperations) {
  EXPECT_EQ(Lowest_bit_index(1ULL << 63), 63);
  EXPECT_EQ(Lowest_bit_index((1ULL << 5) | (1ULL << 40)), 5);
  EXPECT_EQ(Lowest_bit_index(1ULL), 0);
  EXPECT_EQ(Bit_count(~0ULL), 64);
  EXPECT_EQ(Bit_count(0), 0);
  EXPECT_EQ(Bit_count((1ULL << 5) | (1ULL << 40)), 2);
}

// Off-board squares are named by two spaces, and every playing name turns back into its square
// through Square_from_name.
TEST_F(Geometry, SquareNames) {
  EXPECT_STREQ(square_names[A8], "a8");
  EXPECT_STREQ(square_names[H8], "h8");
  EXPECT_STREQ(square_names[85], "e2");
  EXPECT_STREQ(square_names[H1], "h1");
  for (int sq = 0; sq < BOARD_SQUARES; ++sq) {
    if (Playing(sq)) {
      EXPECT_EQ(square_names[sq][0], 'a' + sq % 10 - 1);
      EXPECT_EQ(square_names[sq][1], '0' + 10 - sq / 10);
      EXPECT_EQ(Square_from_name(square_names[sq]), sq);
    } else {
      EXPECT_STREQ(square_names[sq], "  ") << sq;
    }
  }
}

// Only exactly two characters, a lowercase file a–h and then a rank 1–8, give a square. Anything
// else, including null, gives 0, which is a border square.
TEST_F(Geometry, SquareFromName) {
  struct Case { const char* name; int square; };
  const Case cases[] = {{"a8", 21}, {"h8", 28}, {"e2", 85}, {"a1", 91}, {"h1", 98},
                        {"E2", 0},  {"e9", 0},  {"i1", 0},  {"e", 0},   {"", 0},
                        {"e2e4", 0}, {"  ", 0}, {"e0", 0},  {"a10", 0}, {"e2 ", 0}};
  for (const Case& c : cases) EXPECT_EQ(Square_from_name(c.name), c.square) << '"' << c.name << '"';
  EXPECT_EQ(Square_from_name(nullptr), 0);
}

TEST_F(Geometry, BoardTemplates) {
  for (int sq = 0; sq < BOARD_SQUARES; ++sq) {
    EXPECT_EQ(empty_board[sq], Playing(sq) ? EMPTY : OFF_BOARD) << sq;
    if (!Playing(sq)) {
      EXPECT_EQ(start_board[sq], OFF_BOARD) << sq;
    }
  }
  // A8 + f walks rank 8 and each +10 steps one rank down, so r = 2..5 covers ranks 6 to 3, and A1
  // - 10 starts rank 2.
  const int back_black[8] = {BLACK_ROOK, BLACK_KNIGHT, BLACK_BISHOP, BLACK_QUEEN,
                             BLACK_KING, BLACK_BISHOP, BLACK_KNIGHT, BLACK_ROOK};
  const int back_white[8] = {WHITE_ROOK, WHITE_KNIGHT, WHITE_BISHOP, WHITE_QUEEN,
                             WHITE_KING, WHITE_BISHOP, WHITE_KNIGHT, WHITE_ROOK};
  for (int f = 0; f < 8; ++f) {
    EXPECT_EQ(start_board[A8 + f], back_black[f]);
    EXPECT_EQ(start_board[A8 + 10 + f], BLACK_PAWN);
    for (int r = 2; r <= 5; ++r) EXPECT_EQ(start_board[A8 + 10 * r + f], EMPTY);
    EXPECT_EQ(start_board[A1 - 10 + f], WHITE_PAWN);
    EXPECT_EQ(start_board[A1 + f], back_white[f]);
  }
}

}  // namespace
