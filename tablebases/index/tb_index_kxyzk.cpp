// Five men, three against the bare king. One rule for all 35 tables: with side A
// to move its three men are one enumeration; with side B to move side A's pawns
// are numbered over the mirrored board and its pieces over the free squares.
#include "tablebases/index/tb_helpers.h"
#include "tablebases/index/tb_index.h"
#include "tablebases/index/tb_index_common.h"

namespace {

constexpr int P = TB_PAWN, N = TB_KNIGHT, B = TB_BISHOP, R = TB_ROOK, Q = TB_QUEEN;

template <int X, int Y, int Z>
uint32_t Kxyzk(int side_a, int side_b, int invert, bool b_to_move) {
  // The tables list pawns last, so a pawn as Z marks every table with a pawn and selects the pawn
  // king pairs.
  constexpr int pairs = Z == P ? KK_PAWN_PAIRS : KK_PAWNLESS_PAIRS;
  const int kinds[3] = {X, Y, Z};
  Tb_men m;
  // Side B has only its king, so no en-passant capture exists and Tb_normalise_pawns skips the ep
  // step.
  int ep = NO_EN_PASSANT;
  if (!Tb_prepare(m, side_a, side_b, 3, 3, kinds, b_to_move, invert, ep)) return TB_NO_INDEX;
  int ka = m.king_a, kb = m.king_b, x = m.man[0], y = m.man[1], z = m.man[2];
  // With side A to move, its king, three men and side B's king form one enumeration in
  // Kk_three_men.
  if (!b_to_move) return Kk_three_men<X, Y, Z, pairs>(ka, x, y, z, kb);

  // Since pawns come last, X being a pawn means all three men are pawns, numbered together with
  // side B's king leading.
  if constexpr (X == P) {
    return Kk_ppp_flip(kb, x, y, z, ka);
  } else if constexpr (Y == P) {
    // With Y and Z as pawns, the pawn pair leads and x takes one of the 60 squares left by both
    // kings and both pawns.
    return Scale(Kk_pp_flip(kb, y, z, ka), 60, Compact(x, ka, kb, y, z));
  } else if constexpr (Z == P) {
    // With only Z a pawn, the two pieces go over the 61 squares left by the kings and z, like or
    // unlike as in Pair_place.
    return Scale(Kk_p_flip(kb, z, ka), X == Y ? 1830 : 3660, Pair_place<X == Y>(x, y, ka, kb, z));
  } else if constexpr (X == Y && Y == Z) {
    // Three like men are sorted so that any order of x, y, z gives one entry. x and y are ordered
    // first, then z is placed below, above or between them; for example x = 40, y = 10, z = 5 ends
    // as lo 5, mid 10, hi 40.
    int lo = x < y ? x : y, hi = x < y ? y : x;
    int mid = z;
    if (mid < lo) {
      mid = lo;
      lo = z;
    } else if (mid > hi) {
      mid = hi;
      hi = z;
    }
    // Each man is counted among the 62 squares the kings leave, as a combination, giving
    // Choose3(62) = 37820 per king pair. With kings on 0 and 63 the example gives Choose3(39) +
    // Choose2(9) + 4 = 9139 + 36 + 4 = 9179. An unlisted king pair gives TB_NO_INDEX, which Add
    // keeps.
    return Add(Pawnless_pair_base(kb, ka, 37820),
               Choose3(Compact(hi, ka, kb)) + Choose2(Compact(mid, ka, kb)) + Compact(lo, ka, kb));
  } else if constexpr (X == Y) {
    // A like pair with a third kind: the pair goes over 61 squares (1830 ways) times the 62 places
    // of z, and 1830 × 62 = 113460.
    return Add(Pawnless_pair_base(kb, ka, 113460),
               Pair_place<true>(x, y, ka, kb, z) * 62 + Compact(z, ka, kb));
  } else if constexpr (Y == Z) {
    // Here the pair is y and z, with x leading; the count is 62 × 1830 = 113460 again, and the
    // pair excludes x's square.
    return Add(Pawnless_pair_base(kb, ka, 113460),
               Compact(x, ka, kb) * 1830 + Pair_place<true>(y, z, ka, kb, x));
  } else {
    // With three different kinds the count is 62 × 61 × 60 = 226920, each later man skipping the
    // squares of those before it.
    return Add(Pawnless_pair_base(kb, ka, 226920),
               Compact(x, ka, kb) * 3660 + Compact(y, ka, kb, x) * 60 + Compact(z, ka, kb, x, y));
  }
}

}  // namespace

