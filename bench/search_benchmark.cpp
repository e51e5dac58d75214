// Speed figures, run by hand (see the README), never a pass or fail: the
// fixed-depth searches of the regression test, which must still reach their
// recorded results, and perft counts, which must still reach the published
// figures. A run whose work differs is reported as an error, not timed.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "position/constants.h"
#include "search/search_globals.h"
#include "suites/perft.h"
#include "tests/support/fen.h"
#include "tests/support/fixed_depth.h"
#include "tests/support/perft_data.h"
#include "tests/support/search_env.h"

namespace {

// Moves, scores and node counts other than the recorded ones mean other work.
bool Same_as_recorded(const Fixed_depth_case& c, const Fixed_depth_result& r) {
  return r.stopped == 0 && r.best == c.best && r.score == c.score && r.nodes == c.nodes;
}

// Runs the cases once; the set-up of each search (clearing 16 MB of hash) is not timed.
bool Search_cases(benchmark::State& state, const std::vector<const Fixed_depth_case*>& cases,
                  uint64_t* nodes) {
  for (const Fixed_depth_case* c : cases) {
    state.PauseTiming();
    Table pos;
    const bool ready = Prepare_fixed_depth_search(c->fen, &pos);
    state.ResumeTiming();
    if (!ready) {
      state.SkipWithError("malformed FEN");
      return false;
    }
    const Fixed_depth_result r = Deepen_to_fixed_depth(pos, c->depth);
    if (!Same_as_recorded(*c, r)) {
      state.SkipWithError("search differs from the recorded result");
      return false;
    }
    *nodes += r.nodes;
  }
  return true;
}

void Bench_search(benchmark::State& state, std::vector<const Fixed_depth_case*> cases) {
  Quiet_input quiet;
  uint64_t nodes = 0;
  for (auto _ : state)
    if (!Search_cases(state, cases, &nodes)) break;
  state.counters["nodes_per_second"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
  state.counters["nodes"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kAvgIterations);
}

void Bench_perft(benchmark::State& state, std::string fen, int depth, uint64_t expected) {
  Table pos;
  if (!Load_fen(pos, fen)) {
    for (auto _ : state) {
      state.SkipWithError("malformed FEN");
      break;
    }
    return;
  }
  uint64_t leaves = 0;
  for (auto _ : state) {
    perft_leaves = 0;
    pos.Perft(pos, depth, -PERFT_WINDOW, PERFT_WINDOW);
    if (perft_leaves != expected) {
      state.SkipWithError("perft count differs from the published figure");
      break;
    }
    leaves += perft_leaves;
  }
  state.counters["leaves_per_second"] =
      benchmark::Counter(static_cast<double>(leaves), benchmark::Counter::kIsRate);
}

void Register_searches() {
  std::vector<const Fixed_depth_case*> all;
  for (const Fixed_depth_case& c : Fixed_depth_cases()) {
    all.push_back(&c);
    benchmark::RegisterBenchmark(("search/" + std::string(c.name)).c_str(), Bench_search,
                                 std::vector<const Fixed_depth_case*>{&c})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::RegisterBenchmark("search/all", Bench_search, all)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// Positions of the perft suite file by line (0 = the first), each to a depth
// whose figure the file gives: the start position, Kiwipete, both castlings
// with rooks only, and promotions on both sides.
struct Perft_pick {
  const char* name;
  size_t line;
  int depth;
};
constexpr Perft_pick PERFT_PICKS[] = {
    {"start", 0, 5}, {"start", 0, 6}, {"kiwipete", 1, 4}, {"castling", 6, 6}, {"promotions", 121, 5},
};

void Register_perft() {
  const std::vector<Suite_position> suite = Read_perft_suite(BELVANE_DATA_DIR "/perftsuite.epd");
  for (const Perft_pick& pick : PERFT_PICKS) {
    if (pick.line >= suite.size() || pick.depth >= static_cast<int>(suite[pick.line].leaves.size())) continue;
    const Suite_position& p = suite[pick.line];
    const std::string name = "perft/" + std::string(pick.name) + "/" + std::to_string(pick.depth);
    benchmark::RegisterBenchmark(name.c_str(), Bench_perft, p.fen, pick.depth, p.leaves[pick.depth])
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
}

}  // namespace

int main(int argc, char** argv) {
  Prepare_engine();
  Register_searches();
  Register_perft();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
