// Single moves whose effects are worth spelling out, above all those of set-up
// positions that the published trees never reach.
#include <gtest/gtest.h>

#include "position/geometry.h"
#include "position/globals.h"
#include "position/hash.h"
#include "position/pawn_hash.h"
#include "tests/support/fen.h"
#include "tests/support/perft_data.h"
#include "tests/support/position_setup.h"

namespace {

class MakeUnmake : public ::testing::Test {
 protected:
  void SetUp() override { Init_position_tables(); }

  // Makes the move with undo, checks the keys against the keys from scratch,
  // and leaves the position after the move in `pos`; `before` keeps the start.
  void Load_and_make(const char* fen, int from, int to, int info = 0) {
    ASSERT_TRUE(Load_fen(pos, fen));
    before = pos;
    pos.Make_move_with_undo(from, to, info, &record);
    EXPECT_EQ(pos.hash_lock, Calc_hash_lock(pos));
    EXPECT_EQ(pos.hash_index, Calc_hash_index(pos));
    EXPECT_EQ(pos.pawn_key, Calc_pawn_key(pos));
    Table plain = before;
    plain.Make_move(from, to, info);
    plain.null_ok = pos.null_ok;
    EXPECT_EQ(Table_difference(plain, pos), "");
  }

  void Expect_unmake_restores() {
    pos.Unmake_move(&record);
    EXPECT_EQ(Table_difference(before, pos), "");
  }