// These tables never read the en-passant argument: side B has no pawn to capture with.
uint32_t Index_kpppk_w(int a, int b, int, int inv) { return Kxyzk<P, P, P>(a, b, inv, false); }
// Every _b entry passes true, so side B's king leads and side A's men are numbered after it.
uint32_t Index_kpppk_b(int a, int b, int, int inv) { return Kxyzk<P, P, P>(a, b, inv, true); }
uint32_t Index_knppk_w(int a, int b, int, int inv) { return Kxyzk<N, P, P>(a, b, inv, false); }
uint32_t Index_knppk_b(int a, int b, int, int inv) { return Kxyzk<N, P, P>(a, b, inv, true); }
uint32_t Index_knnpk_w(int a, int b, int, int inv) { return Kxyzk<N, N, P>(a, b, inv, false); }
uint32_t Index_knnpk_b(int a, int b, int, int inv) { return Kxyzk<N, N, P>(a, b, inv, true); }
// First pawnless table: with no pawn, the triangle normalisation and the 37820 block for three
// like pieces apply.
uint32_t Index_knnnk_w(int a, int b, int, int inv) { return Kxyzk<N, N, N>(a, b, inv, false); }
uint32_t Index_knnnk_b(int a, int b, int, int inv) { return Kxyzk<N, N, N>(a, b, inv, true); }
uint32_t Index_kbppk_w(int a, int b, int, int inv) { return Kxyzk<B, P, P>(a, b, inv, false); }
uint32_t Index_kbppk_b(int a, int b, int, int inv) { return Kxyzk<B, P, P>(a, b, inv, true); }
uint32_t Index_kbnpk_w(int a, int b, int, int inv) { return Kxyzk<B, N, P>(a, b, inv, false); }
uint32_t Index_kbnpk_b(int a, int b, int, int inv) { return Kxyzk<B, N, P>(a, b, inv, true); }
// Y and Z alike with X different take the Y == Z branch, so x is the major digit.
uint32_t Index_kbnnk_w(int a, int b, int, int inv) { return Kxyzk<B, N, N>(a, b, inv, false); }
uint32_t Index_kbnnk_b(int a, int b, int, int inv) { return Kxyzk<B, N, N>(a, b, inv, true); }
uint32_t Index_kbbpk_w(int a, int b, int, int inv) { return Kxyzk<B, B, P>(a, b, inv, false); }
uint32_t Index_kbbpk_b(int a, int b, int, int inv) { return Kxyzk<B, B, P>(a, b, inv, true); }
uint32_t Index_kbbnk_w(int a, int b, int, int inv) { return Kxyzk<B, B, N>(a, b, inv, false); }
uint32_t Index_kbbnk_b(int a, int b, int, int inv) { return Kxyzk<B, B, N>(a, b, inv, true); }
uint32_t Index_kbbbk_w(int a, int b, int, int inv) { return Kxyzk<B, B, B>(a, b, inv, false); }
uint32_t Index_kbbbk_b(int a, int b, int, int inv) { return Kxyzk<B, B, B>(a, b, inv, true); }
uint32_t Index_krppk_w(int a, int b, int, int inv) { return Kxyzk<R, P, P>(a, b, inv, false); }
uint32_t Index_krppk_b(int a, int b, int, int inv) { return Kxyzk<R, P, P>(a, b, inv, true); }
uint32_t Index_krnpk_w(int a, int b, int, int inv) { return Kxyzk<R, N, P>(a, b, inv, false); }
uint32_t Index_krnpk_b(int a, int b, int, int inv) { return Kxyzk<R, N, P>(a, b, inv, true); }
uint32_t Index_krnnk_w(int a, int b, int, int inv) { return Kxyzk<R, N, N>(a, b, inv, false); }
uint32_t Index_krnnk_b(int a, int b, int, int inv) { return Kxyzk<R, N, N>(a, b, inv, true); }
uint32_t Index_krbpk_w(int a, int b, int, int inv) { return Kxyzk<R, B, P>(a, b, inv, false); }
uint32_t Index_krbpk_b(int a, int b, int, int inv) { return Kxyzk<R, B, P>(a, b, inv, true); }
// Three different kinds take the 226920 block.
uint32_t Index_krbnk_w(int a, int b, int, int inv) { return Kxyzk<R, B, N>(a, b, inv, false); }
uint32_t Index_krbnk_b(int a, int b, int, int inv) { return Kxyzk<R, B, N>(a, b, inv, true); }
uint32_t Index_krbbk_w(int a, int b, int, int inv) { return Kxyzk<R, B, B>(a, b, inv, false); }
uint32_t Index_krbbk_b(int a, int b, int, int inv) { return Kxyzk<R, B, B>(a, b, inv, true); }
uint32_t Index_krrpk_w(int a, int b, int, int inv) { return Kxyzk<R, R, P>(a, b, inv, false); }
uint32_t Index_krrpk_b(int a, int b, int, int inv) { return Kxyzk<R, R, P>(a, b, inv, true); }
uint32_t Index_krrnk_w(int a, int b, int, int inv) { return Kxyzk<R, R, N>(a, b, inv, false); }
uint32_t Index_krrnk_b(int a, int b, int, int inv) { return Kxyzk<R, R, N>(a, b, inv, true); }
uint32_t Index_krrbk_w(int a, int b, int, int inv) { return Kxyzk<R, R, B>(a, b, inv, false); }
uint32_t Index_krrbk_b(int a, int b, int, int inv) { return Kxyzk<R, R, B>(a, b, inv, true); }
uint32_t Index_krrrk_w(int a, int b, int, int inv) { return Kxyzk<R, R, R>(a, b, inv, false); }
uint32_t Index_krrrk_b(int a, int b, int, int inv) { return Kxyzk<R, R, R>(a, b, inv, true); }
uint32_t Index_kqppk_w(int a, int b, int, int inv) { return Kxyzk<Q, P, P>(a, b, inv, false); }
uint32_t Index_kqppk_b(int a, int b, int, int inv) { return Kxyzk<Q, P, P>(a, b, inv, true); }
uint32_t Index_kqnpk_w(int a, int b, int, int inv) { return Kxyzk<Q, N, P>(a, b, inv, false); }
uint32_t Index_kqnpk_b(int a, int b, int, int inv) { return Kxyzk<Q, N, P>(a, b, inv, true); }
uint32_t Index_kqnnk_w(int a, int b, int, int inv) { return Kxyzk<Q, N, N>(a, b, inv, false); }
uint32_t Index_kqnnk_b(int a, int b, int, int inv) { return Kxyzk<Q, N, N>(a, b, inv, true); }
uint32_t Index_kqbpk_w(int a, int b, int, int inv) { return Kxyzk<Q, B, P>(a, b, inv, false); }
uint32_t Index_kqbpk_b(int a, int b, int, int inv) { return Kxyzk<Q, B, P>(a, b, inv, true); }
uint32_t Index_kqbnk_w(int a, int b, int, int inv) { return Kxyzk<Q, B, N>(a, b, inv, false); }
uint32_t Index_kqbnk_b(int a, int b, int, int inv) { return Kxyzk<Q, B, N>(a, b, inv, true); }
uint32_t Index_kqbbk_w(int a, int b, int, int inv) { return Kxyzk<Q, B, B>(a, b, inv, false); }
uint32_t Index_kqbbk_b(int a, int b, int, int inv) { return Kxyzk<Q, B, B>(a, b, inv, true); }
uint32_t Index_kqrpk_w(int a, int b, int, int inv) { return Kxyzk<Q, R, P>(a, b, inv, false); }
uint32_t Index_kqrpk_b(int a, int b, int, int inv) { return Kxyzk<Q, R, P>(a, b, inv, true); }
uint32_t Index_kqrnk_w(int a, int b, int, int inv) { return Kxyzk<Q, R, N>(a, b, inv, false); }
uint32_t Index_kqrnk_b(int a, int b, int, int inv) { return Kxyzk<Q, R, N>(a, b, inv, true); }
uint32_t Index_kqrbk_w(int a, int b, int, int inv) { return Kxyzk<Q, R, B>(a, b, inv, false); }
uint32_t Index_kqrbk_b(int a, int b, int, int inv) { return Kxyzk<Q, R, B>(a, b, inv, true); }
uint32_t Index_kqrrk_w(int a, int b, int, int inv) { return Kxyzk<Q, R, R>(a, b, inv, false); }
uint32_t Index_kqrrk_b(int a, int b, int, int inv) { return Kxyzk<Q, R, R>(a, b, inv, true); }
uint32_t Index_kqqpk_w(int a, int b, int, int inv) { return Kxyzk<Q, Q, P>(a, b, inv, false); }
uint32_t Index_kqqpk_b(int a, int b, int, int inv) { return Kxyzk<Q, Q, P>(a, b, inv, true); }
uint32_t Index_kqqnk_w(int a, int b, int, int inv) { return Kxyzk<Q, Q, N>(a, b, inv, false); }
uint32_t Index_kqqnk_b(int a, int b, int, int inv) { return Kxyzk<Q, Q, N>(a, b, inv, true); }
uint32_t Index_kqqbk_w(int a, int b, int, int inv) { return Kxyzk<Q, Q, B>(a, b, inv, false); }
uint32_t Index_kqqbk_b(int a, int b, int, int inv) { return Kxyzk<Q, Q, B>(a, b, inv, true); }
uint32_t Index_kqqrk_w(int a, int b, int, int inv) { return Kxyzk<Q, Q, R>(a, b, inv, false); }
uint32_t Index_kqqrk_b(int a, int b, int, int inv) { return Kxyzk<Q, Q, R>(a, b, inv, true); }
uint32_t Index_kqqqk_w(int a, int b, int, int inv) { return Kxyzk<Q, Q, Q>(a, b, inv, false); }
// Three queens take the sorted-triple branch, as knnnk does.
uint32_t Index_kqqqk_b(int a, int b, int, int inv) { return Kxyzk<Q, Q, Q>(a, b, inv, true); }
