// Boards no game reaches (touching kings, missing men, pawns on the last ranks,
// stray arguments) must get an entry inside the side's range or none at all.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tablebases/index/tb_enum.h"
#include "tablebases/index/tb_index.h"
#include "tablebases/tb_callbacks.h"
#include "tests/support/tb_catalogue_rows.h"
#include "tests/support/tb_positions.h"

namespace {

#ifdef BELVANE_SANITIZE_BUILD
// Sanitizer builds run fewer random rounds per table side.
constexpr int ROUNDS = 40;
#else
constexpr int ROUNDS = 300;
#endif

class Edited_boards : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Tb_init_enumerations(); }
};

// kpkp and five-man names ending in "pkp", e.g. "kppkp" and "knpkp".
bool Reads_en_passant(const std::string& name) {
  return name == "kpkp" || (name.size() == 5 && name.substr(2) == "pkp");
}

// No entry at all also counts as in range.
bool In_range(uint32_t entry, const Tb_catalogue_row& row, int side) {
  return entry == TB_NO_INDEX || entry < row.range[side];
}

constexpr int codes[] = {WHITE_PAWN, WHITE_KNIGHT, WHITE_BISHOP, WHITE_ROOK, WHITE_QUEEN, WHITE_KING,
                         BLACK_PAWN, BLACK_KNIGHT, BLACK_BISHOP, BLACK_ROOK, BLACK_QUEEN, BLACK_KING};

// Maps a square 0 to 63 to the 10-wide board with a border: a1 (0) gives 91 and h8 (63) gives 28.
int Board_index(int s) { return (9 - (s >> 3)) * 10 + (s & 7) + 1; }

TEST_F(Edited_boards, TouchingKingsHaveNoEntry) {
  std::mt19937 rng(7);
  for (const Tb_catalogue_row& row : tb_catalogue_rows) {
    Tb_shape shape = Tb_parse_shape(row.name);
    for (int side = 0; side < 2; ++side) {
      Tb_test_position p = Tb_random_legal(shape, side == 1, rng);
      // Flipping the lowest bit pairs files a-b, c-d, e-f and g-h, so the new square is always
      // beside king_a on its rank.
      p.king_b = p.king_a ^ 1;  // the neighbour on the same rank
      bool clash = false;
      for (int i = 0; i < shape.count; ++i) clash = clash || p.square[i] == p.king_b;
      // Skipped when that square already holds a man, since two would share it.
      if (clash) continue;
      EXPECT_EQ(Tb_index_at(row.index[side], shape, p, false), TB_NO_INDEX) << row.name << " side " << side;
    }
  }
}

TEST_F(Edited_boards, PawnsOnTheLastRanksHaveNoEntry) {
  std::mt19937 rng(8);
  for (const Tb_catalogue_row& row : tb_catalogue_rows) {
    Tb_shape shape = Tb_parse_shape(row.name);
    for (int i = 0; i < shape.count; ++i) {
      if (shape.kind[i] != TB_PAWN) continue;
      for (int side = 0; side < 2; ++side) {
        Tb_test_position p = Tb_random_legal(shape, side == 1, rng);
        // A random square on rank 1 (0 to 7) or rank 8 (56 to 63).
        int last = (rng() % 2 ? 56 : 0) + static_cast<int>(rng() % 8);
        // Positions without an entry before the edit are skipped, so a failure can only come from
        // moving the pawn.
        if (Tb_index_at(row.index[side], shape, p, false) == TB_NO_INDEX) continue;
        bool clash = last == p.king_a || last == p.king_b;
        for (int j = 0; j < shape.count; ++j) clash = clash || p.square[j] == last;
        if (clash) continue;
        p.square[i] = last;
        EXPECT_EQ(Tb_index_at(row.index[side], shape, p, false), TB_NO_INDEX) << row.name << " side " << side;
      }
    }
  }
}

