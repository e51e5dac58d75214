// The three- and four-man tables: king and one man against the bare king,
// one man on each side, two men against the bare king; and the capture cases
// en passant that the tables with pawns on both sides share.
#include "tablebases/index/tb_helpers.h"
#include "tablebases/index/tb_index.h"
#include "tablebases/index/tb_index_common.h"

// Numbers side A's en-passant capture from `capturing` of the pawn on `other`, which must stand
// just below `ep`, and ep must be on the rank Sq_rank reports as 5. Taking toward the lower file
// gives file − 1, cases 0 to 6; taking toward the higher file gives file + 7, cases 7 to 13. These
// are the 14 cases the callers multiply by. The file tests stop a step of 7 or 9 from wrapping to
// the other edge. Example: capturing 36 (file 4), ep 43 and other 35 give 36 + 7 = 43 and case 3.
int Tb_ep_index_w(int capturing, int other, int ep) {
  if (Sq_rank(ep) != 5 || other != ep - 8) return -1;
  if (capturing + 7 == ep && Sq_file(capturing) != 0) return Sq_file(capturing) - 1;
  if (capturing + 9 == ep && Sq_file(capturing) != 7) return Sq_file(capturing) + 7;
  return -1;
}

// Side B capturing downward: ep must be on rank 2 with side A's pawn just above it, and cases are
// numbered as in Tb_ep_index_w, so side A's pawn is the first argument in both functions.
int Tb_ep_index_b(int other, int capturing, int ep) {
  if (Sq_rank(ep) != 2 || other != ep + 8) return -1;
  if (capturing - 9 == ep && Sq_file(capturing) != 0) return Sq_file(capturing) - 1;
  if (capturing - 7 == ep && Sq_file(capturing) != 7) return Sq_file(capturing) + 7;
  return -1;
}

namespace {

// The pawn of side A that does not capture, numbered among its 44 places.
int Ep_two_pawn_case(int capture_case, int other, bool other_is_hi, int z, int ep, int behind) {
  // A failed capture case, or a second pawn on z, ep or behind, gives −1.
  if (capture_case < 0 || other == z || other == ep || other == behind) return -1;
  // 8 comes off the square, one more when the pawn fixed by the capture case lies below it, and
  // then Below's count for z, ep and behind.
  int place = other - 8 - (other_is_hi ? 1 : 0) - Below(other, z, ep, behind);
  // The capture case is the low base-14 digit: case 3 at place 10 gives 143.
  return capture_case + 14 * place;
}

}  // namespace

// Sorting a1 and a2 makes the result independent of their order; z is side B's pawn that just
// passed ep.
int Tb_ep_index2_w(int a1, int a2, int z, int ep) {
  int lo = a1 < a2 ? a1 : a2;
  int hi = a1 < a2 ? a2 : a1;
  if (Sq_rank(ep) != 5 || z != ep - 8) return -1;
  int lo_case = Tb_ep_index_w(lo, z, ep);
  // The lower pawn is tried first. When both can take, as with lo 34 and hi 36 around ep 43, the
  // lower one's case 9 (34 + 9 = 43, file 2 + 7) is used, so the position keeps one index. ep + 8
  // is the square z came from.
  if (lo_case >= 0) return Ep_two_pawn_case(lo_case, hi, true, z, ep, ep + 8);
  return Ep_two_pawn_case(Tb_ep_index_w(hi, z, ep), lo, false, z, ep, ep + 8);
}

// lo and hi are side A's pawns, taken as given, and one of them is the pawn that just reached ep +
// 8. z is side B's capturer, and ep − 8 is the square the moved pawn left.
int Tb_ep_index2_b(int lo, int hi, int z, int ep) {
  if (Sq_rank(ep) != 2 || (lo != ep + 8 && hi != ep + 8)) return -1;
  bool other_is_hi = lo == ep + 8;
  int other = other_is_hi ? hi : lo;
  return Ep_two_pawn_case(Tb_ep_index_b(ep + 8, z, ep), other, other_is_hi, z, ep, ep - 8);
}

