// Leaf counts against published figures: the strongest check of generation,
// the legality shortcuts and make/unmake together.
#include <gtest/gtest.h>

#include "position/globals.h"
#include "search/search_globals.h"
#include "suites/perft.h"
#include "tests/support/fen.h"
#include "tests/support/perft_data.h"
#include "tests/support/position_setup.h"

namespace {

uint64_t Count(Table& pos, int depth) {
  perft_leaves = 0;
  pos.Perft(pos, depth, -PERFT_WINDOW, PERFT_WINDOW);
  return perft_leaves;
}

class PerftCounts : public ::testing::TestWithParam<Perft_case> {
 protected:
  void SetUp() override { Init_position_tables(); }
};

TEST_P(PerftCounts, MatchesPublishedFigure) {
  const Perft_case& c = GetParam();
  Table pos;
  ASSERT_TRUE(Load_fen(pos, c.fen));
  const Table before = pos;
  const int ply_before = ply;
  EXPECT_EQ(Count(pos, c.depth), c.leaves);
  EXPECT_EQ(Table_difference(before, pos), "");
  EXPECT_EQ(ply, ply_before);
}

INSTANTIATE_TEST_SUITE_P(Public, PerftCounts, ::testing::ValuesIn(Public_perft_cases()),
                         [](const ::testing::TestParamInfo<Perft_case>& info) { return info.param.name; });

// The sanitizer build is about ten times slower, so it counts one ply less.
#ifdef BELVANE_SANITIZE_BUILD
constexpr int SUITE_DEPTH = 3;
#else
constexpr int SUITE_DEPTH = 4;
#endif

TEST(PerftSuite, EveryPositionToModestDepth) {
  Init_position_tables();
  const std::vector<Suite_position> suite = Read_perft_suite(BELVANE_DATA_DIR "/perftsuite.epd");
  ASSERT_EQ(suite.size(), 126u);
  for (const Suite_position& p : suite) {
    Table pos;
    ASSERT_TRUE(Load_fen(pos, p.fen)) << p.fen;
    for (int depth = 1; depth <= SUITE_DEPTH && depth < static_cast<int>(p.leaves.size()); ++depth)
      ASSERT_EQ(Count(pos, depth), p.leaves[depth]) << p.fen << " depth " << depth;
  }
}

// A set-up position reaches an en-passant capture that uncovers a bishop's line
// through the taken pawn's square; the king's shortcut test alone would miss it.
TEST(PerftLegality, EnPassantThatUncoversTheKingIsIllegal) {
  Init_position_tables();
  Table pos;
  ASSERT_TRUE(Load_fen(pos, "8/5bk1/8/2Pp4/8/1K6/8/8 w - d6"));
  EXPECT_EQ(Count(pos, 1), 8u);
  Move_list legal;
  cur_move_list = &legal;
  pos.Gen_legal_moves(WHITE);
  EXPECT_EQ(legal.count, 8);
}

TEST(PerftLegality, LeafCounterDoesNotWrapAt32Bits) {
  Init_position_tables();
  Table pos;
  pos.Set_start_position();
  perft_leaves = 0xFFFFFFFFull;
  pos.Perft(pos, 1, -PERFT_WINDOW, PERFT_WINDOW);
  EXPECT_EQ(perft_leaves, 0xFFFFFFFFull + 20);
}

}  // namespace

namespace {

// Not run in CI: prints the engine's own perft lines for the start position to
// depth 6, the figure that measures generation and make/unmake speed. Run with
// --gtest_also_run_disabled_tests --gtest_filter='*Speed*'.
TEST(PerftSpeed, DISABLED_StartPositionDepthSix) {
  Init_position_tables();
  Perft_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 1);
  EXPECT_EQ(perft_leaves, 119060324u);
}

}  // namespace