  Table pos;
  Table before;
  Undo_record record{};
};

TEST_F(MakeUnmake, WhiteShortCastling) {
  Load_and_make("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", E1, G1);
  EXPECT_EQ(pos.Array[G1], WHITE_KING);
  EXPECT_EQ(pos.Array[F1], WHITE_ROOK);
  EXPECT_EQ(pos.Array[E1], EMPTY);
  EXPECT_EQ(pos.Array[H1], EMPTY);
  EXPECT_EQ(pos.xywK, G1);
  EXPECT_EQ(pos.wRokirB, 1);
  EXPECT_EQ(pos.wRokirK, 1);
  EXPECT_EQ(pos.bRokirK, 0);
  EXPECT_EQ(record.type, MOVE_WHITE_SHORT_CASTLE);
  EXPECT_EQ(Position_disagreement(pos), "");
  Expect_unmake_restores();
  EXPECT_EQ(pos.wRokirK, 0);
}

TEST_F(MakeUnmake, BlackLongCastling) {
  Load_and_make("r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", E8, C8);
  EXPECT_EQ(pos.Array[C8], BLACK_KING);
  EXPECT_EQ(pos.Array[D8], BLACK_ROOK);
  EXPECT_EQ(pos.Array[A8], EMPTY);
  EXPECT_EQ(record.type, MOVE_BLACK_LONG_CASTLE);
  EXPECT_EQ(pos.bRokirB + pos.bRokirK, 2);
  Expect_unmake_restores();
}

TEST_F(MakeUnmake, KingStepLosesBothCastlings) {
  Load_and_make("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", E1, F1);
  EXPECT_EQ(pos.wRokirB, 1);
  EXPECT_EQ(pos.wRokirK, 1);
  EXPECT_EQ(record.type, MOVE_QUIET);
  Expect_unmake_restores();
}

TEST_F(MakeUnmake, RookLeavingItsCornerLosesOneCastling) {
  Load_and_make("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", A1, 71);
  EXPECT_EQ(pos.wRokirB, 1);
  EXPECT_EQ(pos.wRokirK, 0);
  Expect_unmake_restores();
}

TEST_F(MakeUnmake, DoubleStepSetsEnPassantUntilTheNextMove) {
  Load_and_make("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 85, 65);
  EXPECT_EQ(pos.ep_flag, 1);
  EXPECT_EQ(pos.ep_square, 65);
  Undo_record second;
  pos.Make_move_with_undo(22, 43, 0, &second);  // b8c6
  EXPECT_EQ(pos.ep_flag, 0);
  EXPECT_EQ(pos.ep_square, 65);
  pos.Unmake_move(&second);
  Expect_unmake_restores();
}

TEST_F(MakeUnmake, EnPassantCaptureRemovesThePawnBehind) {
  Load_and_make("4k3/8/8/3pP3/8/8/8/4K3 w - d6", 55, 44);
  EXPECT_EQ(pos.Array[54], EMPTY);
  EXPECT_EQ(pos.Array[44], WHITE_PAWN);
  EXPECT_EQ(pos.BPawns, 0u);
  EXPECT_EQ(pos.Kol_figur, before.Kol_figur - 1);
  EXPECT_EQ(pos.was_capture, 1);
  EXPECT_EQ(record.type, MOVE_CAPTURE);
  EXPECT_EQ(record.ep_capture, 1);
  EXPECT_EQ(record.captured, BLACK_PAWN);
  Expect_unmake_restores();
  EXPECT_EQ(pos.Array[54], BLACK_PAWN);
  EXPECT_EQ(pos.Array[44], EMPTY);
}

TEST_F(MakeUnmake, PromotionWithCapture) {
  Load_and_make("r3k3/1P6/8/8/8/8/8/4K3 w - -", 32, A8, WHITE_QUEEN);
  EXPECT_EQ(pos.Array[A8], WHITE_QUEEN);
  EXPECT_EQ(pos.WPawns, 0u);
  EXPECT_EQ(pos.WQuins, square_mask[A8]);
  EXPECT_EQ(pos.BRook, 0u);
  EXPECT_EQ(pos.Kol_figur, before.Kol_figur - 1);
  EXPECT_EQ(record.type, MOVE_PROMOTION_CAPTURE);
  EXPECT_EQ(record.captured, BLACK_ROOK);
  EXPECT_EQ(record.promotion, WHITE_QUEEN);
  Expect_unmake_restores();
}

TEST_F(MakeUnmake, BlackUnderpromotion) {
  Load_and_make("4k3/8/8/8/8/8/6p1/4K3 b - -", 87, G1, BLACK_KNIGHT);
  EXPECT_EQ(pos.Array[G1], BLACK_KNIGHT);
  EXPECT_EQ(record.type, MOVE_PROMOTION);
  Expect_unmake_restores();
}

// Taking a rook on its corner takes the castling with it; otherwise another rook
// reaching the corner would let the king castle.
TEST_F(MakeUnmake, CaptureOnACornerLosesThatCastling) {
  Load_and_make("1k6/8/8/8/7R/8/6b1/4K2R b K -", 87, H1);
  EXPECT_EQ(pos.wRokirK, 1);
  pos.side_to_move = WHITE;
  Undo_record retake;
  pos.Make_move_with_undo(68, H1, 0, &retake);  // the other rook comes to h1
  pos.side_to_move = BLACK;
  Undo_record wait;
  pos.Make_move_with_undo(22, 21, 0, &wait);
  pos.side_to_move = WHITE;
  Move_list list;
  cur_move_list = &list;
  pos.Gen_moves(WHITE);
  for (int i = 1; i <= list.count; ++i) EXPECT_NE(Move_text(list.moves[i]), "e1g1");
  pos.Unmake_move(&wait);
  pos.Unmake_move(&retake);
  pos.side_to_move = BLACK;
  Expect_unmake_restores();
  EXPECT_EQ(pos.wRokirK, 0);
}

TEST_F(MakeUnmake, WhiteTakingOnBlackCornersLosesBlackCastling) {
  Load_and_make("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", A1, A8);
  EXPECT_EQ(pos.bRokirB, 1);
  EXPECT_EQ(pos.bRokirK, 0);
  EXPECT_EQ(pos.wRokirB, 1);
  Expect_unmake_restores();
  EXPECT_EQ(pos.bRokirB, 0);
}

// Only a set-up position whose side not to move stands in check lets a king be
// taken; the board must come back whole all the same.
TEST_F(MakeUnmake, KingCaptureIsUndone) {
  Load_and_make("4k3/8/8/8/8/8/4R3/K7 w - -", 85, E8);
  EXPECT_EQ(record.type, MOVE_CAPTURE);
  EXPECT_EQ(record.captured, BLACK_KING);
  EXPECT_EQ(pos.Array[E8], WHITE_ROOK);
  Expect_unmake_restores();
  EXPECT_EQ(pos.Array[E8], BLACK_KING);
}

// An edited position with a king too many: the keys count the king the record
// names and no other, so taking either king keeps them equal to the keys from
// scratch, and a king taken leaves its square out of the occupancy signature,
// as the keys leave it out.
TEST_F(MakeUnmake, TakingEitherOfTwoKingsKeepsTheKeysFromScratch) {
  // Black's kings on e8 (the one the record names) and h1.
  Load_and_make("4k3/8/8/8/8/8/7R/K6k w - -", Square_from_name("h2"), Square_from_name("h1"));
  EXPECT_EQ(pos.xybK, E8);
  Expect_unmake_restores();

  Load_and_make("4k3/8/8/8/8/8/4R3/K6k w - -", Square_from_name("e2"), E8);
  const int e5 = Square_from_name("e5");
  pos.Make_move(E8, e5, 0);
  EXPECT_EQ(pos.hash_lock, Calc_hash_lock(pos));
  Table same_men;
  ASSERT_TRUE(Load_fen(same_men, "8/8/8/4R3/8/8/8/K6k b - -"));
  // There the king on h1 is the named one: another position, with other keys.
  EXPECT_NE(pos.hash_lock, same_men.hash_lock);
  EXPECT_EQ(Occupancy_signature(pos), square_mask[A1]);
}

TEST_F(MakeUnmake, PromotionTakingAKingIsUndone) {
  Load_and_make("k7/1P6/8/8/8/8/8/4K3 w - -", 32, A8, WHITE_ROOK);
  EXPECT_EQ(record.type, MOVE_PROMOTION_CAPTURE);
  Expect_unmake_restores();
}

TEST_F(MakeUnmake, PromotionTakingAPawnOnTheLastRankIsUndone) {
  Load_and_make("p3k3/1P6/8/8/8/8/8/4K3 w - -", 32, A8, WHITE_QUEEN);
  EXPECT_EQ(pos.BPawns, 0u);
  EXPECT_EQ(record.captured, BLACK_PAWN);
  Expect_unmake_restores();
  EXPECT_EQ(pos.Array[A8], BLACK_PAWN);
}

struct Bad_promotion {
  const char* fen;
  int from, to, info;
  const char* line;
  int queen;
};

// A promotion without a usable piece is reported and becomes a queen, so that
// board, sets and the undo record still agree.
TEST_F(MakeUnmake, PromotionWithoutPieceBecomesQueen) {
  const Bad_promotion cases[] = {
      {"4k3/P7/8/8/8/8/8/4K3 w - -", 31, A8, 0, "SUPER ERROR w_figure(posInfo)  == 0 pos Info: 0\n",
       WHITE_QUEEN},
      {"4k3/8/8/8/8/8/p7/4K3 b - -", 81, A1, 0, "SUPER ERROR b_figure(posInfo)  == 0 pos Info: 0\n",
       BLACK_QUEEN},
      {"4k3/P7/8/8/8/8/8/4K3 w - -", 31, A8, BLACK_QUEEN,
       "SUPER ERROR w_figure(posInfo)  == 0 pos Info: 5120\n", WHITE_QUEEN},
      {"4k3/P7/8/8/8/8/8/4K3 w - -", 31, A8, WHITE_KING, "ERRPR net takoi figuri pos Info: 8224\n",
       WHITE_QUEEN},
  };
  for (const Bad_promotion& c : cases) {
    ::testing::internal::CaptureStdout();
    Load_and_make(c.fen, c.from, c.to, c.info);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.substr(0, out.find('\n') + 1), c.line);
    EXPECT_EQ(pos.Array[c.to], c.queen);
    EXPECT_EQ(record.type, MOVE_PROMOTION);
    EXPECT_EQ(record.promotion, c.queen);
    EXPECT_EQ(Position_disagreement(pos), "");
    Expect_unmake_restores();
  }
}

TEST_F(MakeUnmake, MissingPromotionDumpsThePosition) {
  ::testing::internal::CaptureStdout();
  Load_and_make("4k3/P7/8/8/8/8/8/4K3 w - -", 31, A8, 0);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Array[posTo] =  16384\nposTo =  21\nposFrom =  31\n"), std::string::npos);
  EXPECT_NE(out.find("TotalNodes =  "), std::string::npos);
  EXPECT_NE(out.find("ply =  "), std::string::npos);
  EXPECT_NE(out.find("\n____________________________________\n"), std::string::npos);
}

TEST_F(MakeUnmake, NullMoveFlagAndSide) {
  ASSERT_TRUE(Load_fen(pos, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"));
  pos.null_ok = 0;
  Table plain = pos;
  plain.Make_move(85, 65, 0);
  EXPECT_EQ(plain.null_ok, 0);
  EXPECT_EQ(plain.side_to_move, WHITE);
  Undo_record r;
  pos.Make_move_with_undo(85, 65, 0, &r);
  EXPECT_EQ(pos.null_ok, 1);
  EXPECT_EQ(pos.side_to_move, WHITE);
  pos.Unmake_move(&r);
  EXPECT_EQ(pos.null_ok, 0);
}

TEST_F(MakeUnmake, MoveFromAnEmptySquareMovesNothing) {
  Load_and_make("4k3/8/8/8/8/8/8/4K3 w - -", 55, 44);
  EXPECT_EQ(Table_difference(before, pos), "");
  Expect_unmake_restores();
}

// Kings are looked for on the board: a set-up position without one gets no king
// moves and no castling from any generator.
TEST_F(MakeUnmake, NoKingMovesWithoutAKing) {
  pos.Clear_table();
  pos.Array[H1] = WHITE_ROOK;
  pos.WRook = square_mask[H1];
  pos.Array[E8] = BLACK_KING;
  pos.xybK = E8;
  pos.xywK = E1;
  pos.wRokirK = 0;
  pos.Kol_figur = 2;
  Move_list list;
  cur_move_list = &list;
  pos.Gen_moves(WHITE);
  EXPECT_EQ(List_text(list), "h1g1 h1f1 h1e1 h1d1 h1c1 h1b1 h1a1 h1h2 h1h3 h1h4 h1h5 h1h6 h1h7 h1h8");
  pos.Gen_evasions(WHITE);
  EXPECT_EQ(list.count, 0);
  pos.Gen_captures(WHITE);
  EXPECT_EQ(list.count, 0);
}

// No position comes near 399 moves (a board ringed with queens gives under 300),
// so the bound is shown on the append itself: it stops at 399 moves and writes
// nothing beyond them (the generators never touch the keys).
TEST_F(MakeUnmake, ListNeverOverflows) {
  Move_list list;
  list.count = 0;
  for (int& key : list.keys) key = 12345;
  cur_move_list = &list;
  gen_from = A8;
  for (int i = 0; i < MAX_MOVES + 50; ++i) pos.Add_move(B8);
  EXPECT_EQ(list.count, MAX_MOVES - 1);
  for (int key : list.keys) ASSERT_EQ(key, 12345);
  EXPECT_EQ(Move_text(list.moves[MAX_MOVES - 1]), "a8b8");
}

}  // namespace
