// Walks whole move trees and checks, at every node, what must hold between the
// generators, make, unmake and the keys computed from scratch.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "position/globals.h"
#include "suites/perft.h"
#include "tests/support/fen.h"
#include "tests/support/perft_data.h"
#include "tests/support/position_setup.h"

namespace {

using Move_key = std::tuple<int, int, int>;

// Generators fill the list from slot 1, so slots 1 through count are copied and slot 0 is left
// out.
std::vector<Move> Moves_of(const Move_list& list) {
  return std::vector<Move>(list.moves + 1, list.moves + 1 + list.count);
}

// Reduces each move to from, to and promotion info and sorts the tuples, so two lists compare
// equal when they hold the same moves equally often, whatever order each generator used.
std::vector<Move_key> Sorted(const std::vector<Move>& moves) {
  std::vector<Move_key> keys;
  for (const Move& m : moves) keys.emplace_back(m.posFrom, m.posTo, m.posInfo);
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Predicts the capture generator's list: a move onto an occupied square, a pawn move that changes
// file (en passant lands on an empty square, so the target test alone misses it), or any move with
// promotion info, quiet promotions included.
bool Takes_or_promotes(const Table& pos, const Move& m) {
  const int mover = pos.Array[m.posFrom];
  const bool pawn_diagonal =
      (mover == WHITE_PAWN || mover == BLACK_PAWN) && file_index[m.posFrom] != file_index[m.posTo];
  return pos.Array[m.posTo] != EMPTY || pawn_diagonal || m.posInfo != 0;
}

// A move that takes a king is illegal without being made; any other is made on a copy and is legal
// when the side to move in pos is not left in check, so pos is never touched.
bool Is_legal(const Table& pos, const Move& m) {
  const int victim = pos.Array[m.posTo];
  if (victim == WHITE_KING || victim == BLACK_KING) return false;
  Table scratch = pos;
  scratch.Make_move(m.posFrom, m.posTo, m.posInfo);
  return !scratch.In_check(pos.side_to_move);
}

std::vector<Move> Legal_only(const Table& pos, const std::vector<Move>& moves) {
  std::vector<Move> legal;
  for (const Move& m : moves)
    if (Is_legal(pos, m)) legal.push_back(m);
  return legal;
}

struct Walker {
  int nodes = 0;
  int checked_nodes = 0;

  // Returns false after the first failure so that one fault reports once.
  bool Walk(Table& pos, int depth) {
    ++nodes;
    const std::string disagreement = Position_disagreement(pos);
    EXPECT_EQ(disagreement, "");
    // A depth-zero node is still checked for disagreement but generates nothing.
    if (!disagreement.empty() || depth == 0) return disagreement.empty();
    const int side = pos.side_to_move;

    Move_list list;
    // Every generator writes into this one global list, so full is copied out before Gen_captures
    // refills it.
    cur_move_list = &list;
    pos.Gen_moves(side);
    const std::vector<Move> full = Moves_of(list);

    pos.Gen_captures(side);
    std::vector<Move> expected_captures;
    for (const Move& m : full)
      if (Takes_or_promotes(pos, m)) expected_captures.push_back(m);
    const std::vector<Move> captures = Moves_of(list);
    EXPECT_EQ(Sorted(captures), Sorted(expected_captures));
    // The captures must also keep the order they hold in the full list; stopping at the shorter
    // list keeps a count mismatch, already reported above, from reading past either end.
    for (size_t i = 0; i < captures.size() && i < expected_captures.size(); ++i)
      EXPECT_EQ(Move_text(captures[i]), Move_text(expected_captures[i])) << "slot " << i + 1;

    const std::vector<Move> legal = Legal_only(pos, full);
    pos.Gen_legal_moves(side);
    EXPECT_EQ(Sorted(Moves_of(list)), Sorted(legal));

    if (pos.In_check(side)) {
      ++checked_nodes;
      pos.Gen_evasions(side);
      // Evasions may include illegal moves, but once filtered they must equal the legal set, so no
      // legal escape is missing.
      EXPECT_EQ(Sorted(Legal_only(pos, Moves_of(list))), Sorted(legal));
    }

    perft_leaves = 0;
    // A one-ply perft adds one leaf per legal move to the global counter.
    pos.Perft(pos, 1, -PERFT_WINDOW, PERFT_WINDOW);
    EXPECT_EQ(perft_leaves, legal.size());
    if (::testing::Test::HasFailure()) return false;

    for (const Move& m : legal) {
      const Table before = pos;
      Table plain = pos;
      plain.Make_move(m.posFrom, m.posTo, m.posInfo);
      Undo_record record;
      pos.Make_move_with_undo(m.posFrom, m.posTo, m.posInfo, &record);
      // Only the make with undo sets null_ok to 1, so plain gets the same flag and only the rest
      // of the table is compared.
      EXPECT_EQ(pos.null_ok, 1);
      plain.null_ok = 1;
      EXPECT_EQ(Table_difference(plain, pos), "") << Move_text(m);
      // The make leaves side_to_move unchanged, so it is flipped for the child and restored before
      // the unmake sees it.
      pos.side_to_move = side == WHITE ? BLACK : WHITE;
      const bool below = Walk(pos, depth - 1);
      pos.side_to_move = side;
      pos.Unmake_move(&record);
      EXPECT_EQ(Table_difference(before, pos), "") << "unmaking " << Move_text(m);
      if (!below || ::testing::Test::HasFailure()) return false;
    }
    return true;
  }
};

struct Walk_case {
  const char* name;
  const char* fen;
  int depth;
};
void PrintTo(const Walk_case& c, std::ostream* os) { *os << c.fen; }

const Walk_case WALK_CASES[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 3},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 3},
    {"rook_endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 4},
    {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -", 3},
    {"discovered", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -", 2},
    {"corner_capture", "1k6/1b6/8/8/7R/8/8/4K2R b K -", 3},
    {"en_passant_uncovers_king", "8/5bk1/8/2Pp4/8/1K6/8/8 w - d6", 4},
    {"black_promotes_and_castles", "r3k2r/8/8/8/8/8/1p4p1/R3K2R b KQkq -", 3},
};

class TreeWalk : public ::testing::TestWithParam<Walk_case> {
 protected:
  void SetUp() override { Init_position_tables(); }
};

TEST_P(TreeWalk, EveryNodeIsConsistent) {
  const Walk_case& c = GetParam();
  Table pos;
  ASSERT_TRUE(Load_fen(pos, c.fen));
  Walker walker;
  walker.Walk(pos, c.depth);
  // More than one node shows the root had a legal move and the walk went below it.
  EXPECT_GT(walker.nodes, 1);
}

INSTANTIATE_TEST_SUITE_P(Trees, TreeWalk, ::testing::ValuesIn(WALK_CASES),
                         [](const ::testing::TestParamInfo<Walk_case>& info) { return info.param.name; });

// Positions in check are rare in the trees above; the suite has many of them.
TEST(TreeWalkSuite, SuitePositionsTwoPlies) {
  Init_position_tables();
  const std::vector<Suite_position> suite = Read_perft_suite(BELVANE_DATA_DIR "/perftsuite.epd");
  ASSERT_FALSE(suite.empty());
  // One walker serves every position, so checked_nodes adds up over the whole suite.
  Walker walker;
  for (const Suite_position& p : suite) {
    Table pos;
    ASSERT_TRUE(Load_fen(pos, p.fen)) << p.fen;
    ASSERT_TRUE(walker.Walk(pos, 2)) << p.fen;
  }
  EXPECT_GT(walker.checked_nodes, 100);
}

}  // namespace
