// Five men, two against one: side A's pair X Y, side B's man Z. One rule serves
// all 75 tables; the kinds pick the numbering of each man at compile time.
#include "tablebases/index/tb_helpers.h"
#include "tablebases/index/tb_index.h"
#include "tablebases/index/tb_index_common.h"

namespace {

// The template arguments are compared against these kind codes, so kinds[] and the compile-time
// branches share one numbering.
constexpr int P = TB_PAWN, N = TB_KNIGHT, B = TB_BISHOP, R = TB_ROOK, Q = TB_QUEEN;

// Both sides have pawns and the side to move may take en passant: a region after
// every other entry of the side, in which the double-stepped pawn is implied by ep.
template <int X>
uint32_t Kxpkp_en_passant(const Tb_men& m, int ep, bool b_to_move) {
  // The men are already normalised: x and y are side A's in name order, z is side B's.
  int ka = m.king_a, kb = m.king_b, x = m.man[0], y = m.man[1], z = m.man[2];
  // The double-stepped pawn belongs to the side not to move. With side B to move it is side A's
  // pawn, which left ep-8 going up; with side A to move it is side B's, which left ep+8. Both the
  // passed-over square and the origin must be empty.
  int origin = b_to_move ? ep - 8 : ep + 8;
  if (!Tb_ep_squares_free(m, ep, origin)) return TB_NO_INDEX;
  // The king to move comes first in the pair lookup; a pair the table does not list gives
  // TB_NO_INDEX.
  int pair = b_to_move ? king_pair_pawn[kb][ka] : king_pair_pawn[ka][kb];
  if (pair == NO_KING_PAIR) return TB_NO_INDEX;
  if constexpr (X == P) {
    // Only the side-B-to-move call receives the pawns sorted; with side A to move, x and y go in
    // name order.
    int lo = x < y ? x : y, hi = x < y ? y : x;
    int capture = b_to_move ? Tb_ep_index2_b(lo, hi, z, ep) : Tb_ep_index2_w(x, y, z, ep);
    if (capture < 0) return TB_NO_INDEX;
    // Each start uses the same factor as the ordinary formula for two side-A pawns against a pawn
    // (1081 with side B to move, 46 with side A to move), so the region begins after those entries
    // and then has 616 slots per king pair.
    uint32_t start = b_to_move ? enum_total1[ENUM_P] * 1081 : enum_total2[ENUM_P][ENUM_P] * 46;
    return start + static_cast<uint32_t>(pair) * 616 + static_cast<uint32_t>(capture);
  } else {
    // Side A has one piece x and one pawn y here, so the capture is read from y, z and ep alone.
    int capture = b_to_move ? Tb_ep_index_b(y, z, ep) : Tb_ep_index_w(y, z, ep);
    if (capture < 0) return TB_NO_INDEX;
    // With side A to move, x is numbered by Kk_one_man with side A's king and scaled by 14 capture
    // slots. Add keeps TB_NO_INDEX and otherwise shifts past enum_total2[X][ENUM_P]*47 entries, 47
    // being the factor the ordinary formula uses when Y and Z are pawns.
    if (!b_to_move)
      return Add(Scale(Kk_one_man<X, KK_PAWN_PAIRS>(ka, x, kb), 14, static_cast<uint32_t>(capture)),
                 enum_total2[X][ENUM_P] * 47);
    // With side B to move, x is counted among the squares not taken by the kings, both pawns, ep
    // and the emptied ep-8. These are six distinct squares, so x has 58 values, and 58 × 14 gives
    // 812 entries per king pair after the region sized by 2820.
    return enum_total1[ENUM_P] * 2820 + static_cast<uint32_t>(pair) * 812 +
           Compact(x, ka, kb, y, z, ep, ep - 8) * 14 + static_cast<uint32_t>(capture);
  }
}

template <int X, int Y, int Z>
uint32_t Kxykz(int side_a, int side_b, int ep, int invert, bool b_to_move) {
  // Among the instantiations below, X is a pawn only when Y is, so testing Y and Z finds every
  // table with a pawn.
  constexpr bool pawns = Y == P || Z == P;
  // The pawn set of king pairs is chosen whenever a pawn is present, matching the pawn
  // normalisation Tb_prepare then applies.
  constexpr int pairs = pawns ? KK_PAWN_PAIRS : KK_PAWNLESS_PAIRS;
  // Only tables where each side owns a pawn read ep. The rest pass NO_EN_PASSANT, which
  // Tb_normalise_pawns returns on without touching.
  constexpr bool en_passant_table = Y == P && Z == P;
  const int kinds[3] = {X, Y, Z};
  Tb_men m;
  // e is a local copy, so reflecting the en-passant square never changes the caller's ep.
  int e = en_passant_table ? ep : NO_EN_PASSANT;
  if (!Tb_prepare(m, side_a, side_b, 2, 3, kinds, b_to_move, invert, e)) return TB_NO_INDEX;
  if constexpr (en_passant_table) {
    // A position with a capturable pawn uses the separate en-passant region instead of the
    // ordinary formula.
    if (e != NO_EN_PASSANT) return Kxpkp_en_passant<X>(m, e, b_to_move);
  }
  int ka = m.king_a, kb = m.king_b, x = m.man[0], y = m.man[1], z = m.man[2];

  // With side A to move, its king and both men form the head h, and side B's man is the lowest
  // digit. 60 is 64 minus ka, kb, x and y; for example z = 20 with ka = 4, kb = 60, x = 10, y = 30
  // has two of them below it and becomes 18. A pawn z counts over the 48 squares of ranks 2 to 7
  // less side A's pawns only, giving 46, 47 or 48 values.
  if (!b_to_move) {
    uint32_t h = Kk_two_men<X, Y, pairs>(ka, x, y, kb);
    if constexpr (Z != P)
      return Scale(h, 60, Compact(z, ka, kb, x, y));
    else if constexpr (X == P)
      return Scale(h, 46, Pawn_place(z) - Below(z, x, y));
    else if constexpr (Y == P)
      return Scale(h, 47, Pawn_place(z) - Below(z, y));
    else
      return Scale(h, 48, Pawn_place(z));
  }

  // With side B to move, side B's king and man lead, the king first, and a pawn man is numbered by
  // Kk_P_flip. Side A's two men then fill the low digits.
  uint32_t h = Z == P ? Kk_P_flip(kb, z, ka) : Kk_one_man<Z, pairs>(kb, z, ka);
  if constexpr (X == P) {
    // Two side-A pawns form an unordered pair: sorting gives x, y and y, x the same entry,
    // Choose2(hi) + lo. 1081 = Choose2(47) with z's pawn square taken out, and 1128 = Choose2(48)
    // when z is a piece. For example z = 20, lo = 12, hi = 35: hi becomes 27 − 1 = 26, Choose2(26)
    // = 325, lo stays 4, giving 329.
    int lo = x < y ? x : y, hi = x < y ? y : x;
    if constexpr (Z == P)
      return Scale(h, 1081, Choose2(Pawn_place(hi) - Below(hi, z)) + Pawn_place(lo) - Below(lo, z));
    else
      return Scale(h, 1128, Choose2(Pawn_place(hi)) + Pawn_place(lo));
  } else if constexpr (Y == P) {
    // A piece and a pawn: x takes one of the 60 squares left by both kings, y and z, times the
    // pawn digit. 2820 = 60 × 47 with z's pawn square removed, and 2880 = 60 × 48 otherwise.
    if constexpr (Z == P)
      return Scale(h, 2820, Compact(x, ka, kb, y, z) * 47 + Pawn_place(y) - Below(y, z));
    else
      return Scale(h, 2880, Compact(x, ka, kb, y, z) * 48 + Pawn_place(y));
  } else {
    // Two pieces go over the 61 squares left by the kings and z. A like pair has 1830 =
    // Choose2(61) values; an unlike pair has 3660 = 61 × 60, the second man also excluding the
    // first man's square.
    return Scale(h, X == Y ? 1830 : 3660, Pair_place<X == Y>(x, y, ka, kb, z));
  }
}

}  // namespace

