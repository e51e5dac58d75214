// The clock at each move as read from xboard's debug log, on pieces of a real
// log: a game at 1 s and 0.5 s a move whose first program ran its clock down to
// nothing, and the start of the next game of the match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/xboard/xboard_clock.h"
#include "tests/xboard/xboard_match.h"

namespace {

// Moves between the pieces are left out; "second" is fairymax.
const std::string LOG_PIECES = R"(649 >first : new
random
649 >first : level 0 0:01 0.5
653 >first : force
671 >first : new
New game (1): Belvane 3.0-Fairy-Max 5.0b (w)
1655 >first : computer
1663 >first : black
1663 >first : time 100
1663 >first : otim 100
1663 >first : white
book hit = (NULL)
1663 >first : go
nps: w=-1, b=-1
2181 <first : 9 17 50 965275 d2d4 d7d5 c1f4 c8f5 e2e3 e7e6 b1c3 f8d6 f1b5 c7c6 
2205 <first : move d2d4 
2206 >second: time 100
2206 >second: otim 95
2206 >second: d2d4
11833 <second: move f7f5
Interrupting first
11833 >first : time 52
11833 >first : otim 730
book hit = (NULL)
11833 >first : f7f5
12045 <first : 8 92 20 377212 e4f5 e6f5 b1a3 e7e5 g1f3 b6b7 e1g1 f5e4 
12353 <first : move e4f5 
Interrupting second
12353 >second: time 730
12354 >second: otim 50
book hit = (NULL)
12354 >second: e4f5
12522 <second: move e6f5
Interrupting first
12522 >first : time 50
12522 >first : otim 764
book hit = (NULL)
12522 >first : e6f5
12541 <first : 7 82 1 30591 b1a3 
12542 <first : move b1a3 
Interrupting second
12542 >second: time 764
12543 >second: otim 98
37964 >first : time 53
37964 >first : otim 1516
book hit = (NULL)
37964 >first : e7e6
38485 <first : move a5a6 
Interrupting second
38485 >second: force
38486 >second: a5a6
GameEnds(28, Xboard adjudication: long game, 4)
Interrupting first
38488 >first : result 1/2-1/2 {Xboard adjudication: long game}
38488 >first : force
38506 >first : new
random
38506 >first : level 0 0:01 0.5
38506 >first : force
38506 >second: new
New game (2): Belvane 3.0-Fairy-Max 5.0b (b)
41497 >first : computer
41499 >second: time 100
41499 >second: otim 100
41499 >second: go
41554 <second: move b1c3
41554 >first : time 100
41554 >first : otim 144
book hit = (NULL)
41554 >first : b1c3
41555 >first : black
41555 >first : go
42098 <first : move d7d5 
Interrupting second
42098 >second: time 144
42102 >second: otim 95
42102 >second: d7d5
42132 <second: move d2d3
Interrupting first
42132 >first : time 95
42133 >first : otim 191
)";

struct Expected_clock {
  int game, move_number;
  const char* move;
  long at_start, used, left;
  int depth;
};

TEST(Clock_from_debug_log, EachMoveOfTheFirstProgramWithTheClockLeftWhenItArrived) {
  const std::vector<Expected_clock> expected = {
      {1, 1, "d2d4", 1000, 542, 458, 9},  // after "go"
      {1, 2, "e4f5", 520, 520, 0, 8},     // the whole clock but the increment spent
      {1, 3, "b1a3", 500, 20, 480, 7},
      {1, 4, "a5a6", 530, 521, 9, 0},     // the last move before the game ends, no thinking line
      {2, 1, "d7d5", 1000, 544, 456, 0},  // the next game; a "time" pending at the end is no move
  };
  const std::vector<Clock_at_move> clocks = Clocks_at_moves(LOG_PIECES, "first");
  ASSERT_EQ(clocks.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].move);
    EXPECT_EQ(clocks[i].game, expected[i].game);
    EXPECT_EQ(clocks[i].move_number, expected[i].move_number);
    EXPECT_EQ(clocks[i].move, expected[i].move);
    EXPECT_EQ(clocks[i].clock_at_start_ms, expected[i].at_start);
    EXPECT_EQ(clocks[i].used_ms, expected[i].used);
    EXPECT_EQ(clocks[i].clock_left_ms, expected[i].left);
    EXPECT_EQ(clocks[i].depth, expected[i].depth);
  }
  const Clock_at_move* lowest = Lowest_clock(clocks);
  ASSERT_NE(lowest, nullptr);
  EXPECT_EQ(Clock_text(*lowest), "game 1, its move 2 (e4f5): 0.000 s left of 0.520 s");
}

TEST(Clock_from_debug_log, TheOtherProgramsMovesAreItsOwn) {
  const std::vector<Clock_at_move> clocks = Clocks_at_moves(LOG_PIECES, "second");
  // Its "time" after the end of game 1 is followed by no move of it.
  ASSERT_EQ(clocks.size(), 4u);
  EXPECT_EQ(clocks[0].move, "f7f5");
  EXPECT_EQ(clocks[0].clock_at_start_ms, 1000);
  EXPECT_EQ(clocks[3].game, 2);
  EXPECT_EQ(clocks[3].move, "d2d3");
  // Counted from the "time" line, not from the "otim" that xboard sent after it.
  EXPECT_EQ(clocks[3].clock_left_ms, 1440 - 34);
}

