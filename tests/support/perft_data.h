// Positions with published perft figures, and the checks that the move tests
// apply at every node of their trees.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "position/table.h"

struct Perft_case {
  const char* name;
  const char* fen;
  int depth;
  uint64_t leaves;
};
inline void PrintTo(const Perft_case& c, std::ostream* os) { *os << c.fen; }

// The well-known positions (start position, "Kiwipete" and friends) at the depth
// the tests count them to.
const std::vector<Perft_case>& Public_perft_cases();

// One line of an EPD perft suite: the FEN and its counts by depth (index 1 ...).
struct Suite_position {
  std::string fen;
  std::vector<uint64_t> leaves;
};
std::vector<Suite_position> Read_perft_suite(const std::string& path);

// "e2e4", "b7b8q": the move as coordinates, with the promotion piece's letter.
std::string Move_text(const Move& move);
// The moves of slots 1 ... count, separated by blanks.
std::string List_text(const Move_list& list);

// Empty when the board, the piece sets, Kol_figur, the king squares and the three
// keys agree with one another; else the first disagreement found.
std::string Position_disagreement(const Table& pos);
