/*
 * Turns a probed position into the squares the index formulas read. Tb_gather fills a Tb_men from
 * the callbacks and refuses impossible boards; a pawn or pawnless normalisation then reflects
 * kings and men alike. Tb_prepare chains the two, and the normalisers rely on squares already
 * checked to lie in 0..63.
 */
#include "tablebases/index/tb_index_common.h"

#include "tablebases/tb_callbacks.h"

namespace {

void Reflect_all(Tb_men& m, uint32_t mask) {
  m.king_a ^= mask;
  m.king_b ^= mask;
  for (int i = 0; i < m.count; ++i) m.man[i] ^= mask;
}

}  // namespace

bool Tb_gather(Tb_men& m, int side_a_tag, int side_b_tag, int men_a, int count, const int* kinds) {
  m.count = count;
  m.king_a = Tb_king_square(side_a_tag);
  for (int i = 0; i < men_a; ++i) {
    if (men_a == 1) {
      m.man[i] = Tb_only_piece(side_a_tag, kinds[i]);
      continue;
    }
    // Like kinds of side A are told apart by how many of that kind come earlier: kinds {R, R, N}
    // ask for the first rook, the second rook, then the first knight.
    int earlier = 0;
    for (int j = 0; j < i; ++j) earlier += kinds[j] == kinds[i];
    m.man[i] = earlier == 0   ? Tb_first_piece(side_a_tag, kinds[i])
               : earlier == 1 ? Tb_second_piece(side_a_tag, kinds[i])
                              : Tb_third_piece(side_a_tag, kinds[i]);
  }
  m.king_b = Tb_king_square(side_b_tag);
  for (int i = men_a; i < count; ++i) m.man[i] = Tb_only_piece(side_b_tag, kinds[i]);

  // Five slots fit two kings and at most three men.
  int squares[5] = {m.king_a, m.king_b, 0, 0, 0};
  for (int i = 0; i < count; ++i) squares[2 + i] = m.man[i];
  uint64_t seen = 0;
  for (int i = 0; i < 2 + count; ++i) {
    // The range test comes before the shift so the shift stays under 64; a bit already set means
    // two men share a square.
    if (squares[i] < 0 || squares[i] >= TB_SQUARES) return false;
    uint64_t bit = uint64_t{1} << squares[i];
    if (seen & bit) return false;
    seen |= bit;
  }
  if (Kings_touch(m.king_a, m.king_b)) return false;
  for (int i = 0; i < count; ++i)
    if (kinds[i] == TB_PAWN && (Sq_rank(m.man[i]) == 0 || Sq_rank(m.man[i]) == 7)) return false;
  return true;
}

bool Tb_normalise_pawns(Tb_men& m, bool side_b_to_move, int invert, int& ep) {
  int ks = side_b_to_move ? m.king_b : m.king_a;
  uint32_t mask = pawn_file_mirror[ks] ^ invert_mask[invert != 0 ? 1 : 0];
  Reflect_all(m, mask);
  if (ep == NO_EN_PASSANT) return true;
  // An en-passant square off the board is refused before it is reflected; a valid one gets the
  // same mask as the pawns.
  if (ep < 0 || ep >= TB_SQUARES) return false;
  ep ^= static_cast<int>(mask);
  return true;
}

void Tb_normalise_pawnless(Tb_men& m, bool side_b_to_move) {
  Reflect_all(m, quadrant_mask[side_b_to_move ? m.king_b : m.king_a]);
  // Kings are read after the quadrant reflection, so the triangle and diagonal tests see reflected
  // squares.
  int ks = side_b_to_move ? m.king_b : m.king_a;
  int ko = side_b_to_move ? m.king_a : m.king_b;
  if (in_triangle[ks] && (off_diagonal[ks] || on_or_below_diagonal[ko])) return;
  m.king_a = static_cast<int>(diagonal_reflect[m.king_a]);
  m.king_b = static_cast<int>(diagonal_reflect[m.king_b]);
  for (int i = 0; i < m.count; ++i) m.man[i] = static_cast<int>(diagonal_reflect[m.man[i]]);
}

bool Tb_prepare(Tb_men& m, int side_a_tag, int side_b_tag, int men_a, int count, const int* kinds,
                bool side_b_to_move, int invert, int& ep) {
  if (!Tb_gather(m, side_a_tag, side_b_tag, men_a, count, kinds)) return false;
  bool pawns = false;
  for (int i = 0; i < count; ++i) pawns = pawns || kinds[i] == TB_PAWN;
  if (pawns) return Tb_normalise_pawns(m, side_b_to_move, invert, ep);
  Tb_normalise_pawnless(m, side_b_to_move);
  return true;
}

bool Tb_ep_squares_free(const Tb_men& m, int ep, int origin) {
  if (m.king_a == ep || m.king_a == origin || m.king_b == ep || m.king_b == origin) return false;
  for (int i = 0; i < m.count; ++i)
    if (m.man[i] == ep || m.man[i] == origin) return false;
  return true;
}
