// The pure pieces of the machine's move: the time allotment, the aspiration
// window, the stable sort of the root list and the move count of a control.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "driver/game_record.h"
#include "driver/machine_move.h"
#include "position/constants.h"
#include "search/iterate.h"

namespace {

constexpr uint32_t MAX_U32 = 0xFFFFFFFFu;

struct Allotment_case {
  const char* what;
  Clock_settings clock;  // engine_time, all_moves_game, make_moves_game, time_plus, st_mode, st_time
  uint32_t time_limit;
};

TEST(Time_allotment, Cases) {
  const Allotment_case cases[] = {
      {"40 moves, 300 s", {30000, 40, 0, 0, 0, 0}, 7317},
      {"sudden death with increment", {6000, 0, 0, 2, 0, 0}, 4000},
      {"increment not below the clock", {100, 0, 0, 2, 0, 0}, 33},
      {"fractional increment", {6000, 0, 0, 0.5, 0, 0}, 2500},
      {"increment to the hundredth", {30000, 40, 0, 2.25, 0, 0}, 7317 + 2250},
      {"fixed time per move", {30000, 40, 0, 0, 1, 500}, 4800},
      {"fixed time ignores the clock", {-500, 40, 0, 0, 1, 500}, 4800},
      {"last move of the control", {30000, 40, 39, 0, 0, 0}, 150000},
      {"negative clock", {-100, 40, 0, 0, 0, 0}, 0},
      {"very negative clock", {-2147483647 - 1, 0, 0, 5, 0, 0}, 0},
      {"level 0 0 0 and no clock", {0, 0, 0, 0, 0, 0}, 0},
      {"level 0 0 0", {30000, 0, 0, 0, 0, 0}, 10000},
      {"control lowered below the moves made", {30000, 20, 30, 0, 0, 0}, 300000 / 21},
      {"control lowered to the moves made", {30000, 20, 20, 0, 0, 0}, 300000 / 21},
      {"negative moves made", {30000, 40, -5, 0, 0, 0}, 7317},
      {"negative moves per control as sudden death", {30000, -3, 0, 0, 0, 0}, 10000},
      {"negative increment counts nothing", {30000, 40, 0, -5, 0, 0}, 7317},
      {"huge clock stays in 32 bits", {2147483647, 0, 0, 0, 0, 0}, 715827882},
      {"huge clock and increment", {2147483647, 1, 0, 2147483647, 0, 0}, MAX_U32},
      {"st 0", {30000, 40, 0, 0, 1, 0}, 0},
      {"st 99999999", {30000, 40, 0, 0, 1, 2147483647}, MAX_U32},
      {"analysis clock", {ANALYZE_TIME, 40, 0, 0, 0, 0}, 243902438},
  };
  for (const Allotment_case& c : cases) {
    const Allotment a = Time_allotment(c.clock);
    EXPECT_EQ(a.time_limit, c.time_limit) << c.what;
    EXPECT_EQ(a.clock_ms, static_cast<int64_t>(c.clock.engine_time) * 10) << c.what;
    EXPECT_EQ(a.sudden_death, c.clock.all_moves_game <= 0 ? 1 : 0) << c.what;
  }
}

// The reserve: 200 ms, or a tenth of the clock when that is more, is never
// planned away. Each control at both sides of the edge where it begins to bind;
// on the free side the allotment is today's to the millisecond.
TEST(Time_allotment, ReserveAtItsEdges) {
  ASSERT_EQ(TIME_RESERVE_MIN_MS, 200);
  ASSERT_EQ(TIME_RESERVE_CLOCK_SHARE, 10);
  const Allotment_case cases[] = {
      // sudden death: a thirtieth binds only below about 207 ms
      {"sudden death, 210 ms: free", {21, 0, 0, 0, 0, 0}, 7},
      {"sudden death, 200 ms: nothing to spend", {20, 0, 0, 0, 0, 0}, 0},
      {"sudden death, 50 ms: nothing to spend", {5, 0, 0, 0, 0, 0}, 0},
      // increment 0.5 s: the floor binds below about 724 ms
      {"0.5 s increment, 730 ms: free", {73, 0, 0, 0.5, 0, 0}, 524},
      {"0.5 s increment, 720 ms: binds", {72, 0, 0, 0.5, 0, 0}, 520},
      {"0.5 s increment, 520 ms", {52, 0, 0, 0.5, 0, 0}, 320},
      {"0.5 s increment, 510 ms: the increment is no longer added", {51, 0, 0, 0.5, 0, 0}, 17},
      // increment 2 s: the tenth binds below about 2308 ms
      {"2 s increment, 2310 ms: free", {231, 0, 0, 2, 0, 0}, 2077},
      {"2 s increment, 2300 ms: the tenth binds", {230, 0, 0, 2, 0, 0}, 2070},
      {"2 s increment, 2100 ms", {210, 0, 0, 2, 0, 0}, 1890},
      // increment 0.1 s
      {"0.1 s increment, 320 ms: free", {32, 0, 0, 0.1, 0, 0}, 110},
      {"0.1 s increment, 310 ms: at the edge", {31, 0, 0, 0.1, 0, 0}, 110},
      {"0.1 s increment, 300 ms: binds", {30, 0, 0, 0.1, 0, 0}, 100},
      {"0.1 s increment, 250 ms", {25, 0, 0, 0.1, 0, 0}, 50},
      // moves per control, the last move of it: half the clock
      {"last of 40 moves, 300 s: free", {30000, 40, 39, 0, 0, 0}, 150000},
      {"last of 40 moves, 400 ms: at the edge", {40, 40, 39, 0, 0, 0}, 200},
      {"last of 40 moves, 390 ms: binds", {39, 40, 39, 0, 0, 0}, 190},
      {"first of 40 moves, 210 ms: free", {21, 40, 0, 0, 0, 0}, 5},
      {"first of 40 moves, 200 ms: nothing to spend", {20, 40, 0, 0, 0, 0}, 0},
      // moves per control with an increment
      {"40 moves and 1 s, 1300 ms: free", {130, 40, 0, 1, 0, 0}, 1031},
      {"40 moves and 1 s, 1200 ms: binds", {120, 40, 0, 1, 0, 0}, 1000},
      {"40 moves and 1 s, 1100 ms", {110, 40, 0, 1, 0, 0}, 900},
      {"last of 40 moves and 1 s, 2500 ms: at the edge", {250, 40, 39, 1, 0, 0}, 2250},
      {"last of 40 moves and 1 s, 2400 ms: the tenth binds", {240, 40, 39, 1, 0, 0}, 2160},
      // a fixed time per move reads no clock but its own
      {"st 5 with 50 ms on the clock", {5, 40, 0, 0, 1, 500}, 4800},
  };
  for (const Allotment_case& c : cases) {
    const Allotment a = Time_allotment(c.clock);
    EXPECT_EQ(a.time_limit, c.time_limit) << c.what;
    if (!c.clock.st_mode) {
      EXPECT_EQ(a.clock_part, c.time_limit) << c.what;
    }
  }
}

// Over the clocks an increment game reaches, no plan leaves less than the reserve.
TEST(Time_allotment, NoPlanLeavesLessThanTheReserve) {
  for (int moves : {0, 1, 40})
    for (double plus : {0.0, 0.1, 0.5, 1.0, 2.0, 30.0})
      for (int cs = 0; cs <= 100000; cs += cs < 1000 ? 1 : 97) {
        const Allotment a = Time_allotment({cs, moves, moves == 0 ? 0 : moves - 1, plus, 0, 0});
        const int64_t clock_ms = static_cast<int64_t>(cs) * 10;
        const int64_t reserve = std::max<int64_t>(200, clock_ms / 10);
        EXPECT_LE(static_cast<int64_t>(a.time_limit), std::max<int64_t>(0, clock_ms - reserve))
            << cs << " cs, " << moves << " moves, +" << plus;
      }
}

// A fixed time per move ends the reserve's floor before its time is up, but
// spends at least half of it. "time" replaces the st seconds, so under xboard
// the time is whatever the front end's clock holds.
TEST(Time_allotment, FixedTimeKeepsTheFloorAndHalfItsTime) {
  const Allotment_case cases[] = {
      {"st 1", {30000, 40, 0, 0, 1, 100}, 800},
      {"st 30", {30000, 40, 0, 0, 1, 3000}, 29800},
      {"xboard's st 1 with time 99", {99, 40, 0, 0, 1, 99}, 790},
      {"410 ms: the floor binds", {41, 40, 0, 0, 1, 41}, 210},
      {"400 ms: at the edge", {40, 40, 0, 0, 1, 40}, 200},
      {"390 ms: half of it", {39, 40, 0, 0, 1, 39}, 195},
      {"200 ms: half of it", {20, 40, 0, 0, 1, 20}, 100},
      {"10 ms", {1, 40, 0, 0, 1, 1}, 5},
      {"st 0", {30000, 40, 0, 0, 1, 0}, 0},
      {"a negative time", {30000, 40, 0, 0, 1, -100}, 0},
  };
  for (const Allotment_case& c : cases) {
    const Allotment a = Time_allotment(c.clock);
    EXPECT_EQ(a.time_limit, c.time_limit) << c.what;
    // Nothing runs past a fixed time, the first iteration neither, but for
    // the few milliseconds that give a searched move.
    EXPECT_EQ(a.first_iteration_limit,
              std::max(c.time_limit, static_cast<uint32_t>(FIRST_ITERATION_FLOOR_MS)))
        << c.what;
  }
}

// The first iteration may run past the clock's allotment, up to half the clock.
TEST(Time_allotment, FirstIterationRunsPastTheAllotmentToHalfTheClock) {
  const Allotment_case cases[] = {
      // time_limit here is the first iteration's limit
      {"50 ms, nothing to spend", {5, 0, 0, 0, 0, 0}, 25},
      {"1 s sudden death", {100, 0, 0, 0, 0, 0}, 500},
      {"0.5 s increment, 520 ms", {52, 0, 0, 0.5, 0, 0}, 320},
      {"0.5 s increment, 730 ms", {73, 0, 0, 0.5, 0, 0}, 524},
      {"40 moves, 300 s", {30000, 40, 0, 0, 0, 0}, 150000},
      {"last of 40 moves, 300 s: the allotment is half", {30000, 40, 39, 0, 0, 0}, 150000},
      {"last of 40 moves and 1 s, 2400 ms: the allotment is more", {240, 40, 39, 1, 0, 0}, 2160},
      {"no clock", {0, 0, 0, 0, 0, 0}, FIRST_ITERATION_FLOOR_MS},
      {"a negative clock", {-100, 40, 0, 0, 0, 0}, FIRST_ITERATION_FLOOR_MS},
      {"the lowest clock", {-2147483647 - 1, 0, 0, 5, 0, 0}, FIRST_ITERATION_FLOOR_MS},
      {"10 ms: half of it is below the floor", {1, 0, 0, 0, 0, 0}, FIRST_ITERATION_FLOOR_MS},
      {"20 ms: half of it is the floor", {2, 0, 0, 0, 0, 0}, 10},
      {"30 ms: half of it is above", {3, 0, 0, 0, 0, 0}, 15},
      // the floor counts from the start of the search, the rest from the word's arrival
      {"no clock, the search begun 30 ms after the word", {0, 0, 0, 0, 0, 0, 30}, 40},
      {"1 s, the search begun 600 ms after the word", {100, 0, 0, 0, 0, 0, 600}, 610},
      {"1 s, the search begun 400 ms after the word", {100, 0, 0, 0, 0, 0, 400}, 500},
      {"st 1, the search begun 900 ms after the word", {100, 40, 0, 0, 1, 100, 900}, 910},
      {"analysis clock", {ANALYZE_TIME, 40, 0, 0, 0, 0}, MAX_U32},
  };
  for (const Allotment_case& c : cases) {
    const Allotment a = Time_allotment(c.clock);
    EXPECT_EQ(a.first_iteration_limit, c.time_limit) << c.what;
    EXPECT_GE(a.first_iteration_limit, a.time_limit) << c.what;
  }
  // Never past what the clock holds, the increment and the floor aside.
  for (int cs = 0; cs <= 100000; cs += cs < 1000 ? 1 : 97)
    for (double plus : {0.0, 0.5, 2.0})
      EXPECT_LE(Time_allotment({cs, 0, 0, plus, 0, 0}).first_iteration_limit,
                std::max(static_cast<uint32_t>(cs) * 10, static_cast<uint32_t>(FIRST_ITERATION_FLOOR_MS)))
          << cs << " +" << plus;
}

TEST(Time_allotment, NoMoveOfAControlSpendsTheWholeClock) {
  for (int moves = 1; moves <= MAX_MOVES_PER_CONTROL; ++moves)
    for (int made = -2; made <= MAX_MOVES_PER_CONTROL + 2; ++made) {
      const Allotment a = Time_allotment({30000, moves, made, 0, 0, 0});
      EXPECT_LE(a.time_limit, 150000u) << moves << " " << made;
      EXPECT_GT(a.time_limit, 0u) << moves << " " << made;
    }
}

struct Window_case {
  const char* what;
  Root_window before;
  int score;
  int outcome;
  Root_window after;
};

TEST(Aspiration, Transitions) {
  constexpr int INF = INFINITY_SCORE;
  const Window_case cases[] = {
      {"first iteration finishes", {-INF, INF}, 20, ROOT_INSIDE, {-17, 57}},
      {"narrow window finishes", {-17, 57}, 30, ROOT_INSIDE, {-7, 67}},
      {"fail high on the narrow window", {-17, 57}, 57, ROOT_FAIL_HIGH, {56, 256}},
      {"fail high well above", {-17, 57}, 400, ROOT_FAIL_HIGH, {399, 599}},
      {"second fail high opens beta", {56, 256}, 256, ROOT_FAIL_HIGH, {56, INF}},
      {"fail low on the narrow window", {-17, 57}, -17, ROOT_FAIL_LOW, {-216, -16}},
      {"fail low well below", {-17, 57}, -300, ROOT_FAIL_LOW, {-499, -299}},
      {"second fail low opens alpha", {-216, -16}, -216, ROOT_FAIL_LOW, {-INF, -16}},
      {"a window of 75 still re-searches narrow", {0, 75}, 75, ROOT_FAIL_HIGH, {74, 274}},
      {"a window of 76 opens", {0, 76}, 76, ROOT_FAIL_HIGH, {0, INF}},
      {"mate score inside", {-INF, INF}, MATE_SCORE - 3, ROOT_INSIDE, {MATE_SCORE - 40, MATE_SCORE + 34}},
  };
  for (const Window_case& c : cases) {
    Root_window w = c.before;
    EXPECT_EQ(Aspiration_step(c.score, &w), c.outcome) << c.what;
    EXPECT_EQ(w.alpha, c.after.alpha) << c.what;
    EXPECT_EQ(w.beta, c.after.beta) << c.what;
  }
}

TEST(Root_sort, HighestFirstAndEqualScoresKeepTheirOrder) {
  Move_list list{};
  int scores[MAX_MOVES] = {};
  const int given[] = {5, 30, 5, -600000, 30, 0, 5};
  const int count = static_cast<int>(sizeof(given) / sizeof(given[0]));
  for (int i = 1; i <= count; ++i) {
    list.moves[i] = Move{i, 0, 0};
    scores[i] = given[i - 1];
  }
  list.count = count;
  Sort_root_moves(&list, scores);
  const int order[] = {2, 5, 1, 3, 7, 6, 4};
  for (int i = 1; i <= count; ++i) {
    EXPECT_EQ(list.moves[i].posFrom, order[i - 1]) << i;
    EXPECT_EQ(scores[i], given[order[i - 1] - 1]) << i;
  }
  Move_list one{};
  one.count = 1;
  one.moves[1] = Move{9, 9, 9};
  Sort_root_moves(&one, scores);
  EXPECT_EQ(one.moves[1].posFrom, 9);
}

TEST(Moves_made, WrapsAtTheEndOfAControl) {
  const int cases[][3] = {
      // made, moves per control, after
      {0, 40, 1}, {38, 40, 39}, {39, 40, 0}, {45, 40, 0}, {0, 1, 0}, {5, 0, 6}, {5, -3, 6},
  };
  for (const auto& c : cases) EXPECT_EQ(Next_moves_made(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

}  // namespace