TEST(Clock_from_debug_log, TheLinesFromTheClockSentToTheMove) {
  const std::vector<Clock_at_move> clocks = Clocks_at_moves(LOG_PIECES, "first");
  ASSERT_GE(clocks.size(), 2u);
  EXPECT_EQ(clocks[1].sent_at_ms, 11833);
  EXPECT_EQ(clocks[1].arrived_at_ms, 12353);
  EXPECT_EQ(Lines_between(LOG_PIECES, clocks[1].sent_at_ms, clocks[1].arrived_at_ms, 40),
            "11833 <second: move f7f5\nInterrupting first\n11833 >first : time 52\n11833 >first : otim 730\n"
            "book hit = (NULL)\n11833 >first : f7f5\n"
            "12045 <first : 8 92 20 377212 e4f5 e6f5 b1a3 e7e5 g1f3 b6b7 e1g1 f5e4 \n12353 <first : move e4f5 \n"
            // in the move's millisecond still
            "Interrupting second\n12353 >second: time 730\n");
  EXPECT_EQ(Lines_between(LOG_PIECES, 11833, 12353, 3), "11833 <second: move f7f5\nInterrupting first\n11833 >first : time 52\n");
}

TEST(Clock_from_debug_log, AMoveWithoutATimeBeforeItHasNoClock) {
  // As after "force": xboard relays the move and starts no clock for the program.
  const std::string log =
      "100 >first : time 500\n200 <first : move e2e4 \n300 <first : move d2d4 \n"
      "400 >first : time x\n500 <first : move g1f3 \n";
  const std::vector<Clock_at_move> clocks = Clocks_at_moves(log, "first");
  ASSERT_EQ(clocks.size(), 1u);
  EXPECT_EQ(clocks[0].move, "e2e4");
  EXPECT_EQ(clocks[0].clock_left_ms, 4900);
  EXPECT_EQ(Lowest_clock({}), nullptr);
}

TEST(Clock_from_debug_log, HalfTheReserveAtAMoveIsTheLeastItMayLeave) {
  const Reserve_rule engine = {TIME_RESERVE_MIN_MS, TIME_RESERVE_CLOCK_SHARE};
  EXPECT_EQ(Least_clock_left_ms(engine, 0), TIME_RESERVE_MIN_MS / 2);
  EXPECT_EQ(Least_clock_left_ms(engine, 1000), TIME_RESERVE_MIN_MS / 2);
  EXPECT_EQ(Least_clock_left_ms(engine, 10000), 500);
  EXPECT_EQ(Least_clock_left_ms({0, 10}, 1000), 50);
}

TEST(Clock_from_debug_log, AClockAtOrBelowHalfTheReserveIsAFaultNamingTheLowest) {
  const std::vector<Clock_at_move> clocks = Clocks_at_moves(LOG_PIECES, "first");
  // A share too small to count: the floor alone is the reserve.
  constexpr int64_t NO_SHARE = 1000000;
  struct Case {
    Reserve_rule reserve;
    std::size_t faults;
  };
  for (const Case& c : std::vector<Case>{{{0, NO_SHARE}, 1}, {{18, NO_SHARE}, 1}, {{100, NO_SHARE}, 1}, {{0, 10}, 1}}) {
    SCOPED_TRACE(std::to_string(c.reserve.floor_ms) + " " + std::to_string(c.reserve.clock_share));
    const std::vector<std::string> faults = Faults_in_clocks({{"first", clocks}}, c.reserve);
    ASSERT_EQ(faults.size(), c.faults);
    if (c.faults == 0) continue;
    EXPECT_NE(faults[0].find("the least at game 1, its move 2 (e4f5): 0.000 s left"), std::string::npos) << faults[0];
  }
  EXPECT_NE(Faults_in_clocks({{"first", clocks}}, {18, NO_SHARE})[0].find("at 2 of its 5 moves"), std::string::npos);
  // Every move below the bound is named with its time used and depth.
  const std::string each = Faults_in_clocks({{"first", clocks}}, {18, NO_SHARE})[0];
  EXPECT_NE(each.find("\n  game 1, its move 2 (e4f5): 0.000 s left of 0.520 s, 0.520 s used, depth 8\n"
                      "  game 1, its move 4 (a5a6): 0.009 s left of 0.530 s, 0.521 s used, depth 0"),
            std::string::npos)
      << each;
  EXPECT_NE(Faults_in_clocks({{"first", clocks}}, {16, NO_SHARE})[0].find("at 1 of its 5 moves"), std::string::npos);
  // 458 and 480 ms left, above half a reserve of 100 ms.
  EXPECT_EQ(Faults_in_clocks({{"first", {clocks[0], clocks[2]}}}, {100, NO_SHARE}), std::vector<std::string>{});
  EXPECT_EQ(Faults_in_clocks({{"first", {}}}, {100, NO_SHARE}), std::vector<std::string>{});
}

}  // namespace
