#include <gtest/gtest.h>

#include <random>

#include "position/globals.h"
#include "position/pawn_hash.h"
#include "search/evaluate.h"
#include "search/search_globals.h"
#include "tests/support/fen.h"
#include "tests/support/search_env.h"

namespace {

constexpr int D7 = 34, D2 = 84, G1 = 97, D1_ = 94, A7 = 31, A2 = 81, E7 = 35, E2 = 85;

class Evaluation : public ::testing::Test {
 protected:
  void SetUp() override { Prepare_engine(); }
};

int Score(const std::string& fen) { return Position(fen).Evaluate(-100000000, 100000000); }

TEST_F(Evaluation, TablesCarryMaterialAndMirror) {
  EXPECT_EQ(pst_white_pawn[D7], 130);
  EXPECT_EQ(pst_white_pawn[D2], 85);
  EXPECT_EQ(pst_black_pawn[D7], 85);
  EXPECT_EQ(pst_black_pawn[D2], 130);
  EXPECT_EQ(pst_white_king_mg[G1], 15);
  EXPECT_EQ(pst_white_king_mg[D1_], -15);
  EXPECT_EQ(pst_black_rook[A2], pst_white_rook[A7]);
  EXPECT_EQ(pst_black_rook[A2], 530);
  EXPECT_EQ(pst_black_knight[E7], pst_white_knight[E2]);
  for (int s = 21; s <= 98; ++s) {
    int mirror = (11 - s / 10) * 10 + s % 10;
    EXPECT_EQ(pst_black_queen[s], pst_white_queen[mirror]) << s;
    EXPECT_EQ(pst_black_king_eg[s], pst_white_king_eg[mirror]) << s;
  }
}

TEST_F(Evaluation, StartPositionIsLevelForEitherSide) {
  Table pos;
  pos.Set_start_position();
  EXPECT_EQ(pos.Evaluate(0, 0), 0);
  EXPECT_EQ(pos.Count_pieces(WHITE), 7);
  EXPECT_EQ(pos.Count_pieces(BLACK), 7);
  EXPECT_EQ(pos.Material(), 0);
  pos.side_to_move = BLACK;
  EXPECT_EQ(pos.Evaluate(0, 0), 0);
}

TEST_F(Evaluation, MaterialFromTheSideToMove) {
  EXPECT_EQ(Position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b").Material(), 0);
  EXPECT_EQ(Position("r1bqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b").Material(), -300);
  EXPECT_EQ(Position("r1bqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w").Material(), 300);
  EXPECT_EQ(Position("4k3/8/8/8/8/8/P7/3QK2R w").Count_pieces(WHITE), 2);
}

TEST_F(Evaluation, FewMenRule) {
  EXPECT_EQ(Score("4k3/8/8/8/8/8/8/4K3 w"), 0);
  EXPECT_EQ(Score("4k3/8/8/8/8/8/8/4KB2 w"), 0);
  EXPECT_EQ(Score("4k3/8/8/8/8/8/8/4KB2 b"), 0);
  EXPECT_EQ(Score("4k3/8/8/8/8/8/8/1n2K3 w"), 0);
  EXPECT_EQ(Score("4k3/8/8/8/8/8/8/1n2K3 b"), 0);
  // 25000, the imbalance (+20 no black queen, +100 more pieces), the rook on a1
  // (501) on an open file (+16); the end-game king squares cancel.
  EXPECT_EQ(Score("4k3/8/8/8/8/8/8/R3K3 w"), 25637);
  EXPECT_EQ(Score("4k3/8/8/8/8/8/8/R3K3 b"), -25637);
  EXPECT_EQ(Score("r3k3/8/8/8/8/8/8/4K3 b"), 25637);
}

TEST_F(Evaluation, ImbalanceTurnsWithThePawns) {
  // White a knight up with queen and rook each: +100 without pawns, -100 once
  // Black has a pawn and White none; the pawn on a7 itself is worth -100.
  const int without = Score("3qk2r/8/8/8/8/8/8/3QK1NR w");
  const int with_black_pawn = Score("3qk2r/p7/8/8/8/8/8/3QK1NR w");
  EXPECT_EQ(with_black_pawn - without, -300);
}

TEST_F(Evaluation, BishopPair) {
  // Bishops d4 and e4 (310 each) and the pair (+15) against a rook on a8 (-501)
  // on an open file (-16); end game, kings on h1 and h8 read 0.
  EXPECT_EQ(Score("r6k/8/8/8/3BB3/8/8/7K w"), 118);
  EXPECT_EQ(Score("r6k/8/8/8/3BB3/8/8/7K b"), -118);
  EXPECT_EQ(Score("r6k/8/8/8/3B4/8/8/7K w"), 118 - 15 - 310);
}

TEST_F(Evaluation, PassedDoubledAndBackwardPawns) {
  EXPECT_EQ(Pawn_structure(Position("4k3/4P3/8/8/8/8/8/4K3 w")).score, 120 - 20);
  EXPECT_EQ(Pawn_structure(Position("4k3/3p4/4P3/8/8/8/8/4K3 w")).score, 0);
  EXPECT_EQ(Pawn_structure(Position("4k3/8/3pP3/8/8/8/8/4K3 w")).score, 100 - 20 + 20 - 40);
  EXPECT_EQ(Pawn_structure(Position("4k3/8/8/8/8/4P3/4P3/4K3 w")).score, -36 - 40 + 20 + 40);
  // f2 and h2 behind g3 are backward; none is isolated, all three are passed.
  EXPECT_EQ(Pawn_structure(Position("4k3/8/8/8/8/6P1/5P1P/4K3 w")).score, -16 + 40 + 20 + 20);
}

TEST_F(Evaluation, PawnEntryIsFoundAgainByKey) {
  Table pos = Position("4k3/4P3/8/8/8/8/8/4K3 w");
  Pawn_entry& entry = pawn_table[pos.pawn_key % pawn_entries];
  entry.key = pos.pawn_key ^ 1;
  int first = pos.Evaluate(0, 0);
  EXPECT_EQ(entry.key, pos.pawn_key);
  entry.score += 7;
  EXPECT_EQ(pos.Evaluate(0, 0), first + 7);
  entry.key ^= 1;
  EXPECT_EQ(pos.Evaluate(0, 0), first);
}

TEST_F(Evaluation, KingShelter) {
  // Mirror-alike, so every term cancels.
  const std::string level = "r2q2k1/5ppp/8/8/8/8/5PPP/R2Q2K1 w";
  EXPECT_EQ(Score(level), 0);
  // g2 to g3: shelter -10 instead of -6, doubled against the black queen (-8),
  // f2 and h2 turn backward (-16), the pawn's square +1.
  EXPECT_EQ(Score("r2q2k1/5ppp/8/8/8/6P1/5P1P/R2Q2K1 w"), -23);
  EXPECT_EQ(Score("r2q2k1/5ppp/8/8/8/6P1/5P1P/R2Q2K1 b"), 23);
}

TEST_F(Evaluation, QueenNearTheEnemyKing) {
  // 25500, +120 imbalance, the open file +10, the queen's square and its distance bonus.
  EXPECT_EQ(Score("4k3/4Q3/8/8/8/8/8/4K3 w"), 25500 + 120 + 10 + 905 + 90);
  EXPECT_EQ(Score("4k3/8/4Q3/8/8/8/8/4K3 w"), 25500 + 120 + 10 + 915 + 30);
  EXPECT_EQ(Score("4k3/8/8/8/4Q3/8/8/4K3 w"), 25500 + 120 + 10 + 915 + 10);
  EXPECT_EQ(Score("4k3/8/8/8/8/4Q3/8/4K3 w"), 25500 + 120 + 10 + 910);
  // The queen on the other wing from the king costs 10.
  EXPECT_EQ(Score("4k3/8/8/8/8/Q7/8/4K3 w"), 25500 + 120 + 10 + 900 - 10);
}

bool Trapped_bishop_pattern(const Table& pos) {
  const int* b = pos.Array;
  return (b[88] == BLACK_BISHOP && b[77] == WHITE_PAWN) || (b[81] == BLACK_BISHOP && b[72] == WHITE_PAWN) ||
         (b[38] == WHITE_BISHOP && b[47] == BLACK_PAWN) || (b[31] == WHITE_BISHOP && b[42] == BLACK_PAWN);
}

TEST_F(Evaluation, ColourMirrorSweep) {
  static const char* const openings[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
      "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -",
      "rnbqkb1r/pppppppp/5n2/8/2PP4/8/PP2PPPP/RNBQKBNR b KQkq -",
      "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq -",
      "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -",
      "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq -",
      "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ -",
      "2r2rk1/pp1bqppp/2n1pn2/3p4/3P4/2NBPN2/PPQ2PPP/2R2RK1 w - -",
  };
  std::mt19937 random(20261215);
  int compared = 0;
  for (const char* opening : openings) {
    for (int game = 0; game < 5; ++game) {
      Table pos = Position(opening);
      for (int move = 0; move < 50; ++move) {
        if (!Trapped_bishop_pattern(pos)) {
          Table mirror = Colour_mirror(pos);
          ASSERT_EQ(pos.Evaluate(0, 0), mirror.Evaluate(0, 0)) << Fen_of(pos);
          ++compared;
        }
        Move_list list;
        cur_move_list = &list;
        pos.Gen_legal_moves(pos.side_to_move);
        if (list.count == 0) break;
        const Move& m = list.moves[1 + random() % list.count];
        pos.Make_move(m.posFrom, m.posTo, m.posInfo);
        pos.side_to_move ^= 1;
      }
    }
  }
  EXPECT_GT(compared, 300);
}

// Edited boards: men on the first and last ranks and on the edge files, a king
// missing or its square left anywhere. Run under the sanitizers, no table scan
// may leave its array.
TEST_F(Evaluation, EditedBoardsStayInsideTheTables) {
  static const char* const boards[] = {
      "PPPPPPPP/NNNNNNNN/8/8/8/8/nnnnnnnn/pppppppp w", "N6N/8/8/8/8/8/8/n6n b",
      "BB4bb/P6p/8/8/8/8/p6P/QQ4qq w",                 "8/8/8/8/8/8/8/8 w",
      "R6r/8/8/8/8/8/8/r6R w",                          "K7/8/8/8/8/8/8/7Q b",
  };
  for (const char* fen : boards) {
    Table pos = Position(fen);
    for (int king : {0, 19, 99, 119, -7, 500}) {
      pos.xywK = king;
      pos.xybK = 119 - king;
      int first = pos.Evaluate(0, 0);
      EXPECT_EQ(pos.Evaluate(0, 0), first) << fen;
    }
  }
}

}  // namespace