namespace {

// These are the pair counts for the last template argument of Kk_one_man and Kk_two_men, chosen by
// whether the table has a pawn.
constexpr int PAWNLESS = KK_PAWNLESS_PAIRS;
constexpr int PAWN = KK_PAWN_PAIRS;

// ---- king and one man against the bare king

template <int X>
uint32_t Kxk(int side_a, int side_b, int invert, bool b_to_move) {
  const int kinds[1] = {X};
  Tb_men m;
  int ep = NO_EN_PASSANT;
  // When Tb_prepare returns false there is no index; otherwise m's kings and man[0] are read next.
  // These tables have no capture cases, hence NO_EN_PASSANT.
  if (!Tb_prepare(m, side_a, side_b, 1, 1, kinds, b_to_move, invert, ep)) return TB_NO_INDEX;
  int ka = m.king_a, kb = m.king_b, x = m.man[0];
  if (!b_to_move) return Kk_one_man < X, X == TB_PAWN ? PAWN : PAWNLESS > (ka, x, kb);
  if constexpr (X == TB_PAWN) return Kk_p_flip(kb, x, ka);
  // Pawnless, side B to move: its king leads, with 62 = 64 − 2 places per king pair, plus the
  // man's place from Compact. X plays no part, so every kXk table has the same side-B length.
  return Add(Pawnless_pair_base(kb, ka, 62), Compact(x, ka, kb));
}

// ---- one man on each side

// Both sides have a pawn: the only table where the side to move may take en passant.
uint32_t Kpkp(int side_a, int side_b, int ep, int invert, bool b_to_move) {
  const int kinds[2] = {TB_PAWN, TB_PAWN};
  Tb_men m;
  if (!Tb_prepare(m, side_a, side_b, 1, 2, kinds, b_to_move, invert, ep)) return TB_NO_INDEX;
  int ka = m.king_a, kb = m.king_b, x = m.man[0], y = m.man[1];
  // These are the kings of the side to move and of the other side, in the order king_pair_pawn is
  // indexed.
  int ks = b_to_move ? kb : ka, ko = b_to_move ? ka : kb;
  if (ep == NO_EN_PASSANT) {
    // No capture: the mover's king and pawn lead, and the other pawn takes one of 47 places, its
    // square less 8 and less one more when it lies above the first pawn. For example, x 12 and y
    // 20 give 20 − 8 − 1 = 11.
    if (!b_to_move) return Scale(Kk_P(ka, x, kb), 47, static_cast<uint32_t>(y - 8 - (y > x ? 1 : 0)));
    return Scale(Kk_P_flip(kb, y, ka), 47, static_cast<uint32_t>(x - 8 - (x > y ? 1 : 0)));
  }
  int capture = b_to_move ? Tb_ep_index_b(x, y, ep) : Tb_ep_index_w(x, y, ep);
  // origin is the square the pawn that just moved came from; Tb_ep_squares_free checks it together
  // with ep.
  int origin = b_to_move ? ep - 8 : ep + 8;
  int pair = king_pair_pawn[ks][ko];
  if (capture < 0 || pair == NO_KING_PAIR || !Tb_ep_squares_free(m, ep, origin)) return TB_NO_INDEX;
  // Capture entries start at enum_total1[ENUM_P] * 47, with 14 cases per king pair: pair 5 with
  // case 3 lands 73 past that start.
  return enum_total1[ENUM_P] * 47 + static_cast<uint32_t>(pair) * 14 + static_cast<uint32_t>(capture);
}

// X is side A's man and Y is side B's. ep is read only through Kpkp; the other tables pass a local
// NO_EN_PASSANT.
template <int X, int Y>
uint32_t Kxky(int side_a, int side_b, int ep, int invert, bool b_to_move) {
  if constexpr (X == TB_PAWN) {
    return Kpkp(side_a, side_b, ep, invert, b_to_move);
  } else {
    const int kinds[2] = {X, Y};
    Tb_men m;
    int no_ep = NO_EN_PASSANT;
    if (!Tb_prepare(m, side_a, side_b, 1, 2, kinds, b_to_move, invert, no_ep)) return TB_NO_INDEX;
    int ka = m.king_a, kb = m.king_b, x = m.man[0], y = m.man[1];
    if constexpr (Y == TB_PAWN) {
      if (!b_to_move) return Scale(Kk_one_man<X, PAWN>(ka, x, kb), 48, Pawn_place(y));
      // Side B to move against a pawn: its king and pawn lead and X takes one of 61 places, so
      // every kXkp table shares one side-B length.
      return Scale(Kk_P_flip(kb, y, ka), 61, Compact(x, ka, kb, y));
    } else {
      // Pawnless: the mover's king and man lead and the other man takes one of 61 places, so side
      // A depends on X alone and side B on Y alone.
      if (!b_to_move) return Scale(Kk_one_man<X, PAWNLESS>(ka, x, kb), 61, Compact(y, ka, kb, x));
      return Scale(Kk_one_man<Y, PAWNLESS>(kb, y, ka), 61, Compact(x, ka, kb, y));
    }
  }
}

// ---- two men against the bare king

template <int X, int Y>
uint32_t Kxyk(int side_a, int side_b, int invert, bool b_to_move) {
  const int kinds[2] = {X, Y};
  Tb_men m;
  int ep = NO_EN_PASSANT;
  if (!Tb_prepare(m, side_a, side_b, 2, 2, kinds, b_to_move, invert, ep)) return TB_NO_INDEX;
  int ka = m.king_a, kb = m.king_b, x = m.man[0], y = m.man[1];
  // In every instance below, X is a pawn only when Y is too, so Y alone picks the pair count; the
  // same fact lets kppk's branch come first.
  if (!b_to_move) return Kk_two_men < X, Y, Y == TB_PAWN ? PAWN : PAWNLESS > (ka, x, y, kb);
  if constexpr (X == TB_PAWN) {
    return Kk_pp_flip(kb, x, y, ka);
  } else if constexpr (Y == TB_PAWN) {
    // One pawn: side B's king and pawn lead and X takes one of 61 places, independent of X.
    return Scale(Kk_p_flip(kb, y, ka), 61, Compact(x, ka, kb, y));
  } else {
    // Two pieces: there are 1891 = 62 · 61 / 2 places per king pair when the men are alike, since
    // swapping them changes nothing, and otherwise 3782 = 62 · 61. Pair_place<X == Y> gives the
    // offset.
    return Add(Pawnless_pair_base(kb, ka, X == Y ? 1891 : 3782), Pair_place<X == Y>(x, y, ka, kb));
  }
}

constexpr int P = TB_PAWN, N = TB_KNIGHT, B = TB_BISHOP, R = TB_ROOK, Q = TB_QUEEN;

}  // namespace

