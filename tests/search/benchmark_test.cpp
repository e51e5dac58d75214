// Speed figures, run by hand: test_search --gtest_also_run_disabled_tests
// --gtest_filter='*Benchmark*'. Not part of the suite's pass or fail.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/clock.h"
#include "position/hash.h"
#include "search/ordering.h"
#include "search/search_globals.h"
#include "tests/support/search_env.h"

namespace {

// The DISABLED_ prefix keeps gtest from running this test unless asked; it checks nothing and only
// prints.
TEST(Benchmark, DISABLED_FixedDepthNodesPerSecond) {
  Prepare_engine();
  Quiet_input quiet;
  struct Bench { const char* fen; int depth; };
  static const Bench benches[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 8},
      {"r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R1BQKB1R w KQ -", 7},
      {"2r2rk1/pp1bqppp/2n1pn2/3p4/3P4/2NBPN2/PPQ2PPP/2R2RK1 w - -", 7},
      {"r2q1rk1/1b1nbppp/p2ppn2/1p6/3NP3/1BN1BP2/PPPQ2PP/2KR3R w - -", 7},
  };
  uint32_t all_nodes = 0, all_ms = 0;
  for (const Bench& b : benches) {
    Table pos = Position(b.fen);
    // The hash is cleared for each position so that entries from one position cannot speed up the
    // next, and each printed line stands on its own.
    Clear_hash();
    Reset_search_state(0);
    uint32_t start = Tick_count();
    int score = 0;
    // Deepening from depth 1 sets the globals the search reads at each iteration; the timing
    // covers every iteration, but only the last score is printed.
    for (int depth = 1; depth <= b.depth; ++depth) {
      iter_depth = depth;
      ply = 0;
      follow_pv = 1;
      ++hash_age;
      score = pos.Search(pos, depth, -INFINITY_SCORE, INFINITY_SCORE);
    }
    uint32_t ms = Tick_count() - start;
    // Dividing nodes by ms times 1000 gives millions per second: 5,000,000 nodes in 2000 ms prints
    // 2.50. A time of 0 ms prints 0.00 rather than dividing by zero.
    std::printf("%-70s depth %d score %7d nodes %10u ms %6u  %.2f M nodes/s\n", b.fen, b.depth, score,
                TotalNodes, ms, ms ? TotalNodes / (ms * 1000.0) : 0.0);
    all_nodes += TotalNodes;
    all_ms += ms;
  }
  std::printf("total nodes %u ms %u  %.2f M nodes/s\n", all_nodes, all_ms,
              all_ms ? all_nodes / (all_ms * 1000.0) : 0.0);
}

}  // namespace
