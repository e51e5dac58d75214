/*
 * Checks the square-numbering helpers of the tablebase index against the enumeration tables they
 * read. The Kk_ helpers take the king to move, the men's squares and the other king, and return an
 * entry or TB_NO_INDEX. The tests pin a few values, show that the order of like men does not
 * matter and that the flip variants equal the plain helpers on the rank-mirrored board, and show
 * that unnumbered king pairs are rejected. They also show that each king pair's block stays inside
 * the span its offsets give. The Helpers fixture fills the enumeration tables once per suite
 * before its tests read them; the en-passant tests call only the en-passant case numberings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tablebases/index/tb_enum.h"
#include "tablebases/index/tb_helpers.h"
#include "tablebases/index/tb_index.h"
#include "tablebases/index/tb_index_common.h"

namespace {

// Squares count from a1 as 0 along the rank, eight per rank: "c5" gives 2 + 8*4 = 34.
int Sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

class Helpers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Tb_init_enumerations(); }
};

TEST_F(Helpers, PawnOnTheFirstKeptSquare) {
  // With the king to move on a1, a2 is the lowest square a pawn may take, so it gets entry 0 and
  // b2 gets the next one.
  EXPECT_EQ(Kk_P(Sq("a1"), Sq("a2"), Sq("c1")), 0u);
  EXPECT_EQ(Kk_P(Sq("a1"), Sq("b2"), Sq("c1")), 1u);
  EXPECT_EQ(Kk_P(Sq("a1"), Sq("b2"), Sq("c3")), TB_NO_INDEX);  // the pawn would give check
}

TEST_F(Helpers, OnlyMenAboveTheKingToMoveLoseItsSquare) {
  int ks = Sq("d4"), ko = Sq("h8");
  // The block of this king pair starts at base; the ordinal table is indexed by the other king's
  // square times 64 plus the man's square.
  uint32_t base = enum_offsets1_pawnless[ENUM_R][king_pair_pawnless[ks][ko]];
  const uint8_t* ordinal = enum_ordinal[ENUM_R] + ko * TB_SQUARES;
  EXPECT_EQ(Kk_R(ks, Sq("c3"), ko), base + ordinal[Sq("c3")]);
  // e5 (36) lies above d4 (27), so its ordinal drops by one to close the gap the king leaves; c3
  // (18) lies below and keeps its ordinal.
  EXPECT_EQ(Kk_R(ks, Sq("e5"), ko), base + ordinal[Sq("e5")] - 1);
  EXPECT_EQ(Kk_R(ks, ks, ko), TB_NO_INDEX);
}

TEST_F(Helpers, LikeMenInAnyOrder) {
  int ks = Sq("b1"), ko = Sq("f6");
  int a = Sq("c5"), b = Sq("h2"), c = Sq("a7");
  // Swapping the squares of two like men must give the same entry, so the helper orders them
  // itself whatever order the caller passes.
  EXPECT_EQ(Kk_NN(ks, a, b, ko), Kk_NN(ks, b, a, ko));
  EXPECT_EQ(Kk_PP(ks, a, b, ko), Kk_PP(ks, b, a, ko));
  EXPECT_EQ(Kk_pp_flip(ks, a, b, ko), Kk_pp_flip(ks, b, a, ko));
  EXPECT_EQ(Kk_NPP(ks, Sq("e4"), a, b, ko), Kk_NPP(ks, Sq("e4"), b, a, ko));
  EXPECT_EQ(Kk_RBB(ks, Sq("e4"), a, b, ko), Kk_RBB(ks, Sq("e4"), b, a, ko));
  EXPECT_EQ(Kk_QQR(ks, a, b, Sq("e4"), ko), Kk_QQR(ks, b, a, Sq("e4"), ko));
  // All six orders of three like men.
  const int perms[6][3] = {{a, b, c}, {a, c, b}, {b, a, c}, {b, c, a}, {c, a, b}, {c, b, a}};
  for (const auto& p : perms) {
    EXPECT_EQ(Kk_PPP(ks, p[0], p[1], p[2], ko), Kk_PPP(ks, a, b, c, ko));
    EXPECT_EQ(Kk_ppp_flip(ks, p[0], p[1], p[2], ko), Kk_ppp_flip(ks, a, b, c, ko));
    EXPECT_EQ(Kk_NNN(ks, p[0], p[1], p[2], ko), Kk_NNN(ks, a, b, c, ko));
  }
  // Two like men on one square have no entry.
  EXPECT_EQ(Kk_NN(ks, a, a, ko), TB_NO_INDEX);
}

TEST_F(Helpers, FlipIsThePlainInstanceOnTheMirroredBoard) {
  for (int ks = 0; ks < 64; ++ks)
    for (int ko = 0; ko < 64; ++ko)
      for (int s = 0; s < 64; ++s) {
        // XOR with 56 mirrors the rank and keeps the file (e2 = 12 becomes e7 = 52); every triple
        // is tried, including those with no entry, so the TB_NO_INDEX cases must match too.
        ASSERT_EQ(Kk_P_flip(ks, s, ko), Kk_P(ks ^ 56, s ^ 56, ko ^ 56));
        ASSERT_EQ(Kk_p_flip(ks, s, ko), (Kk_one_man<ENUM_p, KK_PAWN_PAIRS>(ks ^ 56, s ^ 56, ko ^ 56)));
      }
}

TEST_F(Helpers, UnnumberedKingPairsHaveNoEntry) {
  EXPECT_EQ(Kk_P(Sq("e1"), Sq("a2"), Sq("c1")), TB_NO_INDEX);  // king to move off files a-d
  EXPECT_EQ(Kk_N(Sq("a1"), Sq("c5"), Sq("b2")), TB_NO_INDEX);  // touching kings
  EXPECT_EQ(Kk_N(Sq("a1"), Sq("c5"), Sq("a1")), TB_NO_INDEX);  // one square
  EXPECT_EQ(Kk_N(Sq("a1"), Sq("c5"), Sq("a3")), TB_NO_INDEX);  // other king above the diagonal
  EXPECT_EQ(Kk_N(Sq("e5"), Sq("c5"), Sq("a1")), TB_NO_INDEX);  // king to move outside the triangle
  // Squares outside 0 to 63, on either king, are rejected as well.
  EXPECT_EQ(Kk_BN(Sq("a1"), Sq("c5"), Sq("c6"), 64), TB_NO_INDEX);
  EXPECT_EQ(Kk_BN(-1, Sq("c5"), Sq("c6"), Sq("h8")), TB_NO_INDEX);
}

using Block_fn = uint32_t (*)(int ks, const int* men, int ko);
// One, Two and Three spread an array of squares into separate arguments, so helpers of one, two
// and three men fit one function-pointer type in the case table.
template <auto F>
uint32_t One(int ks, const int* m, int ko) {
  return F(ks, m[0], ko);
}
template <auto F>
uint32_t Two(int ks, const int* m, int ko) {
  return F(ks, m[0], m[1], ko);
}
template <auto F>
uint32_t Three(int ks, const int* m, int ko) {
  return F(ks, m[0], m[1], m[2], ko);
}

// kinds gives the enumeration of each man in the helper's argument order, pawnless picks the
// pawnless king-pair and offset tables, and flip marks helpers that number on the mirrored board,
// so kept squares are judged there.
struct Block_case {
  const char* name;
  Block_fn fn;
  int men;
  int kinds[3];
  bool pawnless;
  bool flip;
};

// Every placement of the men on kept squares, like men once.
TEST_F(Helpers, EachKingPairBlockIsFilledWithoutGapsOrOverlaps) {
  const Block_case cases[] = {
      {"P", One<Kk_P>, 1, {ENUM_P}, false, false},
      {"p_flip", One<Kk_p_flip>, 1, {ENUM_p}, false, true},
      {"Q_pawn", One<Kk_Q_pawn>, 1, {ENUM_Q}, false, false},
      {"NN", Two<Kk_NN>, 2, {ENUM_N, ENUM_N}, true, false},
      {"BN", Two<Kk_BN>, 2, {ENUM_B, ENUM_N}, true, false},
      {"QP", Two<Kk_QP>, 2, {ENUM_Q, ENUM_P}, false, false},
      {"pp_flip", Two<Kk_pp_flip>, 2, {ENUM_p, ENUM_p}, false, true},
      {"RR_pawn", Two<Kk_RR_pawn>, 2, {ENUM_R, ENUM_R}, false, false},
      {"PPP", Three<Kk_PPP>, 3, {ENUM_P, ENUM_P, ENUM_P}, false, false},
      {"BPP", Three<Kk_BPP>, 3, {ENUM_B, ENUM_P, ENUM_P}, false, false},
      {"BBP", Three<Kk_BBP>, 3, {ENUM_B, ENUM_B, ENUM_P}, false, false},
      {"RBN", Three<Kk_RBN>, 3, {ENUM_R, ENUM_B, ENUM_N}, true, false},
      {"QRR", Three<Kk_QRR>, 3, {ENUM_Q, ENUM_R, ENUM_R}, true, false},
      {"QQN", Three<Kk_QQN>, 3, {ENUM_Q, ENUM_Q, ENUM_N}, true, false},
      {"BBB", Three<Kk_BBB>, 3, {ENUM_B, ENUM_B, ENUM_B}, true, false},
  };
  // King pairs that have no number in the table a case uses are skipped.
  const int kings[][2] = {
      {Sq("a1"), Sq("h8")}, {Sq("b1"), Sq("d2")}, {Sq("d4"), Sq("e6")}, {Sq("c2"), Sq("a1")}};
  for (const Block_case& c : cases)
    for (const auto& k : kings) {
      int ks = k[0], ko = k[1];
      int pair = (c.pawnless ? king_pair_pawnless : king_pair_pawn)[ks][ko];
      if (pair == NO_KING_PAIR) continue;
      std::vector<uint32_t> got;
      bool like_only = true;
      int men[3] = {0, 0, 0};
      // For flip helpers, the kings are mirrored with ^56 before the ordinal table is consulted,
      // since the helper numbers them that way.
      int fk = c.flip ? ks ^ 56 : ks, fo = c.flip ? ko ^ 56 : ko;
      auto kept = [&](int kind, int s) {
        int fs = c.flip ? s ^ 56 : s;
        // A man may not stand on the king to move and must have an ordinal under the other king.
        return fs != fk && enum_ordinal[kind][fo * 64 + fs] != NOT_KEPT;
      };
      for (int i = 1; i < c.men; ++i) like_only = like_only && c.kinds[i] == c.kinds[0];
      for (int a = 0; a < 64; ++a) {
        if (!kept(c.kinds[0], a)) continue;
        men[0] = a;
        if (c.men == 1) {
          got.push_back(c.fn(ks, men, ko));
          continue;
        }
        // A like man starts above the one before, so each set is produced once; an unlike man
        // skips squares already taken.
        for (int b = c.kinds[1] == c.kinds[0] ? a + 1 : 0; b < 64; ++b) {
          if (!kept(c.kinds[1], b) || b == a) continue;
          men[1] = b;
          if (c.men == 2) {
            got.push_back(c.fn(ks, men, ko));
            continue;
          }
          for (int d = c.kinds[2] == c.kinds[1] ? b + 1 : 0; d < 64; ++d) {
            if (!kept(c.kinds[2], d) || d == a || d == b) continue;
            men[2] = d;
            got.push_back(c.fn(ks, men, ko));
          }
        }
      }
      // The block's size is the product, over each run of like men, of n choose the run length,
      // where n is the kind's free squares for these kings: with n = 60, two like knights take
      // 60*59/2 = 1770 entries.
      uint32_t entries = 1;
      for (int i = 0; i < c.men;) {
        int like = 1;
        while (i + like < c.men && c.kinds[i + like] == c.kinds[i]) ++like;
        uint32_t n = Enum_free_count(c.kinds[i], fk, fo);
        entries *= like == 1 ? n : like == 2 ? n * (n - 1) / 2 : n * (n - 1) * (n - 2) / 6;
        i += like;
      }
      const uint32_t* offsets =
          c.men == 1 ? (c.pawnless ? enum_offsets1_pawnless : enum_offsets1)[c.kinds[0]]
          : c.men == 2
              ? (c.pawnless ? enum_offsets2_pawnless : enum_offsets2)[c.kinds[0]][c.kinds[1]]
              : (c.pawnless ? enum_offsets3_pawnless : enum_offsets3)[c.kinds[0]][c.kinds[1]][c.kinds[2]];
      // The start of this king pair's block, found through the mirrored kings for flip helpers.
      uint32_t base = offsets[(c.pawnless ? king_pair_pawnless : king_pair_pawn)[fk][fo]];
      std::sort(got.begin(), got.end());
      SCOPED_TRACE(std::string(c.name) + " kings " + std::to_string(ks) + " " + std::to_string(ko));
      ASSERT_FALSE(got.empty());
      EXPECT_TRUE(std::adjacent_find(got.begin(), got.end()) == got.end());
      EXPECT_GE(got.front(), base);
      EXPECT_LT(got.back(), base + entries);
      // Unlike men counted independently include placements on one square, which the loops skip,
      // so only all-like cases must fill the block exactly; the others need only stay inside it.
      if (like_only) {
        EXPECT_EQ(got.size(), entries);
      }
    }
}

TEST(EnPassantCases, CaptureCasesAndTheirRanges) {
  // Side A to move: the capturing pawn stands left (toward file a) or right of the stepped pawn.
  EXPECT_EQ(Tb_ep_index_w(Sq("e5"), Sq("d5"), Sq("d6")), 3);
  EXPECT_EQ(Tb_ep_index_w(Sq("e5"), Sq("f5"), Sq("f6")), 11);
  // The stepped pawn's file numbers the case: 0 to 6 when the capturer stands to its right (d5
  // with e5 gives 3), and 7 to 13 when the capturer stands to its left (f5 with e5 gives 7 + 4 =
  // 11).
  EXPECT_EQ(Tb_ep_index_w(Sq("b5"), Sq("a5"), Sq("a6")), 0);
  EXPECT_EQ(Tb_ep_index_w(Sq("g5"), Sq("h5"), Sq("h6")), 13);
  // The black numbering is the same, with the stepped pawn first: stepped d4 with its capturer on
  // e4 gives 3.
  EXPECT_EQ(Tb_ep_index_b(Sq("d4"), Sq("e4"), Sq("d3")), 3);
  EXPECT_EQ(Tb_ep_index_b(Sq("f4"), Sq("e4"), Sq("f3")), 11);
  // Squares that describe no capture.
  EXPECT_EQ(Tb_ep_index_w(Sq("h5"), Sq("a6"), Sq("a6") + 8), -1);
  // a5 (32) and h4 (31) differ by one only across the board edge, so neighbouring numbers are not
  // enough.
  EXPECT_EQ(Tb_ep_index_w(Sq("a5"), Sq("h4"), Sq("h5")), -1);
  EXPECT_EQ(Tb_ep_index_w(Sq("e5"), Sq("c5"), Sq("c6")), -1);
  EXPECT_EQ(Tb_ep_index_w(Sq("e4"), Sq("d4"), Sq("d5")), -1);
  EXPECT_EQ(Tb_ep_index_b(Sq("d5"), Sq("e5"), Sq("d4")), -1);
  // Every neighbour pair on the fifth rank must land in 0 to 13 and reach both ends.
  int lo = 999, hi = -1;
  for (int c = 32; c < 40; ++c)
    for (int d = -1; d <= 1; d += 2) {
      int z = c + d;
      if (z < 32 || z >= 40) continue;
      int k = Tb_ep_index_w(c, z, z + 8);
      lo = std::min(lo, k);
      hi = std::max(hi, k);
    }
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 13);
}

TEST(EnPassantCases, TwoPawnCasesCoverTheirRange) {
  std::vector<int> seen_w, seen_b;
  // Side A to move: the capturer stands beside the stepped pawn on the fifth rank, and a second
  // pawn of its side stands on any free square of ranks 2 to 7; swapping the two must not change
  // the case.
  for (int z = 32; z < 40; ++z)
    for (int c : {z - 1, z + 1}) {
      if (c / 8 != z / 8) continue;
      int ep = z + 8;
      for (int other = 8; other < 56; ++other) {
        // ep + 8 is the square the stepped pawn started from.
        if (other == c || other == z || other == ep || other == ep + 8) continue;
        int w = Tb_ep_index2_w(c, other, z, ep);
        ASSERT_EQ(w, Tb_ep_index2_w(other, c, z, ep));
        ASSERT_GE(w, 0);
        seen_w.push_back(w);
      }
    }
  // Side B to move: the stepped pawn stands on the fourth rank with ep behind it, its side's two
  // pawns are passed in ascending order, and the capturer stands beside the stepped pawn.
  for (int stepped = 24; stepped < 32; ++stepped)
    for (int z : {stepped - 1, stepped + 1}) {
      if (z / 8 != stepped / 8) continue;
      int ep = stepped - 8;
      for (int other = 8; other < 56; ++other) {
        if (other == stepped || other == z || other == ep || other == ep - 8) continue;
        int lo = std::min(other, stepped), hi = std::max(other, stepped);
        int b = Tb_ep_index2_b(lo, hi, z, ep);
        ASSERT_GE(b, 0);
        seen_b.push_back(b);
      }
    }
  for (std::vector<int>* seen : {&seen_w, &seen_b}) {
    std::sort(seen->begin(), seen->end());
    // Both capturing pawns beside the stepped one share cases: the lower one counts.
    seen->erase(std::unique(seen->begin(), seen->end()), seen->end());
    // For either side to move, the cases run from 0 to 615.
    EXPECT_EQ(seen->front(), 0);
    EXPECT_EQ(seen->back(), 615);
  }
  // The non-capturing pawn may not stand on the squares the double step crossed.
  EXPECT_EQ(Tb_ep_index2_w(Sq("e5"), Sq("d6"), Sq("d5"), Sq("d6")), -1);
  EXPECT_EQ(Tb_ep_index2_w(Sq("e5"), Sq("d7"), Sq("d5"), Sq("d6")), -1);
  EXPECT_EQ(Tb_ep_index2_b(Sq("d2"), Sq("d4"), Sq("e4"), Sq("d3")), -1);
  // Here neither pawn stands on d4, the square in front of d3 that the stepped pawn reached.
  EXPECT_EQ(Tb_ep_index2_b(Sq("a2"), Sq("b3"), Sq("e4"), Sq("d3")), -1);
}

}  // namespace
