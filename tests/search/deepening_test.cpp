// The iterative deepening's clock: the first iteration's own limit, and the
// move a first iteration that the clock cut short leaves. The clock here counts
// nodes, so that every stop falls at the same place on any machine.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "position/globals.h"
#include "position/hash.h"
#include "position/history.h"
#include "search/iterate.h"
#include "search/search_constants.h"
#include "search/search_globals.h"
#include "tests/support/search_env.h"

namespace {

uint32_t Node_clock() { return TotalNodes; }

std::string Text(const Move& m) { return std::string(square_names[m.posFrom]) + square_names[m.posTo]; }

// White takes the queen that Black left standing; d1c1 is generated first.
const char* const HANGING_QUEEN = "4k3/8/8/8/3q4/8/8/3QK3 w";

class Deepening : public testing::Test {
 protected:
  void SetUp() override {
    Prepare_engine();
    Set_tick_source(Node_clock);
  }
  void TearDown() override {
    Set_tick_source(nullptr);
    Clear_game_history();
    time_limit = NO_TIME_LIMIT;
  }

  // Deepens from scratch with the allotment and the first iteration's limit in nodes.
  Deepening_result Run(const char* fen, int max_depth, uint32_t allotment, uint32_t first_iteration_limit) {
    Clear_hash();
    Clear_game_history();
    Reset_search_state(0);
    pos_ = Position(fen);
    cur_move_list = &list_;
    pos_.Gen_legal_moves(pos_.side_to_move);
    first_generated_ = list_.moves[1];
    time_begin = Tick_count();
    time_limit = allotment;
    const Deepening_plan plan = {max_depth, true, {-INFINITY_SCORE, INFINITY_SCORE}, 10, false, false,
                                 first_iteration_limit};
    return Deepen(pos_, &list_, plan);
  }

  Table pos_;
  Move_list list_;
  Move first_generated_;
  Quiet_input quiet_;
};

TEST_F(Deepening, AFirstIterationCutShortPlaysTheBestMoveItFinished) {
  // The least limit at which the first iteration runs whole.
  uint32_t whole = 1;
  for (; whole < 100000; ++whole) {
    Run(HANGING_QUEEN, 1, whole, whole);
    if (!stop_search) break;
  }
  ASSERT_FALSE(stop_search);
  ASSERT_GT(whole, 2u);
  ASSERT_EQ(Text(first_generated_), "d1c1");

  // One node less: the last root moves are not searched, the capture was.
  Deepening_result r = Run(HANGING_QUEEN, 1, whole - 1, whole - 1);
  EXPECT_EQ(stop_search, 1);
  EXPECT_FALSE(r.printed);
  EXPECT_EQ(Text(r.best), "d1d4");

  // Stopped before any root move was searched whole: the first one generated.
  r = Run(HANGING_QUEEN, 1, 1, 1);
  EXPECT_EQ(stop_search, 1);
  EXPECT_EQ(root_best_slot, 0);
  EXPECT_EQ(Text(r.best), "d1c1");
}

TEST_F(Deepening, TheFirstIterationsLimitHoldsUntilAnIterationHasFinished) {
  // An allotment of nothing: the first iteration runs on its own limit, and
  // the clock then stops the second at once.
  Deepening_result r = Run(HANGING_QUEEN, 5, 0, NO_TIME_LIMIT);
  EXPECT_EQ(stop_search, 1);
  EXPECT_EQ(iter_depth, 2);
  EXPECT_TRUE(r.printed);
  EXPECT_EQ(Text(r.best), "d1d4");
  EXPECT_EQ(time_limit, 0u);  // the allotment is back

  // A limit of nothing stops the first iteration too.
  r = Run(HANGING_QUEEN, 5, 0, 0);
  EXPECT_EQ(stop_search, 1);
  EXPECT_EQ(iter_depth, 1);
  EXPECT_FALSE(r.printed);
  EXPECT_EQ(Text(r.best), "d1c1");
}

// The root search returns at a move that fails high before the principal
// variation holds it, and the variation may still hold an earlier move's line:
// a fail high's thinking line shows the one move that failed high. Such a line
// is the one followed by another of its depth (a fail low prints none). The
// moves are those the root search returned beta at, read off it when the
// table was made; any other move, legal or not, fails the test.
TEST_F(Deepening, AFailHighLineNamesTheMoveThatFailedHigh) {
  // Position, side, depth, the move.
  const std::vector<std::string> recorded = {
      "1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b 4 d6d1",
      "1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b 4 d6d1",
      "rnb2r1k/pp2p2p/2pp2p1/q2P1p2/8/1Pb2NP1/PB2PPBP/R2Q1RK1 w 2 d1e1",
      "rnb2r1k/pp2p2p/2pp2p1/q2P1p2/8/1Pb2NP1/PB2PPBP/R2Q1RK1 w 2 d1e1",
      "rnb2r1k/pp2p2p/2pp2p1/q2P1p2/8/1Pb2NP1/PB2PPBP/R2Q1RK1 w 3 d1d2",
      "2r3k1/1p2q1pp/2b1pr2/p1pp4/6Q1/1P1PP1R1/P1PN2PP/5RK1 w 4 g4g7",
      "r1bqkb1r/4npp1/p1p4p/1p1pP1B1/8/1B6/PPPN1PPP/R2Q1RK1 w 5 d2e4",
      "3rn2k/ppb2rpp/2ppqp2/5N2/2P1P3/1P5Q/PB3PPP/3RR1K1 w 5 f5h6",
  };
  Set_tick_source(nullptr);
  std::ifstream suite(std::string(BELVANE_DATA_DIR) + "/bratko_kopec.epd");
  ASSERT_TRUE(suite.is_open());
  const std::regex thinking(R"(^(\d+) -?\d+ \d+ \d+ ((?:[a-h][1-8][a-h][1-8][qrbn]? )*)$)");
  std::vector<std::string> found;
  for (std::string line; std::getline(suite, line);) {
    std::istringstream fields(line);
    std::string placement, side;
    fields >> placement >> side;
    SCOPED_TRACE(placement);
    testing::internal::CaptureStdout();
    Run((placement + " " + side).c_str(), 5, NO_TIME_LIMIT, NO_TIME_LIMIT);
    const std::string printed = testing::internal::GetCapturedStdout();
    std::vector<std::string> texts;
    std::istringstream out(printed);
    for (std::string l; std::getline(out, l);) texts.push_back(l);
    for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
      std::smatch m, next;
      ASSERT_TRUE(std::regex_match(texts[i], m, thinking)) << texts[i];
      ASSERT_TRUE(std::regex_match(texts[i + 1], next, thinking)) << texts[i + 1];
      if (m[1] != next[1]) continue;
      std::string moves = m[2].str();
      if (!moves.empty()) moves.pop_back();  // the blank after the last move
      found.push_back(placement + " " + side + " " + m[1].str() + " " + moves);
    }
  }
  EXPECT_EQ(found, recorded);
}

}  // namespace