TEST_F(Edited_boards, StrayArgumentsAndMissingOrExtraMenStayInRange) {
  std::mt19937 rng(9);
  const int stray_ep[] = {NO_EN_PASSANT, -1, 64, 1000, -11164, 20, 43, 0, 63};
  const int stray_invert[] = {0, 1, 2, -1, 99};
  for (const Tb_catalogue_row& row : tb_catalogue_rows) {
    Tb_shape shape = Tb_parse_shape(row.name);
    for (int side = 0; side < 2; ++side)
      for (int round = 0; round < ROUNDS; ++round) {
        // The position goes onto tb_board first; the edits below change that board directly, and
        // the index function is then called with raw arguments from the stray lists.
        Tb_place(shape, Tb_random_legal(shape, side == 1, rng), false);
        // Remove or add up to two men, kings included, anywhere on the board.
        for (int edit = static_cast<int>(rng() % 3); edit > 0; --edit) {
          // Each edit either empties the square or puts any of the twelve piece codes there, kings
          // included.
          int s = Board_index(static_cast<int>(rng() % 64));
          tb_board[s] = rng() % 2 ? EMPTY : codes[rng() % 12];
        }
        tb_swap_colours = static_cast<int>(rng() % 2);
        int ep = stray_ep[rng() % 9];
        int invert = stray_invert[rng() % 5];
        Tb_reset_cursor();
        uint32_t entry = row.index[side](tb_side_white, tb_side_black, ep, invert);
        // The board is cleared before the assertion, because a failing ASSERT leaves the test at
        // once and would leave men for the next one.
        Tb_clear_board();
        ASSERT_TRUE(In_range(entry, row, side)) << row.name << " side " << side << " entry " << entry;
      }
  }
}

TEST_F(Edited_boards, EmptyBoardStaysInRange) {
  Tb_clear_board();
  for (const Tb_catalogue_row& row : tb_catalogue_rows)
    for (int side = 0; side < 2; ++side) {
      Tb_reset_cursor();
      EXPECT_TRUE(In_range(row.index[side](1, 2, NO_EN_PASSANT, 0), row, side)) << row.name;
    }
}

// A side to move without men cannot be in check by contact, so every well-formed
// position has an entry there, checks included.
TEST_F(Edited_boards, WellFormedPositionsStayInRange) {
  std::mt19937 rng(10);
  for (const Tb_catalogue_row& row : tb_catalogue_rows) {
    Tb_shape shape = Tb_parse_shape(row.name);
    for (int side = 0; side < 2; ++side) {
      // Side B is to move and side A holds every man, so the side to move has only its king.
      bool bare = side == 1 && shape.men_a == shape.count;
      for (int round = 0; round < ROUNDS; ++round) {
        Tb_test_position p{static_cast<int>(rng() % 64), static_cast<int>(rng() % 64), {0, 0, 0}};
        for (int i = 0; i < shape.count; ++i)
          p.square[i] =
              shape.kind[i] == TB_PAWN ? 8 + static_cast<int>(rng() % 48) : static_cast<int>(rng() % 64);
        if (!Tb_well_formed(shape, p)) continue;
        uint32_t entry = Tb_index_at(row.index[side], shape, p, rng() % 2 == 1);
        ASSERT_TRUE(In_range(entry, row, side)) << row.name << " side " << side;
        if (bare) {
          ASSERT_NE(entry, TB_NO_INDEX) << row.name;
        }
      }
    }
  }
}

// Only the tables with pawns on both sides read the en-passant argument, and
// pawnless tables read neither it nor the invert flag.
TEST_F(Edited_boards, UnreadArgumentsChangeNothing) {
  std::mt19937 rng(11);
  for (const Tb_catalogue_row& row : tb_catalogue_rows) {
    Tb_shape shape = Tb_parse_shape(row.name);
    for (int side = 0; side < 2; ++side)
      for (int round = 0; round < 50; ++round) {
        Tb_test_position p = Tb_random_legal(shape, side == 1, rng);
        uint32_t plain = Tb_index_at(row.index[side], shape, p, false);
        // For a table that does not read en passant, any square 0 to 63 must give the same entry
        // as none.
        if (!Reads_en_passant(row.name)) {
          Tb_place(shape, p, false);
          EXPECT_EQ(row.index[side](1, 2, static_cast<int>(rng() % 64), 0), plain) << row.name;
        }
        // For a table without pawns, setting the invert flag must change nothing.
        if (!shape.pawns) {
          Tb_place(shape, p, false);
          EXPECT_EQ(row.index[side](1, 2, NO_EN_PASSANT, 1), plain) << row.name;
        }
      }
  }
}

}  // namespace

namespace {

// Each test runs in a process of its own under ctest; run alone, this one finds
// the tables unbuilt and checks that nothing reads them.
TEST(Unbuilt_enumeration, FunctionsReadNoTableBeforeTheBuild) {
  // tb_enum_built is set once the tables are built, and the test only means something before that.
  if (tb_enum_built) GTEST_SKIP() << "another test built the tables in this process";
  std::mt19937 rng(12);
  for (const Tb_catalogue_row& row : tb_catalogue_rows) {
    Tb_shape shape = Tb_parse_shape(row.name);
    for (int side = 0; side < 2; ++side) {
      // Even with the enumerations unbuilt, every entry must be none or below the range.
      uint32_t entry = Tb_index_at(row.index[side], shape, Tb_random_legal(shape, side == 1, rng), false);
      EXPECT_TRUE(In_range(entry, row, side)) << row.name;
    }
  }
}

}  // namespace