// The en-passant argument is read by kpkp only; pawnless tables ignore the invert flag too.
uint32_t Index_kpk_w(int a, int b, int, int inv) { return Kxk<P>(a, b, inv, false); }
uint32_t Index_kpk_b(int a, int b, int, int inv) { return Kxk<P>(a, b, inv, true); }
uint32_t Index_knk_w(int a, int b, int, int inv) { return Kxk<N>(a, b, inv, false); }
uint32_t Index_knk_b(int a, int b, int, int inv) { return Kxk<N>(a, b, inv, true); }
uint32_t Index_kbk_w(int a, int b, int, int inv) { return Kxk<B>(a, b, inv, false); }
uint32_t Index_kbk_b(int a, int b, int, int inv) { return Kxk<B>(a, b, inv, true); }
uint32_t Index_krk_w(int a, int b, int, int inv) { return Kxk<R>(a, b, inv, false); }
uint32_t Index_krk_b(int a, int b, int, int inv) { return Kxk<R>(a, b, inv, true); }
uint32_t Index_kqk_w(int a, int b, int, int inv) { return Kxk<Q>(a, b, inv, false); }
uint32_t Index_kqk_b(int a, int b, int, int inv) { return Kxk<Q>(a, b, inv, true); }

// Each _w passes b_to_move false and each _b passes true; every kXkY function forwards ep.
uint32_t Index_kpkp_w(int a, int b, int ep, int inv) { return Kxky<P, P>(a, b, ep, inv, false); }
uint32_t Index_kpkp_b(int a, int b, int ep, int inv) { return Kxky<P, P>(a, b, ep, inv, true); }
uint32_t Index_knkp_w(int a, int b, int ep, int inv) { return Kxky<N, P>(a, b, ep, inv, false); }
uint32_t Index_knkp_b(int a, int b, int ep, int inv) { return Kxky<N, P>(a, b, ep, inv, true); }
uint32_t Index_knkn_w(int a, int b, int ep, int inv) { return Kxky<N, N>(a, b, ep, inv, false); }
uint32_t Index_knkn_b(int a, int b, int ep, int inv) { return Kxky<N, N>(a, b, ep, inv, true); }
uint32_t Index_kbkp_w(int a, int b, int ep, int inv) { return Kxky<B, P>(a, b, ep, inv, false); }
uint32_t Index_kbkp_b(int a, int b, int ep, int inv) { return Kxky<B, P>(a, b, ep, inv, true); }
uint32_t Index_kbkn_w(int a, int b, int ep, int inv) { return Kxky<B, N>(a, b, ep, inv, false); }
uint32_t Index_kbkn_b(int a, int b, int ep, int inv) { return Kxky<B, N>(a, b, ep, inv, true); }
uint32_t Index_kbkb_w(int a, int b, int ep, int inv) { return Kxky<B, B>(a, b, ep, inv, false); }
uint32_t Index_kbkb_b(int a, int b, int ep, int inv) { return Kxky<B, B>(a, b, ep, inv, true); }
uint32_t Index_krkp_w(int a, int b, int ep, int inv) { return Kxky<R, P>(a, b, ep, inv, false); }
uint32_t Index_krkp_b(int a, int b, int ep, int inv) { return Kxky<R, P>(a, b, ep, inv, true); }
uint32_t Index_krkn_w(int a, int b, int ep, int inv) { return Kxky<R, N>(a, b, ep, inv, false); }
uint32_t Index_krkn_b(int a, int b, int ep, int inv) { return Kxky<R, N>(a, b, ep, inv, true); }
uint32_t Index_krkb_w(int a, int b, int ep, int inv) { return Kxky<R, B>(a, b, ep, inv, false); }
uint32_t Index_krkb_b(int a, int b, int ep, int inv) { return Kxky<R, B>(a, b, ep, inv, true); }
uint32_t Index_krkr_w(int a, int b, int ep, int inv) { return Kxky<R, R>(a, b, ep, inv, false); }
uint32_t Index_krkr_b(int a, int b, int ep, int inv) { return Kxky<R, R>(a, b, ep, inv, true); }
uint32_t Index_kqkp_w(int a, int b, int ep, int inv) { return Kxky<Q, P>(a, b, ep, inv, false); }
uint32_t Index_kqkp_b(int a, int b, int ep, int inv) { return Kxky<Q, P>(a, b, ep, inv, true); }
uint32_t Index_kqkn_w(int a, int b, int ep, int inv) { return Kxky<Q, N>(a, b, ep, inv, false); }
uint32_t Index_kqkn_b(int a, int b, int ep, int inv) { return Kxky<Q, N>(a, b, ep, inv, true); }
uint32_t Index_kqkb_w(int a, int b, int ep, int inv) { return Kxky<Q, B>(a, b, ep, inv, false); }
uint32_t Index_kqkb_b(int a, int b, int ep, int inv) { return Kxky<Q, B>(a, b, ep, inv, true); }
uint32_t Index_kqkr_w(int a, int b, int ep, int inv) { return Kxky<Q, R>(a, b, ep, inv, false); }
uint32_t Index_kqkr_b(int a, int b, int ep, int inv) { return Kxky<Q, R>(a, b, ep, inv, true); }
uint32_t Index_kqkq_w(int a, int b, int ep, int inv) { return Kxky<Q, Q>(a, b, ep, inv, false); }
uint32_t Index_kqkq_b(int a, int b, int ep, int inv) { return Kxky<Q, Q>(a, b, ep, inv, true); }