// Pawnless tables ignore the en-passant and invert arguments; only kXpkp reads en passant.
uint32_t Index_kppkp_w(int a, int b, int ep, int inv) { return Kxykz<P, P, P>(a, b, ep, inv, false); }
// Each _w entry passes false and each _b entry passes true for b_to_move. Both use the same
// template, so a change to Kxykz alters both sides of every table.
uint32_t Index_kppkp_b(int a, int b, int ep, int inv) { return Kxykz<P, P, P>(a, b, ep, inv, true); }
uint32_t Index_kppkn_w(int a, int b, int ep, int inv) { return Kxykz<P, P, N>(a, b, ep, inv, false); }
uint32_t Index_kppkn_b(int a, int b, int ep, int inv) { return Kxykz<P, P, N>(a, b, ep, inv, true); }
uint32_t Index_kppkb_w(int a, int b, int ep, int inv) { return Kxykz<P, P, B>(a, b, ep, inv, false); }
uint32_t Index_kppkb_b(int a, int b, int ep, int inv) { return Kxykz<P, P, B>(a, b, ep, inv, true); }
uint32_t Index_kppkr_w(int a, int b, int ep, int inv) { return Kxykz<P, P, R>(a, b, ep, inv, false); }
uint32_t Index_kppkr_b(int a, int b, int ep, int inv) { return Kxykz<P, P, R>(a, b, ep, inv, true); }
uint32_t Index_kppkq_w(int a, int b, int ep, int inv) { return Kxykz<P, P, Q>(a, b, ep, inv, false); }
uint32_t Index_kppkq_b(int a, int b, int ep, int inv) { return Kxykz<P, P, Q>(a, b, ep, inv, true); }
// From here side A's first man is a piece, so en-passant positions take the one-piece branch of
// Kxpkp_en_passant.
uint32_t Index_knpkp_w(int a, int b, int ep, int inv) { return Kxykz<N, P, P>(a, b, ep, inv, false); }
uint32_t Index_knpkp_b(int a, int b, int ep, int inv) { return Kxykz<N, P, P>(a, b, ep, inv, true); }
uint32_t Index_knpkn_w(int a, int b, int ep, int inv) { return Kxykz<N, P, N>(a, b, ep, inv, false); }
uint32_t Index_knpkn_b(int a, int b, int ep, int inv) { return Kxykz<N, P, N>(a, b, ep, inv, true); }
uint32_t Index_knpkb_w(int a, int b, int ep, int inv) { return Kxykz<N, P, B>(a, b, ep, inv, false); }
uint32_t Index_knpkb_b(int a, int b, int ep, int inv) { return Kxykz<N, P, B>(a, b, ep, inv, true); }
uint32_t Index_knpkr_w(int a, int b, int ep, int inv) { return Kxykz<N, P, R>(a, b, ep, inv, false); }
uint32_t Index_knpkr_b(int a, int b, int ep, int inv) { return Kxykz<N, P, R>(a, b, ep, inv, true); }
uint32_t Index_knpkq_w(int a, int b, int ep, int inv) { return Kxykz<N, P, Q>(a, b, ep, inv, false); }
uint32_t Index_knpkq_b(int a, int b, int ep, int inv) { return Kxykz<N, P, Q>(a, b, ep, inv, true); }
// Side A holds no pawn here. Because Z is a pawn, pawn normalisation and KK_PAWN_PAIRS still
// apply, but ep is never read.
uint32_t Index_knnkp_w(int a, int b, int ep, int inv) { return Kxykz<N, N, P>(a, b, ep, inv, false); }
uint32_t Index_knnkp_b(int a, int b, int ep, int inv) { return Kxykz<N, N, P>(a, b, ep, inv, true); }
// First pawnless table: KK_PAWNLESS_PAIRS and the triangle normalisation apply, and every man is
// placed over free squares.
uint32_t Index_knnkn_w(int a, int b, int ep, int inv) { return Kxykz<N, N, N>(a, b, ep, inv, false); }
uint32_t Index_knnkn_b(int a, int b, int ep, int inv) { return Kxykz<N, N, N>(a, b, ep, inv, true); }
uint32_t Index_knnkb_w(int a, int b, int ep, int inv) { return Kxykz<N, N, B>(a, b, ep, inv, false); }
uint32_t Index_knnkb_b(int a, int b, int ep, int inv) { return Kxykz<N, N, B>(a, b, ep, inv, true); }
uint32_t Index_knnkr_w(int a, int b, int ep, int inv) { return Kxykz<N, N, R>(a, b, ep, inv, false); }
uint32_t Index_knnkr_b(int a, int b, int ep, int inv) { return Kxykz<N, N, R>(a, b, ep, inv, true); }
uint32_t Index_knnkq_w(int a, int b, int ep, int inv) { return Kxykz<N, N, Q>(a, b, ep, inv, false); }
uint32_t Index_knnkq_b(int a, int b, int ep, int inv) { return Kxykz<N, N, Q>(a, b, ep, inv, true); }
uint32_t Index_kbpkp_w(int a, int b, int ep, int inv) { return Kxykz<B, P, P>(a, b, ep, inv, false); }
uint32_t Index_kbpkp_b(int a, int b, int ep, int inv) { return Kxykz<B, P, P>(a, b, ep, inv, true); }
uint32_t Index_kbpkn_w(int a, int b, int ep, int inv) { return Kxykz<B, P, N>(a, b, ep, inv, false); }
uint32_t Index_kbpkn_b(int a, int b, int ep, int inv) { return Kxykz<B, P, N>(a, b, ep, inv, true); }
uint32_t Index_kbpkb_w(int a, int b, int ep, int inv) { return Kxykz<B, P, B>(a, b, ep, inv, false); }
uint32_t Index_kbpkb_b(int a, int b, int ep, int inv) { return Kxykz<B, P, B>(a, b, ep, inv, true); }
uint32_t Index_kbpkr_w(int a, int b, int ep, int inv) { return Kxykz<B, P, R>(a, b, ep, inv, false); }
uint32_t Index_kbpkr_b(int a, int b, int ep, int inv) { return Kxykz<B, P, R>(a, b, ep, inv, true); }
uint32_t Index_kbpkq_w(int a, int b, int ep, int inv) { return Kxykz<B, P, Q>(a, b, ep, inv, false); }
uint32_t Index_kbpkq_b(int a, int b, int ep, int inv) { return Kxykz<B, P, Q>(a, b, ep, inv, true); }
// For unlike pairs such as bishop and knight, the 3660 branch gives x the major digit.
uint32_t Index_kbnkp_w(int a, int b, int ep, int inv) { return Kxykz<B, N, P>(a, b, ep, inv, false); }
uint32_t Index_kbnkp_b(int a, int b, int ep, int inv) { return Kxykz<B, N, P>(a, b, ep, inv, true); }
uint32_t Index_kbnkn_w(int a, int b, int ep, int inv) { return Kxykz<B, N, N>(a, b, ep, inv, false); }
uint32_t Index_kbnkn_b(int a, int b, int ep, int inv) { return Kxykz<B, N, N>(a, b, ep, inv, true); }
uint32_t Index_kbnkb_w(int a, int b, int ep, int inv) { return Kxykz<B, N, B>(a, b, ep, inv, false); }
uint32_t Index_kbnkb_b(int a, int b, int ep, int inv) { return Kxykz<B, N, B>(a, b, ep, inv, true); }
uint32_t Index_kbnkr_w(int a, int b, int ep, int inv) { return Kxykz<B, N, R>(a, b, ep, inv, false); }
uint32_t Index_kbnkr_b(int a, int b, int ep, int inv) { return Kxykz<B, N, R>(a, b, ep, inv, true); }
uint32_t Index_kbnkq_w(int a, int b, int ep, int inv) { return Kxykz<B, N, Q>(a, b, ep, inv, false); }
uint32_t Index_kbnkq_b(int a, int b, int ep, int inv) { return Kxykz<B, N, Q>(a, b, ep, inv, true); }
uint32_t Index_kbbkp_w(int a, int b, int ep, int inv) { return Kxykz<B, B, P>(a, b, ep, inv, false); }
uint32_t Index_kbbkp_b(int a, int b, int ep, int inv) { return Kxykz<B, B, P>(a, b, ep, inv, true); }
uint32_t Index_kbbkn_w(int a, int b, int ep, int inv) { return Kxykz<B, B, N>(a, b, ep, inv, false); }
uint32_t Index_kbbkn_b(int a, int b, int ep, int inv) { return Kxykz<B, B, N>(a, b, ep, inv, true); }
uint32_t Index_kbbkb_w(int a, int b, int ep, int inv) { return Kxykz<B, B, B>(a, b, ep, inv, false); }
uint32_t Index_kbbkb_b(int a, int b, int ep, int inv) { return Kxykz<B, B, B>(a, b, ep, inv, true); }
uint32_t Index_kbbkr_w(int a, int b, int ep, int inv) { return Kxykz<B, B, R>(a, b, ep, inv, false); }
uint32_t Index_kbbkr_b(int a, int b, int ep, int inv) { return Kxykz<B, B, R>(a, b, ep, inv, true); }
uint32_t Index_kbbkq_w(int a, int b, int ep, int inv) { return Kxykz<B, B, Q>(a, b, ep, inv, false); }
uint32_t Index_kbbkq_b(int a, int b, int ep, int inv) { return Kxykz<B, B, Q>(a, b, ep, inv, true); }
uint32_t Index_krpkp_w(int a, int b, int ep, int inv) { return Kxykz<R, P, P>(a, b, ep, inv, false); }
uint32_t Index_krpkp_b(int a, int b, int ep, int inv) { return Kxykz<R, P, P>(a, b, ep, inv, true); }
uint32_t Index_krpkn_w(int a, int b, int ep, int inv) { return Kxykz<R, P, N>(a, b, ep, inv, false); }
uint32_t Index_krpkn_b(int a, int b, int ep, int inv) { return Kxykz<R, P, N>(a, b, ep, inv, true); }
uint32_t Index_krpkb_w(int a, int b, int ep, int inv) { return Kxykz<R, P, B>(a, b, ep, inv, false); }
uint32_t Index_krpkb_b(int a, int b, int ep, int inv) { return Kxykz<R, P, B>(a, b, ep, inv, true); }
uint32_t Index_krpkr_w(int a, int b, int ep, int inv) { return Kxykz<R, P, R>(a, b, ep, inv, false); }
uint32_t Index_krpkr_b(int a, int b, int ep, int inv) { return Kxykz<R, P, R>(a, b, ep, inv, true); }
uint32_t Index_krpkq_w(int a, int b, int ep, int inv) { return Kxykz<R, P, Q>(a, b, ep, inv, false); }
uint32_t Index_krpkq_b(int a, int b, int ep, int inv) { return Kxykz<R, P, Q>(a, b, ep, inv, true); }
uint32_t Index_krnkp_w(int a, int b, int ep, int inv) { return Kxykz<R, N, P>(a, b, ep, inv, false); }
uint32_t Index_krnkp_b(int a, int b, int ep, int inv) { return Kxykz<R, N, P>(a, b, ep, inv, true); }
uint32_t Index_krnkn_w(int a, int b, int ep, int inv) { return Kxykz<R, N, N>(a, b, ep, inv, false); }
uint32_t Index_krnkn_b(int a, int b, int ep, int inv) { return Kxykz<R, N, N>(a, b, ep, inv, true); }
uint32_t Index_krnkb_w(int a, int b, int ep, int inv) { return Kxykz<R, N, B>(a, b, ep, inv, false); }
uint32_t Index_krnkb_b(int a, int b, int ep, int inv) { return Kxykz<R, N, B>(a, b, ep, inv, true); }
uint32_t Index_krnkr_w(int a, int b, int ep, int inv) { return Kxykz<R, N, R>(a, b, ep, inv, false); }
uint32_t Index_krnkr_b(int a, int b, int ep, int inv) { return Kxykz<R, N, R>(a, b, ep, inv, true); }
uint32_t Index_krnkq_w(int a, int b, int ep, int inv) { return Kxykz<R, N, Q>(a, b, ep, inv, false); }
uint32_t Index_krnkq_b(int a, int b, int ep, int inv) { return Kxykz<R, N, Q>(a, b, ep, inv, true); }
uint32_t Index_krbkp_w(int a, int b, int ep, int inv) { return Kxykz<R, B, P>(a, b, ep, inv, false); }
uint32_t Index_krbkp_b(int a, int b, int ep, int inv) { return Kxykz<R, B, P>(a, b, ep, inv, true); }
uint32_t Index_krbkn_w(int a, int b, int ep, int inv) { return Kxykz<R, B, N>(a, b, ep, inv, false); }
uint32_t Index_krbkn_b(int a, int b, int ep, int inv) { return Kxykz<R, B, N>(a, b, ep, inv, true); }
uint32_t Index_krbkb_w(int a, int b, int ep, int inv) { return Kxykz<R, B, B>(a, b, ep, inv, false); }
uint32_t Index_krbkb_b(int a, int b, int ep, int inv) { return Kxykz<R, B, B>(a, b, ep, inv, true); }
uint32_t Index_krbkr_w(int a, int b, int ep, int inv) { return Kxykz<R, B, R>(a, b, ep, inv, false); }
uint32_t Index_krbkr_b(int a, int b, int ep, int inv) { return Kxykz<R, B, R>(a, b, ep, inv, true); }
uint32_t Index_krbkq_w(int a, int b, int ep, int inv) { return Kxykz<R, B, Q>(a, b, ep, inv, false); }
uint32_t Index_krbkq_b(int a, int b, int ep, int inv) { return Kxykz<R, B, Q>(a, b, ep, inv, true); }
uint32_t Index_krrkp_w(int a, int b, int ep, int inv) { return Kxykz<R, R, P>(a, b, ep, inv, false); }
uint32_t Index_krrkp_b(int a, int b, int ep, int inv) { return Kxykz<R, R, P>(a, b, ep, inv, true); }
uint32_t Index_krrkn_w(int a, int b, int ep, int inv) { return Kxykz<R, R, N>(a, b, ep, inv, false); }
uint32_t Index_krrkn_b(int a, int b, int ep, int inv) { return Kxykz<R, R, N>(a, b, ep, inv, true); }
uint32_t Index_krrkb_w(int a, int b, int ep, int inv) { return Kxykz<R, R, B>(a, b, ep, inv, false); }
uint32_t Index_krrkb_b(int a, int b, int ep, int inv) { return Kxykz<R, R, B>(a, b, ep, inv, true); }
uint32_t Index_krrkr_w(int a, int b, int ep, int inv) { return Kxykz<R, R, R>(a, b, ep, inv, false); }
uint32_t Index_krrkr_b(int a, int b, int ep, int inv) { return Kxykz<R, R, R>(a, b, ep, inv, true); }
uint32_t Index_krrkq_w(int a, int b, int ep, int inv) { return Kxykz<R, R, Q>(a, b, ep, inv, false); }
uint32_t Index_krrkq_b(int a, int b, int ep, int inv) { return Kxykz<R, R, Q>(a, b, ep, inv, true); }
uint32_t Index_kqpkp_w(int a, int b, int ep, int inv) { return Kxykz<Q, P, P>(a, b, ep, inv, false); }
uint32_t Index_kqpkp_b(int a, int b, int ep, int inv) { return Kxykz<Q, P, P>(a, b, ep, inv, true); }
uint32_t Index_kqpkn_w(int a, int b, int ep, int inv) { return Kxykz<Q, P, N>(a, b, ep, inv, false); }
uint32_t Index_kqpkn_b(int a, int b, int ep, int inv) { return Kxykz<Q, P, N>(a, b, ep, inv, true); }
uint32_t Index_kqpkb_w(int a, int b, int ep, int inv) { return Kxykz<Q, P, B>(a, b, ep, inv, false); }
uint32_t Index_kqpkb_b(int a, int b, int ep, int inv) { return Kxykz<Q, P, B>(a, b, ep, inv, true); }
uint32_t Index_kqpkr_w(int a, int b, int ep, int inv) { return Kxykz<Q, P, R>(a, b, ep, inv, false); }
uint32_t Index_kqpkr_b(int a, int b, int ep, int inv) { return Kxykz<Q, P, R>(a, b, ep, inv, true); }
uint32_t Index_kqpkq_w(int a, int b, int ep, int inv) { return Kxykz<Q, P, Q>(a, b, ep, inv, false); }
uint32_t Index_kqpkq_b(int a, int b, int ep, int inv) { return Kxykz<Q, P, Q>(a, b, ep, inv, true); }
uint32_t Index_kqnkp_w(int a, int b, int ep, int inv) { return Kxykz<Q, N, P>(a, b, ep, inv, false); }
uint32_t Index_kqnkp_b(int a, int b, int ep, int inv) { return Kxykz<Q, N, P>(a, b, ep, inv, true); }
uint32_t Index_kqnkn_w(int a, int b, int ep, int inv) { return Kxykz<Q, N, N>(a, b, ep, inv, false); }
uint32_t Index_kqnkn_b(int a, int b, int ep, int inv) { return Kxykz<Q, N, N>(a, b, ep, inv, true); }
uint32_t Index_kqnkb_w(int a, int b, int ep, int inv) { return Kxykz<Q, N, B>(a, b, ep, inv, false); }
uint32_t Index_kqnkb_b(int a, int b, int ep, int inv) { return Kxykz<Q, N, B>(a, b, ep, inv, true); }
uint32_t Index_kqnkr_w(int a, int b, int ep, int inv) { return Kxykz<Q, N, R>(a, b, ep, inv, false); }
uint32_t Index_kqnkr_b(int a, int b, int ep, int inv) { return Kxykz<Q, N, R>(a, b, ep, inv, true); }
uint32_t Index_kqnkq_w(int a, int b, int ep, int inv) { return Kxykz<Q, N, Q>(a, b, ep, inv, false); }
uint32_t Index_kqnkq_b(int a, int b, int ep, int inv) { return Kxykz<Q, N, Q>(a, b, ep, inv, true); }
uint32_t Index_kqbkp_w(int a, int b, int ep, int inv) { return Kxykz<Q, B, P>(a, b, ep, inv, false); }
uint32_t Index_kqbkp_b(int a, int b, int ep, int inv) { return Kxykz<Q, B, P>(a, b, ep, inv, true); }
uint32_t Index_kqbkn_w(int a, int b, int ep, int inv) { return Kxykz<Q, B, N>(a, b, ep, inv, false); }
uint32_t Index_kqbkn_b(int a, int b, int ep, int inv) { return Kxykz<Q, B, N>(a, b, ep, inv, true); }
uint32_t Index_kqbkb_w(int a, int b, int ep, int inv) { return Kxykz<Q, B, B>(a, b, ep, inv, false); }
uint32_t Index_kqbkb_b(int a, int b, int ep, int inv) { return Kxykz<Q, B, B>(a, b, ep, inv, true); }
uint32_t Index_kqbkr_w(int a, int b, int ep, int inv) { return Kxykz<Q, B, R>(a, b, ep, inv, false); }
uint32_t Index_kqbkr_b(int a, int b, int ep, int inv) { return Kxykz<Q, B, R>(a, b, ep, inv, true); }
uint32_t Index_kqbkq_w(int a, int b, int ep, int inv) { return Kxykz<Q, B, Q>(a, b, ep, inv, false); }
uint32_t Index_kqbkq_b(int a, int b, int ep, int inv) { return Kxykz<Q, B, Q>(a, b, ep, inv, true); }
uint32_t Index_kqrkp_w(int a, int b, int ep, int inv) { return Kxykz<Q, R, P>(a, b, ep, inv, false); }
uint32_t Index_kqrkp_b(int a, int b, int ep, int inv) { return Kxykz<Q, R, P>(a, b, ep, inv, true); }
uint32_t Index_kqrkn_w(int a, int b, int ep, int inv) { return Kxykz<Q, R, N>(a, b, ep, inv, false); }
uint32_t Index_kqrkn_b(int a, int b, int ep, int inv) { return Kxykz<Q, R, N>(a, b, ep, inv, true); }
uint32_t Index_kqrkb_w(int a, int b, int ep, int inv) { return Kxykz<Q, R, B>(a, b, ep, inv, false); }
uint32_t Index_kqrkb_b(int a, int b, int ep, int inv) { return Kxykz<Q, R, B>(a, b, ep, inv, true); }
uint32_t Index_kqrkr_w(int a, int b, int ep, int inv) { return Kxykz<Q, R, R>(a, b, ep, inv, false); }
uint32_t Index_kqrkr_b(int a, int b, int ep, int inv) { return Kxykz<Q, R, R>(a, b, ep, inv, true); }
uint32_t Index_kqrkq_w(int a, int b, int ep, int inv) { return Kxykz<Q, R, Q>(a, b, ep, inv, false); }
uint32_t Index_kqrkq_b(int a, int b, int ep, int inv) { return Kxykz<Q, R, Q>(a, b, ep, inv, true); }
uint32_t Index_kqqkp_w(int a, int b, int ep, int inv) { return Kxykz<Q, Q, P>(a, b, ep, inv, false); }
uint32_t Index_kqqkp_b(int a, int b, int ep, int inv) { return Kxykz<Q, Q, P>(a, b, ep, inv, true); }
uint32_t Index_kqqkn_w(int a, int b, int ep, int inv) { return Kxykz<Q, Q, N>(a, b, ep, inv, false); }
uint32_t Index_kqqkn_b(int a, int b, int ep, int inv) { return Kxykz<Q, Q, N>(a, b, ep, inv, true); }
uint32_t Index_kqqkb_w(int a, int b, int ep, int inv) { return Kxykz<Q, Q, B>(a, b, ep, inv, false); }
uint32_t Index_kqqkb_b(int a, int b, int ep, int inv) { return Kxykz<Q, Q, B>(a, b, ep, inv, true); }
uint32_t Index_kqqkr_w(int a, int b, int ep, int inv) { return Kxykz<Q, Q, R>(a, b, ep, inv, false); }
uint32_t Index_kqqkr_b(int a, int b, int ep, int inv) { return Kxykz<Q, Q, R>(a, b, ep, inv, true); }
// Three like queens still number side A's pair with the like-pair 1830 formula, and side B's queen
// is a separate digit.
uint32_t Index_kqqkq_w(int a, int b, int ep, int inv) { return Kxykz<Q, Q, Q>(a, b, ep, inv, false); }
uint32_t Index_kqqkq_b(int a, int b, int ep, int inv) { return Kxykz<Q, Q, Q>(a, b, ep, inv, true); }
