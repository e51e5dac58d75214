/*
 * Tests the two ways a Table record is reset, Clear_table and Set_start_position, and the state of
 * a newly built record. Expect_cleared holds the shared picture of an emptied record. The start
 * position is compared square by square and set by set, and its keys are checked against a full
 * recomputation and against the same position loaded from FEN.
 */
#include <gtest/gtest.h>

#include "position/globals.h"
#include "position/hash.h"
#include "position/history.h"
#include "position/pawn_hash.h"
#include "tests/support/fen.h"
#include "tests/support/position_setup.h"

namespace {

class Board : public testing::Test {
 protected:
  void SetUp() override { Init_position_tables(); }
};

const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Reads ten piece sets as one array starting at WKnight, so the check relies on those uint64_t
// fields lying next to each other in the record. The castling fields read 1 here, but 0 after
// Set_start_position.
void Expect_cleared(const Table& t) {
  for (int sq = 0; sq < BOARD_SQUARES; ++sq) EXPECT_EQ(t.Array[sq], empty_board[sq]) << sq;
  EXPECT_EQ(t.Kol_figur, 0);
  const uint64_t* sets = &t.WKnight;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(sets[i], 0u) << i;
  EXPECT_EQ(t.wRokirB, 1);
  EXPECT_EQ(t.wRokirK, 1);
  EXPECT_EQ(t.bRokirB, 1);
  EXPECT_EQ(t.bRokirK, 1);
  EXPECT_EQ(t.hash_lock, 0u);
  EXPECT_EQ(t.hash_index, 0u);
  EXPECT_EQ(t.pawn_key, 0u);
  EXPECT_EQ(t.ep_flag, 0);
  EXPECT_EQ(t.null_ok, 1);
}

// Clear_table leaves the side to move, both king squares, ep_square and was_capture as they were,
// and resets ep_flag and null_ok.
TEST_F(Board, ClearTableEmptiesAndKeepsSideAndKings) {
  Table t;
  t.Set_start_position();
  t.side_to_move = BLACK;
  t.ep_flag = 1;
  t.ep_square = 64;
  t.was_capture = 1;
  t.null_ok = 0;
  t.Clear_table();
  Expect_cleared(t);
  EXPECT_EQ(t.side_to_move, BLACK);
  EXPECT_EQ(t.xywK, E1);
  EXPECT_EQ(t.xybK, E8);
  EXPECT_EQ(t.ep_square, 64);
  EXPECT_EQ(t.was_capture, 1);
}

// With no men on the board, the keys and the occupancy signature all come out 0 and no check is
// reported.
TEST_F(Board, FreshRecordIsClearedWithSafeKings) {
  const Table t;
  Expect_cleared(t);
  EXPECT_EQ(t.side_to_move, WHITE);
  EXPECT_EQ(t.ep_square, 0);
  EXPECT_EQ(t.was_capture, 0);
  EXPECT_EQ(t.In_check(WHITE), 0);
  EXPECT_EQ(t.In_check(BLACK), 0);
  EXPECT_EQ(Calc_hash_lock(t), 0u);
  EXPECT_EQ(Calc_hash_index(t), 0u);
  EXPECT_EQ(Occupancy_signature(t), 0u);
}

TEST_F(Board, StartPosition) {
  // A history entry pushed beforehand must be dropped. Set_start_position leaves game_history_last
  // at -1, so the start board is not seen as a repeat.
  Push_game_history(WHITE, start_board, NO_RIGHTS);
  Table t;
  t.side_to_move = BLACK;
  t.ep_flag = 1;
  t.null_ok = 0;
  t.Set_start_position();
  for (int sq = 0; sq < BOARD_SQUARES; ++sq) EXPECT_EQ(t.Array[sq], start_board[sq]) << sq;
  EXPECT_EQ(t.Kol_figur, 32);
  EXPECT_EQ(t.xywK, E1);
  EXPECT_EQ(t.xybK, E8);
  // Bit 0 is a8 and bit 63 is h1, so rank 2 is bits 48 to 55 and rank 7 is bits 8 to 15.
  EXPECT_EQ(t.WPawns, 0xFFULL << 48);
  EXPECT_EQ(t.BPawns, 0xFFULL << 8);
  EXPECT_EQ(t.WRook, (1ULL << 56) | (1ULL << 63));
  EXPECT_EQ(t.BRook, (1ULL << 0) | (1ULL << 7));
  EXPECT_EQ(t.WKnight, (1ULL << 57) | (1ULL << 62));
  EXPECT_EQ(t.BKnight, (1ULL << 1) | (1ULL << 6));
  EXPECT_EQ(t.WBishop, (1ULL << 58) | (1ULL << 61));
  EXPECT_EQ(t.BBishop, (1ULL << 2) | (1ULL << 5));
  EXPECT_EQ(t.WQuins, 1ULL << 59);
  EXPECT_EQ(t.BQuins, 1ULL << 3);
  EXPECT_EQ(t.wRokirB, 0);
  EXPECT_EQ(t.wRokirK, 0);
  EXPECT_EQ(t.bRokirB, 0);
  EXPECT_EQ(t.bRokirK, 0);
  EXPECT_EQ(t.ep_flag, 0);
  EXPECT_EQ(t.null_ok, 1);
  EXPECT_EQ(t.side_to_move, WHITE);
  EXPECT_EQ(game_history_last, -1);
  EXPECT_EQ(Is_repeated_position(WHITE, start_board), 0);

  EXPECT_EQ(t.hash_lock, Calc_hash_lock(t));
  EXPECT_EQ(t.hash_index, Calc_hash_index(t));
  EXPECT_EQ(t.pawn_key, Calc_pawn_key(t));
  EXPECT_NE(t.hash_lock, 0u);
  EXPECT_NE(t.hash_index, 0u);

  // Every piece set agrees with the board, and the same position set up from
  // its placement gets the same record, keys included.
  Table from_fen;
  ASSERT_TRUE(Load_fen(from_fen, START_FEN));
  // Table_difference returns an empty string when every field matches.
  EXPECT_EQ(Table_difference(t, from_fen), "");
}

}  // namespace