uint32_t Index_kppk_w(int a, int b, int, int inv) { return Kxyk<P, P>(a, b, inv, false); }
uint32_t Index_kppk_b(int a, int b, int, int inv) { return Kxyk<P, P>(a, b, inv, true); }
uint32_t Index_knpk_w(int a, int b, int, int inv) { return Kxyk<N, P>(a, b, inv, false); }
uint32_t Index_knpk_b(int a, int b, int, int inv) { return Kxyk<N, P>(a, b, inv, true); }
uint32_t Index_knnk_w(int a, int b, int, int inv) { return Kxyk<N, N>(a, b, inv, false); }
uint32_t Index_knnk_b(int a, int b, int, int inv) { return Kxyk<N, N>(a, b, inv, true); }
uint32_t Index_kbpk_w(int a, int b, int, int inv) { return Kxyk<B, P>(a, b, inv, false); }
uint32_t Index_kbpk_b(int a, int b, int, int inv) { return Kxyk<B, P>(a, b, inv, true); }
uint32_t Index_kbnk_w(int a, int b, int, int inv) { return Kxyk<B, N>(a, b, inv, false); }
uint32_t Index_kbnk_b(int a, int b, int, int inv) { return Kxyk<B, N>(a, b, inv, true); }
uint32_t Index_kbbk_w(int a, int b, int, int inv) { return Kxyk<B, B>(a, b, inv, false); }
uint32_t Index_kbbk_b(int a, int b, int, int inv) { return Kxyk<B, B>(a, b, inv, true); }
uint32_t Index_krpk_w(int a, int b, int, int inv) { return Kxyk<R, P>(a, b, inv, false); }
uint32_t Index_krpk_b(int a, int b, int, int inv) { return Kxyk<R, P>(a, b, inv, true); }
uint32_t Index_krnk_w(int a, int b, int, int inv) { return Kxyk<R, N>(a, b, inv, false); }
uint32_t Index_krnk_b(int a, int b, int, int inv) { return Kxyk<R, N>(a, b, inv, true); }
uint32_t Index_krbk_w(int a, int b, int, int inv) { return Kxyk<R, B>(a, b, inv, false); }
uint32_t Index_krbk_b(int a, int b, int, int inv) { return Kxyk<R, B>(a, b, inv, true); }
uint32_t Index_krrk_w(int a, int b, int, int inv) { return Kxyk<R, R>(a, b, inv, false); }
uint32_t Index_krrk_b(int a, int b, int, int inv) { return Kxyk<R, R>(a, b, inv, true); }
uint32_t Index_kqpk_w(int a, int b, int, int inv) { return Kxyk<Q, P>(a, b, inv, false); }
uint32_t Index_kqpk_b(int a, int b, int, int inv) { return Kxyk<Q, P>(a, b, inv, true); }
uint32_t Index_kqnk_w(int a, int b, int, int inv) { return Kxyk<Q, N>(a, b, inv, false); }
uint32_t Index_kqnk_b(int a, int b, int, int inv) { return Kxyk<Q, N>(a, b, inv, true); }
uint32_t Index_kqbk_w(int a, int b, int, int inv) { return Kxyk<Q, B>(a, b, inv, false); }
uint32_t Index_kqbk_b(int a, int b, int, int inv) { return Kxyk<Q, B>(a, b, inv, true); }
uint32_t Index_kqrk_w(int a, int b, int, int inv) { return Kxyk<Q, R>(a, b, inv, false); }
uint32_t Index_kqrk_b(int a, int b, int, int inv) { return Kxyk<Q, R>(a, b, inv, true); }
uint32_t Index_kqqk_w(int a, int b, int, int inv) { return Kxyk<Q, Q>(a, b, inv, false); }
uint32_t Index_kqqk_b(int a, int b, int, int inv) { return Kxyk<Q, Q>(a, b, inv, true); }
