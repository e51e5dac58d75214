/*
 * Tests Search and Quiesce on hand-built positions and hand-planted hash entries. The cases cover
 * mate scores measured from the ply, repetition near the root, hash bounds and replacement, draft
 * clamping, placing the hash move first, when null move and the static cut-off are allowed, and
 * stops caused by time or waiting input. The fixture clears the hash table and game history and,
 * afterwards, restores the tick source and ply, because all of them are globals the search reads.
 * Each search runs through a helper that also checks the board is left exactly as it was.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "platform/clock.h"
#include "position/hash.h"
#include "position/history.h"
#include "search/ordering.h"
#include "search/search_constants.h"
#include "search/search_globals.h"
#include "tests/support/fen.h"
#include "tests/support/search_env.h"

namespace {

constexpr int INF = INFINITY_SCORE;

// TearDown restores the tick source and ply even when a test fails midway, so a fake clock or a
// deep ply cannot leak into the next test.
class Searching : public ::testing::Test {
 protected:
  void SetUp() override {
    Prepare_engine();
    Clear_hash();
    Clear_game_history();
  }
  void TearDown() override {
    Set_tick_source(nullptr);
    Clear_game_history();
    ply = 0;
  }
  Quiet_input quiet_;
};

// Runs a search on a copy and checks that the copy comes back unchanged.
int Search_unchanged(Table& pos, int depth, int alpha, int beta) {
  // Table_difference returning an empty string means every move made in the search was undone.
  const Table before = pos;
  int score = pos.Search(pos, depth, alpha, beta);
  EXPECT_EQ(Table_difference(before, pos), "") << Fen_of(before);
  return score;
}

int Quiesce_unchanged(Table& pos, int alpha, int beta) {
  const Table before = pos;
  int score = pos.Quiesce(pos, alpha, beta);
  EXPECT_EQ(Table_difference(before, pos), "") << Fen_of(before);
  return score;
}

// start_ply makes the search act as if it were already that deep in the tree. Mate scores are
// counted from ply 0, so mate in two lands at ply 3 and scores MATE_SCORE-3, and a side mated at
// ply 3 gets 3 - MATE_SCORE.
struct Search_case {
  const char* what;
  const char* fen;
  int start_ply;
  int depth;
  int expected;
};

TEST_F(Searching, FixedPositions) {
  static const Search_case cases[] = {
      {"mate in one, depth 1", "6k1/5ppp/8/8/8/8/8/R5K1 w", 0, 1, MATE_SCORE - 1},
      {"mate in one, depth 2", "6k1/5ppp/8/8/8/8/8/R5K1 w", 0, 2, MATE_SCORE - 1},
      {"mate in two, depth 3", "k7/8/2K5/8/8/8/8/7R w", 0, 3, MATE_SCORE - 3},
      {"mate in two, depth 4", "k7/8/2K5/8/8/8/8/7R w", 0, 4, MATE_SCORE - 3},
      {"checkmated at ply 3", "R5k1/5ppp/8/8/8/8/8/6K1 b", 3, 1, 3 - MATE_SCORE},
      {"checkmated at ply 3, depth 0", "R5k1/5ppp/8/8/8/8/8/6K1 b", 3, 0, 3 - MATE_SCORE},
      {"stalemate", "k7/8/1Q6/8/8/8/8/7K b", 0, 1, DRAW_SCORE},
      {"stalemate, depth 2", "k7/8/1Q6/8/8/8/8/7K b", 2, 2, DRAW_SCORE},
      // The only move is an en-passant capture that opens the long diagonal.
      {"en passant opening a line", "2k3r1/1b6/4p3/3pP3/8/8/8/5n1K w - d6", 0, 1, DRAW_SCORE},
      {"en passant opening a line, depth 2", "2k3r1/1b6/4p3/3pP3/8/8/8/5n1K w - d6", 1, 2, DRAW_SCORE},
  };
  for (const Search_case& c : cases) {
    SCOPED_TRACE(c.what);
    Table pos = Position(c.fen);
    // Reset_search_state takes the iteration depth, the value that gates null move and the static
    // cut-off; each case passes its own search depth.
    Reset_search_state(c.depth);
    ply = c.start_ply;
    EXPECT_EQ(Search_unchanged(pos, c.depth, -INF, INF), c.expected);
    // ply must come back to the value the case started from, and none of these fixed searches may
    // hit a stop.
    EXPECT_EQ(ply, c.start_ply);
    EXPECT_EQ(stop_search, 0);
  }
}

TEST_F(Searching, RepetitionOnlyNearTheRoot) {
  Table pos = Position("4k3/8/8/8/8/8/8/R3K3 w");
  // The game history now holds this exact position, with White to move, twice.
  Push_game_history(pos.side_to_move, pos.Array, NO_RIGHTS);
  Push_game_history(pos.side_to_move, pos.Array, NO_RIGHTS);
  Reset_search_state(1);
  ply = 1;
  // At ply 1 the repetition is scored DRAW_SCORE before any node is counted.
  EXPECT_EQ(Search_unchanged(pos, 1, -INF, INF), DRAW_SCORE);
  EXPECT_EQ(TotalNodes, 0u);

  Reset_search_state(1);
  ply = 3;
  // At ply 3 no repetition check applies, so the search goes on and finds the won rook ending.
  EXPECT_GT(Search_unchanged(pos, 1, -INF, INF), 20000);
  EXPECT_GT(TotalNodes, 1u);

  // With the other side to move it is another position.
  pos.side_to_move = BLACK;
  Reset_search_state(1);
  ply = 1;
  EXPECT_LT(Search_unchanged(pos, 1, -INF, INF), -20000);
}

Hash_entry& Slot_of(const Table& pos) { return hash_table[pos.hash_index % hash_entries]; }

// Writes an entry the way a store would, with a matching lock and an occupancy signature, so the
// next probe of this position accepts it. The entry carries no move.
void Plant(const Table& pos, int draft, int bound, int score) {
  Note_hash_store(pos.hash_index % hash_entries);
  Hash_entry& e = Slot_of(pos);
  e.lock = pos.hash_lock;
  e.draft = static_cast<int8_t>(draft);
  e.bound = static_cast<int8_t>(bound);
  e.score = score;
  e.side = static_cast<int8_t>(pos.side_to_move);
  e.has_move = 0;
  e.age = hash_age;
  e.signature = Occupancy_signature(pos);
}

struct Bound_case {
  const char* what;
  int draft;
  int bound;
  int score;
  int alpha;
  int beta;
  int expected;
  bool searched_on;
};

// Walking through the shifted windows: the lower bound 40 raises alpha to 40 under beta 60, no
// move beats it, and 40 is returned. The upper bound 20 lowers beta to 20, every move fails low,
// and the original alpha of -10 comes back. An unknown bound or a draft of 1 below depth 2 is
// ignored.
TEST_F(Searching, TranspositionBounds) {
  // Black to move in a lost pawn ending: every move fails low in these windows.
  static const Bound_case cases[] = {
      {"exact", 3, BOUND_EXACT, 77, -10, 30, 77, false},
      {"lower at beta", 2, BOUND_LOWER, 40, -10, 30, 40, false},
      {"lower raises alpha", 2, BOUND_LOWER, 40, -10, 60, 40, true},
      {"upper at alpha", 2, BOUND_UPPER, -20, -10, 30, -20, false},
      {"upper lowers beta", 2, BOUND_UPPER, 20, -10, 30, -10, true},
      {"unknown bound", 2, EMPTY_ENTRY_BOUND, 77, -10, 30, -10, true},
      {"too shallow", 1, BOUND_EXACT, 77, -10, 30, -10, true},
  };
  for (const Bound_case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear_hash();
    Table pos = Position("4k3/8/8/8/3P4/8/8/3QK3 b");
    Plant(pos, c.draft, c.bound, c.score);
    Reset_search_state(0);
    EXPECT_EQ(Search_unchanged(pos, 2, c.alpha, c.beta), c.expected);
    // More than one node means the search went past the root instead of answering from the table.
    EXPECT_EQ(TotalNodes > 1, c.searched_on);
  }
}

TEST_F(Searching, SignatureMismatchIsReportedAndTreatedAsAMiss) {
  Table pos = Position("4k3/8/8/8/3P4/8/8/3QK3 b");
  Plant(pos, 3, BOUND_EXACT, 12345);
  // The lock still matches but the occupancy no longer does. The search prints the error line and
  // searches normally, so Black's real losing score comes out, not the planted one.
  Slot_of(pos).signature ^= 1;
  Reset_search_state(0);
  testing::internal::CaptureStdout();
  int score = Search_unchanged(pos, 2, -INF, INF);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("SuperError HASH\n"), std::string::npos);
  EXPECT_NE(score, 12345);
  EXPECT_LT(score, -500);
}

TEST_F(Searching, ReplacementRule) {
  Table pos = Position("4k3/8/8/8/8/8/4P3/4K3 w");
  Hash_entry& e = Slot_of(pos);

  Plant(pos, 6, BOUND_EXACT, 1);
  // The slot belongs to another position, is of the current age and holds draft 6, deeper than
  // this depth-1 search, so it is kept.
  e.lock = pos.hash_lock ^ 0x5555u;  // another position's entry in the same slot
  Reset_search_state(0);
  Search_unchanged(pos, 1, -INF, INF);
  EXPECT_EQ(e.lock, pos.hash_lock ^ 0x5555u);
  EXPECT_EQ(e.draft, 6);

  // Once the same entry is one age older it gives way despite its depth. The new entry carries
  // exact bound, move, current age and signature.
  e.age = static_cast<int8_t>(hash_age - 1);
  Reset_search_state(0);
  int score = Search_unchanged(pos, 1, -INF, INF);
  EXPECT_EQ(e.lock, pos.hash_lock);
  EXPECT_EQ(e.draft, 1);
  EXPECT_EQ(e.bound, BOUND_EXACT);
  EXPECT_EQ(e.score, score);
  EXPECT_EQ(e.side, WHITE);
  EXPECT_EQ(e.has_move, 1);
  EXPECT_EQ(e.age, hash_age);
  EXPECT_EQ(e.signature, Occupancy_signature(pos));
}

TEST_F(Searching, DraftAboveASignedByteIsClamped) {
  Table pos = Position("6k1/5ppp/8/8/8/8/8/R5K1 w");
  Reset_search_state(0);
  // With follow_pv set, the root tries Ra8 first. It mates, which is above beta 500, so the node
  // cuts at once and stores a lower bound with that move.
  vetka[0][0] = Move{91, 21, 0};  // Ra8 mates and is searched first
  follow_pv = 1;
  EXPECT_EQ(Search_unchanged(pos, 200, -INF, 500), MATE_SCORE - 1);
  const Hash_entry& e = Slot_of(pos);
  EXPECT_EQ(e.lock, pos.hash_lock);
  // A depth of 200 does not fit the signed byte draft, so the stored draft becomes MAX_DRAFT.
  EXPECT_EQ(e.draft, MAX_DRAFT);
  EXPECT_EQ(e.bound, BOUND_LOWER);
  EXPECT_EQ(e.move_from, 91);
  EXPECT_EQ(e.move_to, 21);
}

// The clock runs out at its second reading; the board seen then is the first
// position the root went into.
Table* watched = nullptr;
Table first_child;
int clock_reads = 0;
// The first reading returns 0, within the limit of 1, so the search starts. The second returns
// 1000, past it, and copies the watched board at that moment.
uint32_t Second_reading_stops() {
  if (++clock_reads == 2 && watched != nullptr) first_child = *watched;
  return clock_reads >= 2 ? 1000u : 0u;
}

// Starts timing at 0 with a limit of 1, so the second clock reading stops the search. The copy
// made at that reading is returned.
Table First_position_searched(Table& pos, int depth, int alpha, int beta, int* score) {
  watched = &pos;
  clock_reads = 0;
  time_begin = 0;
  time_limit = 1;
  Set_tick_source(Second_reading_stops);
  *score = Search_unchanged(pos, depth, alpha, beta);
  Set_tick_source(nullptr);
  watched = nullptr;
  EXPECT_EQ(stop_search, 1);
  EXPECT_EQ(clock_reads, 2);
  return first_child;
}

Table After(const Table& pos, int from, int to, int info) {
  Table next = pos;
  next.Make_move(from, to, info);
  return next;
}

TEST_F(Searching, HashMoveOrderedFirstWithinThreePlies) {
  Table pos = Position("4k3/8/8/8/8/8/4P3/4K3 w");
  // The planted entry has draft 5. At depth 7 its move e1f1 is entered first; at depth 9 the first
  // child is e2e4, the first generated move.
  for (int depth : {7, 9}) {
    SCOPED_TRACE(depth);
    Clear_hash();
    Plant(pos, 5, BOUND_EXACT, 0);
    Hash_entry& e = Slot_of(pos);
    e.has_move = 1;
    e.move_from = 95;  // e1f1, late in the generated order
    e.move_to = 96;
    e.move_info = 0;
    Reset_search_state(0);
    int score;
    Table child = First_position_searched(pos, depth, -INF, INF, &score);
    // The stopped search returns -INF at the root here.
    EXPECT_EQ(score, -INF);
    EXPECT_EQ(ply, 1);  // the stop unwinds without stepping back
    Table expected = depth == 7 ? After(pos, 95, 96, 0) : After(pos, 85, 65, 0);
    EXPECT_EQ(std::memcmp(child.Array, expected.Array, sizeof child.Array), 0);
  }
}

TEST_F(Searching, NullMoveOnlyFromIterationDepthFour) {
  Table pos;
  pos.Set_start_position();
  for (int iteration : {3, 4}) {
    SCOPED_TRACE(iteration);
    Clear_hash();
    Reset_search_state(iteration);
    int score;
    // Searching the start position in a window far below its score, the null move is tried first
    // only when the iteration depth is 4. It shows up as an unchanged board with Black to move and
    // null_ok cleared.
    Table child = First_position_searched(pos, 5, -1000, -500, &score);
    bool null_move = std::memcmp(child.Array, pos.Array, sizeof pos.Array) == 0;
    EXPECT_EQ(null_move, iteration == 4);
    if (null_move) {
      EXPECT_EQ(child.side_to_move, BLACK);
      EXPECT_EQ(child.null_ok, 0);
      // The stopped null search's value still counts as a cut-off here.
      EXPECT_EQ(score, -500);
      EXPECT_EQ(ply, 0);
    } else {
      // Without the null move the stop hits inside a real child; the root returns alpha and ply is
      // left at 1.
      EXPECT_EQ(score, -1000);
      EXPECT_EQ(ply, 1);
    }
  }
  // Right after a null move neither the null move nor the static cut-off is tried.
  pos.null_ok = 0;
  Clear_hash();
  Reset_search_state(8);
  int score;
  Table child = First_position_searched(pos, 5, -1000, -500, &score);
  // With null_ok cleared, even iteration 8 enters a real move first.
  EXPECT_NE(std::memcmp(child.Array, pos.Array, sizeof pos.Array), 0);
}

TEST_F(Searching, ZeroAllotmentStopsAtOnce) {
  Table pos;
  pos.Set_start_position();
  Reset_search_state(6);
  time_limit = 0;
  // A limit of 0 stops the search at its first node, which returns alpha; Quiesce behaves the same
  // way.
  EXPECT_EQ(Search_unchanged(pos, 6, -123, 456), -123);
  EXPECT_EQ(stop_search, 1);
  EXPECT_EQ(TotalNodes, 1u);

  Reset_search_state(6);
  time_limit = 0;
  EXPECT_EQ(Quiesce_unchanged(pos, -123, 456), -123);
  EXPECT_EQ(stop_search, 1);
}

TEST_F(Searching, ClockIsNotReadAtEveryTwoThousandFortyEighthNode) {
  Table pos = Position("4k3/8/8/8/8/8/4P3/4K3 w");
  Reset_search_state(0);
  time_limit = 0;
  // Starting from 2047, the root is the 2048th node and goes on without stopping; its first child,
  // the 2049th, stops. Quiesce started from the same count does not stop and returns the plain
  // evaluation.
  TotalNodes = 2047;
  EXPECT_EQ(Search_unchanged(pos, 1, -INF, INF), -INF);
  EXPECT_EQ(TotalNodes, 2049u);  // the root went on; its first child stopped
  EXPECT_EQ(stop_search, 1);

  Reset_search_state(0);
  time_limit = 0;
  TotalNodes = 2047;
  EXPECT_EQ(Quiesce_unchanged(pos, -INF, INF), pos.Evaluate(0, 0));
  EXPECT_EQ(stop_search, 0);
}

struct Cutoff_case {
  const char* what;
  int iteration;
  int was_capture;
  int null_ok;
  bool cut;
};

TEST_F(Searching, StaticCutOffNearTheLeaves) {
  static const Cutoff_case cases[] = {
      {"iteration 3", 3, 0, 1, true},
      {"iteration 2", 2, 0, 1, false},
      {"after a capture", 3, 1, 1, false},
      {"after a null move", 3, 0, 0, false},
  };
  for (const Cutoff_case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear_hash();
    Table pos = Position("4k3/8/8/8/8/8/4P3/4K3 w");
    pos.was_capture = c.was_capture;
    pos.null_ok = c.null_ok;
    const int e = pos.Evaluate(0, 0);
    Reset_search_state(c.iteration);
    // The evaluation sits 60 above beta. The cut returns beta after one node only from iteration 3
    // on, not after a capture and not right after a null move.
    int score = Search_unchanged(pos, 2, e - 100, e - 60);
    EXPECT_EQ(score == e - 60 && TotalNodes == 1, c.cut);
  }
}

TEST_F(Searching, DepthZeroHandsOverWithoutANodeOfItsOwn) {
  Table pos = Position("4k3/8/8/8/8/8/4P3/4K3 w");
  Reset_search_state(0);
  // Depth 0 returns the evaluation and counts a single node. So does a search started at
  // MAX_PLY-1, whatever its depth.
  EXPECT_EQ(Search_unchanged(pos, 0, -INF, INF), pos.Evaluate(0, 0));
  EXPECT_EQ(TotalNodes, 1u);
  Reset_search_state(0);
  ply = MAX_PLY - 1;
  EXPECT_EQ(Search_unchanged(pos, 5, -INF, INF), pos.Evaluate(0, 0));
  EXPECT_EQ(TotalNodes, 1u);
}

TEST_F(Searching, WaitingInputStopsTheSearch) {
  Table pos;
  pos.Set_start_position();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // A line waiting on standard input makes the root stop at its first node and return alpha.
  ASSERT_EQ(write(fds[1], "?\n", 2), 2);
  int saved = dup(0);
  dup2(fds[0], 0);
  Reset_search_state(6);
  int score = Search_unchanged(pos, 6, -50, 50);
  dup2(saved, 0);
  close(saved);
  close(fds[0]);
  close(fds[1]);
  EXPECT_EQ(score, -50);
  EXPECT_EQ(stop_search, 1);
  EXPECT_EQ(TotalNodes, 1u);
}

TEST_F(Searching, QuiescenceCases) {
  // A quiet position stands on its evaluation, unclipped above beta.
  Table quiet = Position("4k3/8/8/8/8/8/4P3/4K3 w");
  const int e = quiet.Evaluate(0, 0);
  Reset_search_state(0);
  // Quiesce returns the evaluation itself even when it lies above beta, after counting one node.
  EXPECT_EQ(Quiesce_unchanged(quiet, e - 10, e + 10), e);
  EXPECT_EQ(TotalNodes, 1u);
  EXPECT_EQ(Quiesce_unchanged(quiet, e - 100, e - 50), e);
  // Nothing to capture and the evaluation below alpha: alpha.
  EXPECT_EQ(Quiesce_unchanged(quiet, e + 10, e + 20), e + 10);

  // Mated in check at ply 6 whatever the evaluation, once it is below beta.
  Table mated = Position("R5k1/5ppp/8/8/8/8/8/6K1 b");
  Reset_search_state(0);
  ply = 6;
  EXPECT_EQ(Quiesce_unchanged(mated, -INF, INF), 6 - MATE_SCORE);

  // A capture that mates reaches beta: the node returns beta, not the mate.
  Table capture = Position("r5k1/5ppp/8/8/8/8/8/R5K1 w");
  // Standing pat must stay below beta, so it is the capture that reaches 100; the second node is
  // that capture's child.
  ASSERT_LT(capture.Evaluate(0, 0), 100);
  Reset_search_state(0);
  EXPECT_EQ(Quiesce_unchanged(capture, -INF, 100), 100);
  EXPECT_EQ(TotalNodes, 2u);

  // At ply 49 the first legal move's evaluation is the answer, with ply untouched.
  Table last = Position("4k3/8/8/3p4/4P3/8/8/4K3 w");
  Table after = After(last, 65, 54, 0);
  Reset_search_state(0);
  ply = 49;
  EXPECT_EQ(Quiesce_unchanged(last, -INF, INF), after.Evaluate(0, 0));
  EXPECT_EQ(ply, 49);
}

// The exact entry's score is returned from the table, and a byte comparison shows the entry is not
// written back.
TEST_F(Searching, QuiescenceUsesTheTableReadOnly) {
  Table pos = Position("4k3/8/8/3q4/4P3/8/8/4K3 w");
  Plant(pos, 1, BOUND_EXACT, -4321);
  const Hash_entry before = Slot_of(pos);
  Reset_search_state(0);
  EXPECT_EQ(Quiesce_unchanged(pos, -INF, INF), -4321);
  EXPECT_EQ(std::memcmp(&before, &Slot_of(pos), sizeof before), 0);
}

}  // namespace
