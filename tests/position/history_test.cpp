/*
 * Tests the game history: Push_game_history appends a side, a board array and a rights value,
 * Is_repeated_position and Is_threefold_repetition count matching entries, Clear_game_history
 * empties the record, and Save_game_history with Restore_game_history takes a snapshot and brings
 * it back. The history is global, so SetUp clears it before each test, and several tests read
 * game_history_last and the entry arrays directly. The tests pin that a match needs the same side
 * and the same board. The threefold claim also needs equal rights, while the single-repeat check
 * ignores rights. A full history drops its oldest entry.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "position/geometry.h"
#include "position/globals.h"
#include "position/history.h"
#include "tests/support/fen.h"
#include "tests/support/position_setup.h"

namespace {

class History : public testing::Test {
 protected:
  void SetUp() override {
    // Init_position_tables runs its set-up only on the first call, but the history has to be
    // cleared for every test.
    Init_position_tables();
    Clear_game_history();
    start.Set_start_position();
    // After 1.e4 with a black pawn on d4, which may take en passant.
    ASSERT_TRUE(Load_fen(other, "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"));
  }
  Table start;
  Table other;
};

TEST_F(History, EmptyHistoryMatchesNothing) {
  // On an empty history game_history_last is -1, one below the first index.
  EXPECT_EQ(game_history_last, -1);
  EXPECT_EQ(Is_repeated_position(WHITE, start.Array), 0);
  EXPECT_EQ(Is_threefold_repetition(WHITE, start.Array, NO_RIGHTS), 0);
}

TEST_F(History, Thresholds) {
  Push_game_history(WHITE, start.Array, NO_RIGHTS);
  // The position just pushed counts as one of its own occurrences, so a single entry is not yet a
  // repeat.
  EXPECT_EQ(Is_repeated_position(WHITE, start.Array), 0);
  EXPECT_EQ(Is_threefold_repetition(WHITE, start.Array, NO_RIGHTS), 0);
  Push_game_history(BLACK, other.Array, NO_RIGHTS);
  Push_game_history(WHITE, start.Array, NO_RIGHTS);
  // Entries start, other, start: two matches make a repeat, but three are needed for the claim.
  EXPECT_EQ(Is_repeated_position(WHITE, start.Array), 1);
  EXPECT_EQ(Is_threefold_repetition(WHITE, start.Array, NO_RIGHTS), 0);
  Push_game_history(BLACK, other.Array, NO_RIGHTS);
  Push_game_history(WHITE, start.Array, NO_RIGHTS);
  // After start, other, start, other, start, start has three matches and other has two, so other
  // is a repeat but not a threefold.
  EXPECT_EQ(Is_repeated_position(WHITE, start.Array), 1);
  EXPECT_EQ(Is_threefold_repetition(WHITE, start.Array, NO_RIGHTS), 1);
  EXPECT_EQ(Is_repeated_position(BLACK, other.Array), 1);
  EXPECT_EQ(Is_threefold_repetition(BLACK, other.Array, NO_RIGHTS), 0);
  // Five pushes leave the last entry at index 4.
  EXPECT_EQ(game_history_last, 4);

  Clear_game_history();
  EXPECT_EQ(Is_repeated_position(WHITE, start.Array), 0);
  EXPECT_EQ(Is_threefold_repetition(WHITE, start.Array, NO_RIGHTS), 0);
}

TEST_F(History, SideToMoveMustMatch) {
  // Three identical boards with White to move give no match when Black is to move.
  for (int i = 0; i < 3; ++i) Push_game_history(WHITE, start.Array, NO_RIGHTS);
  EXPECT_EQ(Is_threefold_repetition(BLACK, start.Array, NO_RIGHTS), 0);
  EXPECT_EQ(Is_repeated_position(BLACK, start.Array), 0);
}

TEST_F(History, CastlingAndEnPassantPlayNoPart) {
  // The en-passant and castling fields sit outside Array, and Is_repeated_position compares only
  // the side and Array, so this copy matches other.
  Table same_board = other;
  same_board.ep_flag = 0;
  same_board.wRokirK = 1;
  same_board.bRokirB = 1;
  Push_game_history(BLACK, other.Array, NO_RIGHTS);
  Push_game_history(BLACK, same_board.Array, NO_RIGHTS);
  EXPECT_EQ(Is_repeated_position(BLACK, other.Array), 1);
}

// A front end counts a position with other castlings open, or with another pawn
// to take en passant, as a different one: the claim does too, the search does not.
TEST_F(History, TheClaimCountsCastlingAndEnPassantTheSearchDoesNot) {
  struct Change {
    const char* what;
    void (*apply)(Table&);
  };
  const Change changes[] = {
      {"white short castling lost", [](Table& t) { t.wRokirK = 1; }},
      {"white long castling lost", [](Table& t) { t.wRokirB = 1; }},
      {"black short castling lost", [](Table& t) { t.bRokirK = 1; }},
      {"black long castling lost", [](Table& t) { t.bRokirB = 1; }},
      {"no pawn to take en passant", [](Table& t) { t.ep_flag = 0; }},
      {"another pawn to take en passant", [](Table& t) { t.ep_square = Square_from_name("d4"); }},
  };
  for (const Change& c : changes) {
    Clear_game_history();
    Table changed = other;
    c.apply(changed);
    // Each change has to alter Position_rights, or the threefold checks below would prove nothing.
    ASSERT_NE(Position_rights(changed), Position_rights(other)) << c.what;
    Push_game_history(BLACK, other.Array, Position_rights(other));
    Push_game_history(BLACK, changed.Array, Position_rights(changed));
    Push_game_history(BLACK, changed.Array, Position_rights(changed));
    // The history holds other once and changed twice, each with its own rights, so changed has
    // only two matching entries.
    EXPECT_EQ(Is_threefold_repetition(BLACK, changed.Array, Position_rights(changed)), 0) << c.what;
    EXPECT_EQ(Is_threefold_repetition(BLACK, other.Array, Position_rights(other)), 0) << c.what;
    // The search check ignores rights, so the three equal boards already count as a repeat.
    EXPECT_EQ(Is_repeated_position(BLACK, other.Array), 1) << c.what;
    Push_game_history(BLACK, changed.Array, Position_rights(changed));
    // A third entry of changed with the same rights completes the claim.
    EXPECT_EQ(Is_threefold_repetition(BLACK, changed.Array, Position_rights(changed)), 1) << c.what;
  }
}

// Position_rights reads ep_square only while ep_flag is set, and a castling field of 1 means that
// castling is gone. With all four set to 1 and no flag, nothing is left.
TEST_F(History, OnlyTheFlagMakesTheEnPassantSquareARight) {
  // The square stays behind when the next move clears the flag.
  Table cleared = other;
  cleared.ep_flag = 0;
  Table elsewhere = cleared;
  elsewhere.ep_square = Square_from_name("d4");
  EXPECT_EQ(Position_rights(cleared), Position_rights(elsewhere));
  Table no_castling = cleared;
  no_castling.wRokirB = no_castling.wRokirK = no_castling.bRokirB = no_castling.bRokirK = 1;
  EXPECT_EQ(Position_rights(no_castling), NO_RIGHTS);
  EXPECT_NE(Position_rights(start), NO_RIGHTS);
}

// A double step is a right only where a pawn of the other side stands beside
// the pawn that stepped. Each FEN's en-passant field is written by hand; the
// same board without it gives the rights of the position with no square.
TEST_F(History, AnEnPassantSquareCountsOnlyWhereAPawnMayTake) {
  struct Case {
    const char* what;
    const char* with_square;
    const char* without_square;
    bool right;
  };
  // The pinned pawn still counts, so the capture's legality is not checked. The a-file and h-file
  // cases show that the neighbour test does not wrap from one edge of the board to the other.
  const Case cases[] = {
      {"1.e4, no black pawn beside", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3",
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -", false},
      {"a black pawn on d4", "4k3/8/8/8/3pP3/8/8/4K3 b - e3", "4k3/8/8/8/3pP3/8/8/4K3 b - -", true},
      {"a black pawn on f4", "4k3/8/8/8/4Pp2/8/8/4K3 b - e3", "4k3/8/8/8/4Pp2/8/8/4K3 b - -", true},
      {"a black pawn a rank off", "4k3/8/8/3p4/4P3/8/8/4K3 b - e3", "4k3/8/8/3p4/4P3/8/8/4K3 b - -", false},
      {"a white pawn beside", "4k3/8/8/8/3PP3/8/8/4K3 b - e3", "4k3/8/8/8/3PP3/8/8/4K3 b - -", false},
      {"a black piece beside", "4k3/8/8/8/3nP3/8/8/4K3 b - e3", "4k3/8/8/8/3nP3/8/8/4K3 b - -", false},
      {"a pinned black pawn", "7k/8/8/8/3pP3/8/8/B3K3 b - e3", "7k/8/8/8/3pP3/8/8/B3K3 b - -", true},
      {"the a-file, a black pawn on b4", "4k3/8/8/8/Pp6/8/8/4K3 b - a3", "4k3/8/8/8/Pp6/8/8/4K3 b - -", true},
      {"the a-file, a black pawn on h4", "4k3/8/8/8/P6p/8/8/4K3 b - a3", "4k3/8/8/8/P6p/8/8/4K3 b - -", false},
      {"the h-file, a black pawn on g4", "4k3/8/8/8/6pP/8/8/4K3 b - h3", "4k3/8/8/8/6pP/8/8/4K3 b - -", true},
      {"the h-file, a black pawn on a5", "4k3/8/8/p7/7P/8/8/4K3 b - h3", "4k3/8/8/p7/7P/8/8/4K3 b - -", false},
      {"White to take on d6", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", "4k3/8/8/3pP3/8/8/8/4K3 w - -", true},
      {"a black double step, no white pawn beside", "4k3/8/8/3p4/8/8/8/4K3 w - d6",
       "4k3/8/8/3p4/8/8/8/4K3 w - -", false},
  };
  for (const Case& c : cases) {
    Table with_square, without_square;
    ASSERT_TRUE(Load_fen(with_square, c.with_square)) << c.what;
    ASSERT_TRUE(Load_fen(without_square, c.without_square)) << c.what;
    // A square is a right exactly when it changes the rights value against the same board without
    // it.
    EXPECT_EQ(Position_rights(with_square) != Position_rights(without_square), c.right) << c.what;
  }
}

// The index checks below hold only when GAME_HISTORY_SIZE is 500, the 600 pushes less the 100
// dropped.
TEST_F(History, FullHistoryDropsTheOldest) {
  // 600 distinct positions: a rook walking over the board with the side alternating.
  Table t;
  // The rook's file comes from (i/2)%8 and its rank from (i/16)%8, ten array slots per rank. The
  // king moves one slot left every 128 steps, and i and i+1 share a board but differ in side. For
  // example, i = 17 puts the rook at A8+10 and returns side 1.
  auto position = [&t](int i) {
    t.Clear_table();
    t.Array[A8 + (i / 2) % 8 + 10 * ((i / 16) % 8)] = WHITE_ROOK;
    t.Array[H1 - (i / 128)] = BLACK_KING;
    return i % 2;
  };
  for (int i = 0; i < 600; ++i) {
    const int side = position(i);
    Push_game_history(side, t.Array, NO_RIGHTS);
    ASSERT_LE(game_history_last, GAME_HISTORY_SIZE - 1);
  }
  EXPECT_EQ(game_history_last, GAME_HISTORY_SIZE - 1);
  // Positions 0 to 99 are gone, 100 to 599 are kept in order.
  for (int i = 0; i < 600; ++i) {
    const int side = position(i);
    const int expected_index = i - 100;
    bool found = false;
    // Every entry is scanned, not only the expected index, so an entry at the wrong place or a
    // duplicate shows up.
    for (int k = 0; k <= game_history_last; ++k)
      if (game_history_sides[k] == side &&
          std::equal(t.Array, t.Array + BOARD_SQUARES, game_history_boards[k])) {
        found = true;
        EXPECT_EQ(k, expected_index) << i;
      }
    EXPECT_EQ(found, i >= 100) << i;
  }
  // Repetitions at the game's end are still found.
  const int side = position(599);
  // Position 599 is already the last entry, which is only one occurrence.
  EXPECT_EQ(Is_repeated_position(side, t.Array), 0);
  Push_game_history(side, t.Array, NO_RIGHTS);
  EXPECT_EQ(Is_repeated_position(side, t.Array), 1);
  Push_game_history(side, t.Array, NO_RIGHTS);
  EXPECT_EQ(Is_threefold_repetition(side, t.Array, NO_RIGHTS), 1);
  // Each push on a full history drops one entry, so the last index stays at the top.
  EXPECT_EQ(game_history_last, GAME_HISTORY_SIZE - 1);
}

TEST_F(History, RightsStayWithTheirPositionsWhenTheOldestIsDropped) {
  // The start position with castlings open, then other positions alternating
  // with it without castlings until the history is full and goes on dropping.
  const int open = Position_rights(start);
  Push_game_history(WHITE, start.Array, open);
  // GAME_HISTORY_SIZE+20 pushes after the first entry drop the 21 oldest entries, the open-rights
  // start among them.
  for (int i = 0; i < GAME_HISTORY_SIZE + 20; ++i)
    Push_game_history(i % 2 ? WHITE : BLACK, i % 2 ? start.Array : other.Array, NO_RIGHTS);
  ASSERT_EQ(game_history_last, GAME_HISTORY_SIZE - 1);
  for (int k = 0; k <= game_history_last; ++k)
    EXPECT_EQ(game_history_rights[k], NO_RIGHTS) << k;
  // A rights value left behind at a shifted index would have made this claim succeed.
  EXPECT_EQ(Is_threefold_repetition(WHITE, start.Array, open), 0);
  EXPECT_EQ(Is_threefold_repetition(WHITE, start.Array, NO_RIGHTS), 1);
}

TEST_F(History, RestoringBringsBackTheRights) {
  const int open = Position_rights(start);
  // The snapshot must carry the rights array, not only the sides and boards.
  for (int i = 0; i < 3; ++i) Push_game_history(WHITE, start.Array, open);
  const Game_history_copy saved = Save_game_history();
  Clear_game_history();
  for (int i = 0; i < 3; ++i) Push_game_history(WHITE, start.Array, NO_RIGHTS);
  Restore_game_history(saved);
  EXPECT_EQ(Is_threefold_repetition(WHITE, start.Array, open), 1);
  EXPECT_EQ(Is_threefold_repetition(WHITE, start.Array, NO_RIGHTS), 0);
}

TEST_F(History, RestoringTakesBackPushesAlsoOnAFullHistory) {
  // The three fills cover an empty history, a partly filled one, and a full one that drops its
  // oldest entry on every push.
  for (int filled : {0, 3, GAME_HISTORY_SIZE}) {
    Clear_game_history();
    for (int i = 0; i < filled; ++i) Push_game_history(i % 2, i % 2 ? other.Array : start.Array, NO_RIGHTS);
    const Game_history_copy saved = Save_game_history();
    // With three entries, start is pushed at i = 0 and i = 2, so before is 1; with none, it is 0.
    const int before = Is_repeated_position(WHITE, start.Array);
    // A full history drops its oldest position, which the restore brings back.
    Push_game_history(BLACK, start.Array, NO_RIGHTS);
    Push_game_history(BLACK, start.Array, NO_RIGHTS);
    EXPECT_EQ(Is_repeated_position(BLACK, start.Array), 1) << filled;
    Restore_game_history(saved);
    EXPECT_EQ(game_history_last, filled - 1) << filled;
    EXPECT_EQ(Is_repeated_position(BLACK, start.Array), 0) << filled;
    EXPECT_EQ(Is_repeated_position(WHITE, start.Array), before) << filled;
    if (filled > 0) {
      // Entry 0 is the push with i = 0, side 0, which the test expects to be WHITE, with the start
      // board. On a full history it was dropped and must have come back.
      EXPECT_EQ(game_history_sides[0], WHITE) << filled;
      EXPECT_TRUE(std::equal(start.Array, start.Array + BOARD_SQUARES, game_history_boards[0])) << filled;
    }
  }
}

}  // namespace
