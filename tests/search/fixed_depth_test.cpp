// The guard for work on speed: fixed-depth searches of varied positions must
// keep the best move, score and node count recorded before that work began.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "position/globals.h"
#include "tests/support/fixed_depth.h"
#include "tests/support/search_env.h"

namespace {

const Fixed_depth_case& Case_named(const std::string& name) {
  for (const Fixed_depth_case& c : Fixed_depth_cases())
    if (c.name == name) return c;
  ADD_FAILURE() << "no case " << name;
  return Fixed_depth_cases().front();
}

class Fixed_depth : public testing::TestWithParam<Fixed_depth_case> {
 protected:
  Quiet_input quiet_;
};

TEST_P(Fixed_depth, SearchMatchesRecordedResult) {
  const Fixed_depth_case& c = GetParam();
  const Fixed_depth_result r = Search_to_fixed_depth(c.fen, c.depth);
  EXPECT_EQ(r.stopped, 0);
  EXPECT_EQ(r.best, c.best);
  EXPECT_EQ(r.score, c.score);
  EXPECT_EQ(r.nodes, c.nodes);
  if (r.best != c.best || r.score != c.score || r.nodes != c.nodes)
    ADD_FAILURE() << "searched now: {\"" << c.name << "\", \"" << c.fen << "\", " << c.depth << ", \""
                  << r.best << "\", " << r.score << ", " << r.nodes << "},";
}

INSTANTIATE_TEST_SUITE_P(Recorded, Fixed_depth, testing::ValuesIn(Fixed_depth_cases()),
                         [](const testing::TestParamInfo<Fixed_depth_case>& info) {
                           return std::string(info.param.name);
                         });

// A second run of the same search, after other searches have filled every
// table, must repeat the first: nothing carries over from search to search.
TEST(Fixed_depth_repeat, SameSearchAfterAnotherGivesSameResult) {
  Quiet_input quiet;
  const Fixed_depth_case& first = Case_named("capture_promotion");
  const Fixed_depth_case& other = Case_named("sacrifice");
  const Fixed_depth_result before = Search_to_fixed_depth(first.fen, first.depth);
  Search_to_fixed_depth(other.fen, other.depth);
  const Fixed_depth_result after = Search_to_fixed_depth(first.fen, first.depth);
  EXPECT_EQ(before.best, after.best);
  EXPECT_EQ(before.score, after.score);
  EXPECT_EQ(before.nodes, after.nodes);
}

// The recorded figures hold only for these keys; they must also be usable keys.
TEST(Fixed_depth_keys, FixedSeedGivesDistinctThirtyBitNumbers) {
  Use_fixed_hash_keys();
  std::set<uint32_t> seen;
  for (const auto* table : {&zobrist_lock, &zobrist_index})
    for (const auto& row : *table)
      for (uint32_t number : row) {
        EXPECT_EQ(number >> 30, 0u);
        seen.insert(number);
      }
  EXPECT_EQ(seen.size(), 2u * 12 * BOARD_SQUARES);
  const uint32_t first_lock = zobrist_lock[0][0];
  const uint32_t last_pawn = zobrist_pawn[1][BOARD_SQUARES - 1];
  Use_fixed_hash_keys();
  EXPECT_EQ(zobrist_lock[0][0], first_lock);
  EXPECT_EQ(zobrist_pawn[1][BOARD_SQUARES - 1], last_pawn);
}

}  // namespace
