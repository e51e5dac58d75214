// Table::Root_search on set-up positions: scores per slot, the principal
// variation, repetitions, mates, cut-offs, the clock and the table generation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "position/globals.h"
#include "position/hash.h"
#include "position/history.h"
#include "search/ordering.h"
#include "search/search_constants.h"
#include "search/search_globals.h"
#include "tests/play/play_env.h"
#include "tests/support/search_env.h"

namespace {

// Each test starts from a cleared hash table, an empty game history and reset search state. The
// game history is cleared again afterwards, because Push_game_history entries would otherwise leak
// into the next test.
class Root_searching : public testing::Test {
 protected:
  void SetUp() override {
    Prepare_play_tables();
    Clear_hash();
    Clear_game_history();
    Reset_search_state(1);
    follow_pv = 1;
  }
  void TearDown() override { Clear_game_history(); }

  // The root list is generated into list_ through the global cur_move_list. Its root_scores slots
  // are zeroed because the tests read them afterwards. The board and hash_lock are compared after
  // the search to check that Root_search restores every move it makes.
  int Search_root(Table& pos, int depth, int alpha, int beta) {
    cur_move_list = &list_;
    pos.Gen_legal_moves(pos.side_to_move);
    for (int i = 1; i <= list_.count; ++i) root_scores[i] = 0;
    iter_depth = depth;
    const Table before = pos;
    const int score = pos.Root_search(pos, depth, alpha, beta, &list_);
    EXPECT_EQ(std::memcmp(before.Array, pos.Array, sizeof(pos.Array)), 0);
    EXPECT_EQ(before.hash_lock, pos.hash_lock);
    return score;
  }

  Move_list list_;
  Quiet_input quiet_;
};

TEST_F(Root_searching, MateInOneLeadsTheLine) {
  Table pos = Fen_position("6k1/5ppp/8/8/8/8/8/R5K1 w - -");
  const int score = Search_root(pos, 2, -INFINITY_SCORE, INFINITY_SCORE);
  // A mate one ply from the root scores MATE_SCORE - 1, and a1a8 must lead the principal variation
  // in vetka[0].
  EXPECT_EQ(score, MATE_SCORE - 1);
  EXPECT_EQ(std::string(square_names[vetka[0][0].posFrom]) + square_names[vetka[0][0].posTo], "a1a8");
  EXPECT_GE(length_vetka[0], 1);
  // Moves searched after the mate only prove that they are no better.
  for (int i = 1; i <= list_.count; ++i) {
    const Move& m = list_.moves[i];
    if (m.posFrom == A1 && m.posTo == A8) EXPECT_EQ(root_scores[i], MATE_SCORE - 1);
    else EXPECT_LE(root_scores[i], MATE_SCORE - 1);
  }
}

TEST_F(Root_searching, NoLegalMoveIsMateOrStalemate) {
  // The root list is empty: mated in check, drawn without.
  Table mated = Fen_position("R5k1/5ppp/8/8/8/8/8/6K1 b - -");
  // With an empty list and the king in check the score is -MATE_SCORE with no ply offset. Without
  // check it is DRAW_SCORE.
  EXPECT_EQ(Search_root(mated, 1, -INFINITY_SCORE, INFINITY_SCORE), -MATE_SCORE);
  Table stalemated = Fen_position("7k/5Q2/6K1/8/8/8/8/8 b - -");
  EXPECT_EQ(Search_root(stalemated, 1, -INFINITY_SCORE, INFINITY_SCORE), DRAW_SCORE);
}

TEST_F(Root_searching, MovesThatRepeatTwiceScoreZero) {
  // Every black move from this position reaches a position already seen twice.
  Table pos = Fen_position("7k/8/8/8/8/8/8/K7 b - -");
  cur_move_list = &list_;
  pos.Gen_legal_moves(BLACK);
  for (int i = 1; i <= list_.count; ++i) {
    Table after = pos;
    after.Make_move(list_.moves[i].posFrom, list_.moves[i].posTo, 0);
    // Each position after a black move is pushed twice with White to move, so any of these moves
    // would meet it a third time.
    Push_game_history(WHITE, after.Array, NO_RIGHTS);
    Push_game_history(WHITE, after.Array, NO_RIGHTS);
  }
  const Move first = list_.moves[1];
  EXPECT_EQ(Search_root(pos, 3, -1000, 1000), 0);
  for (int i = 1; i <= list_.count; ++i) EXPECT_EQ(root_scores[i], 0) << i;
  // All moves score 0, none replaces the first, so the variation is just the first slot's move.
  EXPECT_EQ(length_vetka[0], 1);
  EXPECT_EQ(vetka[0][0].posFrom, first.posFrom);
  EXPECT_EQ(vetka[0][0].posTo, first.posTo);
}

TEST_F(Root_searching, CutOffReturnsBetaAndLeavesLaterSlots) {
  Table pos = Fen_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  // A beta of -1000 is below what the first move scores, so the search cuts off at slot 1 and
  // returns beta.
  const int score = Search_root(pos, 2, -INFINITY_SCORE, -1000);
  EXPECT_EQ(score, -1000);
  const Move& first = list_.moves[1];
  // After this depth-2 cut, the first move's history entry is 6 and its order key is
  // ORDER_KEY_BASE minus that 6. Later slots stay 0 because they were never searched.
  EXPECT_EQ(history_table[first.posFrom][first.posTo], 6);
  EXPECT_EQ(order_key_table[first.posFrom][first.posTo], ORDER_KEY_BASE - 6);
  for (int i = 2; i <= list_.count; ++i) EXPECT_EQ(root_scores[i], 0) << i;
}

TEST_F(Root_searching, EachCallIsOneGenerationAndAnUsedUpClockStopsAtOnce) {
  Table pos = Fen_position("4k3/8/8/8/8/8/4P3/4K3 w - -");
  const int8_t age = hash_age;
  Search_root(pos, 1, -INFINITY_SCORE, INFINITY_SCORE);
  Search_root(pos, 1, -INFINITY_SCORE, INFINITY_SCORE);
  // The ages are compared as an int8_t difference, so a counter that wraps still gives 2 after two
  // calls.
  EXPECT_EQ(static_cast<int8_t>(hash_age - age), 2);
  time_limit = 0;
  // With no time left, the search returns alpha (-77) and sets stop_search. hash_age is unchanged,
  // so a stopped call does not start a generation.
  EXPECT_EQ(Search_root(pos, 3, -77, 77), -77);
  EXPECT_EQ(stop_search, 1);
  EXPECT_EQ(static_cast<int8_t>(hash_age - age), 2);
}

}  // namespace
