/*
 * Tests move ordering: the keys that Order_moves and Order_moves_hash give each move, the
 * lowest-key-first removal of Pick_next_move, marking and copying of the principal variation,
 * clearing of the ordering tables, and the time test across a clock wrap. Move lists are used from
 * index 1 up to count, with index 0 left unused. SetUp clears the history and cut-off tables,
 * because both are globals and values left by an earlier test would change every quiet key.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "search/ordering.h"
#include "search/search_constants.h"
#include "search/search_globals.h"
#include "search/stop.h"
#include "tests/support/search_env.h"

namespace {

class Ordering : public ::testing::Test {
 protected:
  void SetUp() override {
    Prepare_engine();
    Clear_ordering_tables();
  }
};

// Moves are stored at indices 1..count, so count ends equal to the number of moves given.
Move_list List_of(std::initializer_list<Move> moves) {
  Move_list list;
  list.count = 0;
  for (const Move& m : moves) list.moves[++list.count] = m;
  return list;
}

bool Same(const Move& a, const Move& b) {
  return a.posFrom == b.posFrom && a.posTo == b.posTo && a.posInfo == b.posInfo;
}

TEST_F(Ordering, PickTakesTheLowestKeyAndFillsTheGapFromTheEnd) {
  const Move a{81, 71, 0}, b{82, 72, 0}, c{83, 73, 0}, d{84, 74, 0};
  Move_list list = List_of({a, b, c, d});
  // Index 0 is padding so that keys[i] belongs to move i: a gets 5, b and c get 1, d gets 9. b
  // wins the tie with c by coming earlier, and d moves into b's slot. The picks then run c, a, d.
  const int keys[] = {0, 5, 1, 1, 9};
  for (int i = 1; i <= 4; ++i) list.keys[i] = keys[i];
  EXPECT_TRUE(Same(Pick_next_move(&list), b));
  EXPECT_EQ(list.count, 3);
  EXPECT_TRUE(Same(list.moves[2], d));
  EXPECT_EQ(list.keys[2], 9);
  EXPECT_TRUE(Same(Pick_next_move(&list), c));
  EXPECT_TRUE(Same(Pick_next_move(&list), a));
  EXPECT_TRUE(Same(Pick_next_move(&list), d));
  EXPECT_EQ(list.count, 0);
}

TEST_F(Ordering, UntouchedQuietMovesTieByListPosition) {
  Table pos;
  pos.Set_start_position();
  Move_list list = List_of({{92, 73, 0}, {97, 76, 0}});
  pos.Order_moves(&list);
  EXPECT_EQ(list.keys[1], ORDER_KEY_BASE);
  EXPECT_EQ(list.keys[2], ORDER_KEY_BASE);
  EXPECT_TRUE(Same(Pick_next_move(&list), Move{92, 73, 0}));
}

TEST_F(Ordering, CaptureKeysAndQuietKeys) {
  // Pawn e4 takes the queen on d5, queen a1 takes the pawn on a7, knight c3 and
  // bishop f1 take the bishop on b5; e4f5 lands on an empty square, as an
  // en-passant capture would; e1d1 has a cut-off behind it, e1e2 only history.
  Table pos = Position("4k3/p7/8/1b1q4/4P3/2N5/8/Q3KB2 w");
  history_table[95][94] = 50;
  order_key_table[95][94] = ORDER_KEY_BASE - 3;
  history_table[95][85] = 40;
  Move_list list = List_of({{65, 54, 0}, {91, 31, 0}, {73, 52, 0}, {96, 52, 0}, {65, 56, 0}, {95, 94, 0}, {95, 85, 0}});
  pos.Order_moves(&list);
  // Pawn takes queen gets 7 and knight or bishop takes bishop gets 26 or 20, the values of the
  // capture table. Queen takes the a7 pawn stays at ORDER_KEY_BASE, like the quiet e4f5. The quiet
  // e1d1 takes its cut-off value BASE-3 rather than its history of 50, and e1e2 gets BASE minus
  // its history of 40.
  const int plain[] = {0, 7, ORDER_KEY_BASE, 26, 20, ORDER_KEY_BASE, ORDER_KEY_BASE - 3, ORDER_KEY_BASE - 40};
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(list.keys[i], plain[i]) << i;

  // A hash move of 11 to 12 matches no move in the list, yet this call gives the queen's capture
  // of the pawn its table value of 35.
  pos.Order_moves_hash(&list, 11, 12, 0);
  const int with_hash[] = {0, 7, 35, 26, 20, ORDER_KEY_BASE, ORDER_KEY_BASE - 3, ORDER_KEY_BASE - 40};
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(list.keys[i], with_hash[i]) << i;
}

TEST_F(Ordering, SpotValuesOfTheCaptureTable) {
  EXPECT_EQ(mvv_lva_table[CLASS_PAWN][CLASS_QUEEN], 7);
  EXPECT_EQ(mvv_lva_table[CLASS_QUEEN][CLASS_PAWN], 35);
  EXPECT_EQ(mvv_lva_table[CLASS_KNIGHT][CLASS_BISHOP], 26);
  EXPECT_EQ(mvv_lva_table[CLASS_BISHOP][CLASS_BISHOP], 20);
  EXPECT_EQ(mvv_lva_table[CLASS_KING][CLASS_PAWN], 36);
  EXPECT_EQ(mvv_lva_table[CLASS_PAWN][CLASS_KING], 1);
  // Only the pairing of a queen taking a pawn is barred; every other attacker and victim class is
  // allowed.
  for (int a = 0; a < PIECE_CLASSES; ++a)
    for (int v = 0; v < PIECE_CLASSES; ++v)
      EXPECT_EQ(mvv_lva_allowed[a][v], a == CLASS_QUEEN && v == CLASS_PAWN ? 0 : 1);
}

TEST_F(Ordering, HashMoveIsFoundByItsWholePromotionCode) {
  Table pos = Position("r1n1k3/1P6/8/8/8/8/8/4K3 w");
  Move_list list = List_of({{32, 22, WHITE_QUEEN}, {32, 22, WHITE_ROOK}, {32, 22, WHITE_BISHOP}, {32, 22, WHITE_KNIGHT}});
  // All four moves share the same squares, so only the one whose promotion piece also matches, the
  // knight, gets HASH_MOVE_KEY.
  pos.Order_moves_hash(&list, 32, 22, WHITE_KNIGHT);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(list.keys[i], ORDER_KEY_BASE) << i;
  EXPECT_EQ(list.keys[4], HASH_MOVE_KEY);
  // Info 0 matches none of the four promotion codes, so none of them is taken for the hash move.
  pos.Order_moves_hash(&list, 32, 22, 0);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(list.keys[i], ORDER_KEY_BASE) << i;
}

TEST_F(Ordering, PrincipalVariationKey) {
  Table pos;
  pos.Set_start_position();
  Move_list list = List_of({{92, 73, 0}, {85, 65, 0}, {84, 64, 0}});
  pos.Order_moves(&list);
  Clear_pv_table();
  // At ply 1 the move to look for is read from vetka[0][1]. Apply_pv_key gives the matching list
  // entry PV_MOVE_KEY and leaves follow_pv set.
  ply = 1;
  vetka[0][1] = Move{85, 65, 0};
  follow_pv = 1;
  Apply_pv_key(&list);
  EXPECT_EQ(list.keys[2], PV_MOVE_KEY);
  EXPECT_EQ(follow_pv, 1);

  pos.Order_moves(&list);
  // A principal-variation move that is not in the list clears follow_pv. After that, even the
  // matching move is no longer marked.
  vetka[0][1] = Move{85, 75, 0};
  Apply_pv_key(&list);
  EXPECT_EQ(follow_pv, 0);
  vetka[0][1] = Move{85, 65, 0};
  Apply_pv_key(&list);
  for (int i = 1; i <= 3; ++i) EXPECT_NE(list.keys[i], PV_MOVE_KEY);
  // ply is a global shared by the search, so it is set back for the tests that follow.
  ply = 0;
}

TEST_F(Ordering, PrincipalVariationUpdate) {
  Clear_pv_table();
  // Lines are indexed by ply: vetka[p][p] is the move at ply p, and length_vetka[p] is one past
  // its last move. A length of 1 at ply 1 means nothing follows, so Update_pv(0, m) yields a line
  // of just m with length 1.
  length_vetka[1] = 1;
  Update_pv(0, Move{85, 65, 0});
  EXPECT_EQ(length_vetka[0], 1);
  EXPECT_TRUE(Same(vetka[0][0], Move{85, 65, 0}));

  vetka[2][2] = Move{97, 76, 0};
  vetka[2][3] = Move{26, 53, 0};
  length_vetka[2] = 4;
  // Update_pv(1, m) puts m at vetka[1][1] and copies vetka[2][2..3] behind it, taking the length
  // of 4 from ply 2.
  Update_pv(1, Move{25, 45, 0});
  EXPECT_EQ(length_vetka[1], 4);
  EXPECT_TRUE(Same(vetka[1][1], Move{25, 45, 0}));
  EXPECT_TRUE(Same(vetka[1][3], Move{26, 53, 0}));
}

TEST_F(Ordering, ClearedTablesAndTheNullGuard) {
  history_table[1][2] = 9;
  order_key_table[3][4] = 5;
  null_in_progress = 1;
  Clear_ordering_tables();
  EXPECT_EQ(history_table[1][2], 0);
  EXPECT_EQ(order_key_table[3][4], ORDER_KEY_BASE);
  // The last index is 119, which shows that the cut-off table covers every pair of the 120 board
  // indices.
  EXPECT_EQ(order_key_table[119][119], ORDER_KEY_BASE);
  EXPECT_EQ(null_in_progress, 0);
}

uint32_t fake_now = 0;
uint32_t Fake_clock() { return fake_now; }

TEST_F(Ordering, ClockTestAcrossTheCounterWrap) {
  Set_tick_source(Fake_clock);
  // 0xFFFFFF00 plus 0x110 wraps to 0x10, so 272 ms have passed even though the raw reading went
  // down. A limit of 273 is not yet used up, while a limit of 272 is, so reaching the limit
  // counts.
  time_begin = 0xFFFFFF00u;
  fake_now = 0x10u;  // 272 ms later
  time_limit = 273;
  EXPECT_EQ(Allotment_used_up(), 0);
  time_limit = 272;
  EXPECT_EQ(Allotment_used_up(), 1);
  // With a limit of 0 and no time passed, the allotment still reads as used up.
  time_limit = 0;
  fake_now = time_begin;
  EXPECT_EQ(Allotment_used_up(), 1);
  // Hands timing back to the real clock, since the tick source is global.
  Set_tick_source(nullptr);
}

}  // namespace
