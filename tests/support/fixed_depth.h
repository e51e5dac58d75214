// Fixed-depth searches driven the way the machine's move drives them, on hash
// keys drawn from a fixed seed: the same position and depth give the same move,
// score and node count on every run. Shared by the regression test, which
// compares them with recorded figures, and by the speed benchmark.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "position/table.h"
#include "tests/support/key_seed.h"

struct Fixed_depth_case {
  const char* name;
  const char* fen;
  int depth;
  // Recorded from the engine before any speed work; a change to one of these
  // means the search no longer does what it did.
  const char* best;
  int score;
  uint32_t nodes;
};
inline void PrintTo(const Fixed_depth_case& c, std::ostream* os) { *os << c.name << " " << c.fen; }

const std::vector<Fixed_depth_case>& Fixed_depth_cases();

struct Fixed_depth_result {
  std::string best;  // coordinates, as Move_text writes them
  int score;         // of the last iteration that ended inside its window
  uint32_t nodes;    // TotalNodes after the last iteration
  int stopped;       // 1 when waiting input or the clock ended the search early
};

// Everything a search reads from earlier searches made as fresh as at start-up:
// the keys of FIXED_KEY_SEED, an empty transposition table and pawn cache of the default
// sizes, the first table generation, no game history and no tablebases.
void Fresh_search_tables();

// Fresh_search_tables, then the position from FEN with keys on those tables;
// false when the FEN is malformed.
bool Prepare_fixed_depth_search(const std::string& fen, Table* pos);

// Iterative deepening from depth 1 to `depth` inside the aspiration window, as
// the machine's move does it, with the clock never running out. Standard input
// must hold nothing for the whole search (Quiet_input).
Fixed_depth_result Deepen_to_fixed_depth(Table& pos, int depth);

// Both of the above, so that the result does not depend on what ran before.
Fixed_depth_result Search_to_fixed_depth(const std::string& fen, int depth);
