// The Kk_ family: the offset of a king pair in the enumeration of a combination
// of men of the side to move, plus the number of the men's placement in its block.
// One implementation serves every combination; the named instances fix its choices.
#pragma once

#include <cstdint>

#include "tablebases/index/tb_enum.h"

// Names the combinations of one to three men that Kk_men can number, each a pointer to a template
// that packs kinds, pair numbering and flip into a Kk_combination on every call. The pair choice
// selects both the king-pair table and the enum_offsets family that Offsets_of reads. A pawnless
// instance needs kS in the triangle; a pawn instance only needs kS on files 0 to 3. A combination
// that Tb_init_enumerations never built finds a null table and gets TB_NO_INDEX for every input.
constexpr int KK_PAWN_PAIRS = 0;      // king_pair_pawn and the pawn offsets
constexpr int KK_PAWNLESS_PAIRS = 1;  // king_pair_pawnless and the pawnless offsets
// With the flip, kings and men are all mirrored, so square 10 is numbered as 50; the range checks
// happen before it.
constexpr int KK_FLIP = 1;            // ranks mirrored (square XOR 56) before anything else

// Kinds must run in the order the builders used (k1 >= k2 >= k3), or Offsets_of finds a null table
// and Kk_men returns TB_NO_INDEX.
struct Kk_combination {
  int men;       // 1 to 3
  // Kk_men joins only consecutive equal kinds into one group, so like kinds must be adjacent.
  int kinds[3];  // Enum kinds in name order (strongest first)
  int pairs;     // KK_PAWN_PAIRS or KK_PAWNLESS_PAIRS
  int flip;
};

// kS the king of the side to move, squares[] its men in name order, kO the other
// king. TB_NO_INDEX for input no legal position produces: a pair that is never
// numbered, a man on a square not kept for its kind (or on kS), like men on one square.
uint32_t Kk_men(const Kk_combination& c, int ks, const int* squares, int ko);

// Two like men give one index in either order, because Kk_men sorts each run; across kinds the
// order given is the order of the kinds.
template <int K, int Pairs, int Flip = 0>
uint32_t Kk_one_man(int ks, int a, int ko) {
  const int squares[1] = {a};
  return Kk_men({1, {K, 0, 0}, Pairs, Flip}, ks, squares, ko);
}
template <int K1, int K2, int Pairs, int Flip = 0>
uint32_t Kk_two_men(int ks, int a, int b, int ko) {
  const int squares[2] = {a, b};
  return Kk_men({2, {K1, K2, 0}, Pairs, Flip}, ks, squares, ko);
}
template <int K1, int K2, int K3, int Pairs, int Flip = 0>
uint32_t Kk_three_men(int ks, int a, int b, int c, int ko) {
  const int squares[3] = {a, b, c};
  return Kk_men({3, {K1, K2, K3}, Pairs, Flip}, ks, squares, ko);
}

// The named instances.
inline constexpr auto Kk_P = &Kk_one_man<ENUM_P, KK_PAWN_PAIRS>;
// The ENUM_P rows read after mirroring: a pawn on square 8 is numbered as if on 48.
inline constexpr auto Kk_P_flip = &Kk_one_man<ENUM_P, KK_PAWN_PAIRS, KK_FLIP>;
// ENUM_p keeps every square from 8 to 55 except ko, since no contact is excluded for it.
inline constexpr auto Kk_p_flip = &Kk_one_man<ENUM_p, KK_PAWN_PAIRS, KK_FLIP>;
// Pawnless pairs: ks in the triangle f <= 3, r <= f, and when ks is on the diagonal, ko must be on
// or below it.
inline constexpr auto Kk_N = &Kk_one_man<ENUM_N, KK_PAWNLESS_PAIRS>;
inline constexpr auto Kk_B = &Kk_one_man<ENUM_B, KK_PAWNLESS_PAIRS>;
inline constexpr auto Kk_R = &Kk_one_man<ENUM_R, KK_PAWNLESS_PAIRS>;
inline constexpr auto Kk_Q = &Kk_one_man<ENUM_Q, KK_PAWNLESS_PAIRS>;
// The same single pieces over the pawn pairs, where ks is limited only to files 0 to 3.
inline constexpr auto Kk_N_pawn = &Kk_one_man<ENUM_N, KK_PAWN_PAIRS>;
inline constexpr auto Kk_B_pawn = &Kk_one_man<ENUM_B, KK_PAWN_PAIRS>;
inline constexpr auto Kk_R_pawn = &Kk_one_man<ENUM_R, KK_PAWN_PAIRS>;
inline constexpr auto Kk_Q_pawn = &Kk_one_man<ENUM_Q, KK_PAWN_PAIRS>;

inline constexpr auto Kk_PP = &Kk_two_men<ENUM_P, ENUM_P, KK_PAWN_PAIRS>;
inline constexpr auto Kk_pp_flip = &Kk_two_men<ENUM_p, ENUM_p, KK_PAWN_PAIRS, KK_FLIP>;
// Two kinds make two groups of one: the piece's ord times the pawn's free count, plus the pawn's
// ord.
inline constexpr auto Kk_NP = &Kk_two_men<ENUM_N, ENUM_P, KK_PAWN_PAIRS>;
inline constexpr auto Kk_BP = &Kk_two_men<ENUM_B, ENUM_P, KK_PAWN_PAIRS>;
inline constexpr auto Kk_RP = &Kk_two_men<ENUM_R, ENUM_P, KK_PAWN_PAIRS>;
inline constexpr auto Kk_QP = &Kk_two_men<ENUM_Q, ENUM_P, KK_PAWN_PAIRS>;
inline constexpr auto Kk_NN = &Kk_two_men<ENUM_N, ENUM_N, KK_PAWNLESS_PAIRS>;
inline constexpr auto Kk_BN = &Kk_two_men<ENUM_B, ENUM_N, KK_PAWNLESS_PAIRS>;
inline constexpr auto Kk_BB = &Kk_two_men<ENUM_B, ENUM_B, KK_PAWNLESS_PAIRS>;
inline constexpr auto Kk_RN = &Kk_two_men<ENUM_R, ENUM_N, KK_PAWNLESS_PAIRS>;
inline constexpr auto Kk_RB = &Kk_two_men<ENUM_R, ENUM_B, KK_PAWNLESS_PAIRS>;
inline constexpr auto Kk_RR = &Kk_two_men<ENUM_R, ENUM_R, KK_PAWNLESS_PAIRS>;
inline constexpr auto Kk_QN = &Kk_two_men<ENUM_Q, ENUM_N, KK_PAWNLESS_PAIRS>;
inline constexpr auto Kk_QB = &Kk_two_men<ENUM_Q, ENUM_B, KK_PAWNLESS_PAIRS>;
inline constexpr auto Kk_QR = &Kk_two_men<ENUM_Q, ENUM_R, KK_PAWNLESS_PAIRS>;
// With ko on 0 and ks kept, a queen pair has Choose(59, 2) = 1711 placements per king pair.
inline constexpr auto Kk_QQ = &Kk_two_men<ENUM_Q, ENUM_Q, KK_PAWNLESS_PAIRS>;
inline constexpr auto Kk_NN_pawn = &Kk_two_men<ENUM_N, ENUM_N, KK_PAWN_PAIRS>;
inline constexpr auto Kk_BN_pawn = &Kk_two_men<ENUM_B, ENUM_N, KK_PAWN_PAIRS>;
inline constexpr auto Kk_BB_pawn = &Kk_two_men<ENUM_B, ENUM_B, KK_PAWN_PAIRS>;
inline constexpr auto Kk_RN_pawn = &Kk_two_men<ENUM_R, ENUM_N, KK_PAWN_PAIRS>;
inline constexpr auto Kk_RB_pawn = &Kk_two_men<ENUM_R, ENUM_B, KK_PAWN_PAIRS>;
inline constexpr auto Kk_RR_pawn = &Kk_two_men<ENUM_R, ENUM_R, KK_PAWN_PAIRS>;
inline constexpr auto Kk_QN_pawn = &Kk_two_men<ENUM_Q, ENUM_N, KK_PAWN_PAIRS>;
inline constexpr auto Kk_QB_pawn = &Kk_two_men<ENUM_Q, ENUM_B, KK_PAWN_PAIRS>;
inline constexpr auto Kk_QR_pawn = &Kk_two_men<ENUM_Q, ENUM_R, KK_PAWN_PAIRS>;
inline constexpr auto Kk_QQ_pawn = &Kk_two_men<ENUM_Q, ENUM_Q, KK_PAWN_PAIRS>;

// One group of three: the digit is Choose(a, 1) + Choose(b, 2) + Choose(c, 3) over the sorted
// ords.
inline constexpr auto Kk_PPP = &Kk_three_men<ENUM_P, ENUM_P, ENUM_P, KK_PAWN_PAIRS>;
inline constexpr auto Kk_ppp_flip = &Kk_three_men<ENUM_p, ENUM_p, ENUM_p, KK_PAWN_PAIRS, KK_FLIP>;
// The pawn pair outnumbers the knight, so Kk_men swaps it to the major digit: pawn-pair digit
// times the knight's free count, plus the knight's ord.
inline constexpr auto Kk_NPP = &Kk_three_men<ENUM_N, ENUM_P, ENUM_P, KK_PAWN_PAIRS>;
inline constexpr auto Kk_NNP = &Kk_three_men<ENUM_N, ENUM_N, ENUM_P, KK_PAWN_PAIRS>;
inline constexpr auto Kk_BPP = &Kk_three_men<ENUM_B, ENUM_P, ENUM_P, KK_PAWN_PAIRS>;
inline constexpr auto Kk_BNP = &Kk_three_men<ENUM_B, ENUM_N, ENUM_P, KK_PAWN_PAIRS>;
inline constexpr auto Kk_BBP = &Kk_three_men<ENUM_B, ENUM_B, ENUM_P, KK_PAWN_PAIRS>;
inline constexpr auto Kk_RPP = &Kk_three_men<ENUM_R, ENUM_P, ENUM_P, KK_PAWN_PAIRS>;
inline constexpr auto Kk_RNP = &Kk_three_men<ENUM_R, ENUM_N, ENUM_P, KK_PAWN_PAIRS>;
inline constexpr auto Kk_RBP = &Kk_three_men<ENUM_R, ENUM_B, ENUM_P, KK_PAWN_PAIRS>;
inline constexpr auto Kk_RRP = &Kk_three_men<ENUM_R, ENUM_R, ENUM_P, KK_PAWN_PAIRS>;
inline constexpr auto Kk_QPP = &Kk_three_men<ENUM_Q, ENUM_P, ENUM_P, KK_PAWN_PAIRS>;
inline constexpr auto Kk_QNP = &Kk_three_men<ENUM_Q, ENUM_N, ENUM_P, KK_PAWN_PAIRS>;
inline constexpr auto Kk_QBP = &Kk_three_men<ENUM_Q, ENUM_B, ENUM_P, KK_PAWN_PAIRS>;
inline constexpr auto Kk_QRP = &Kk_three_men<ENUM_Q, ENUM_R, ENUM_P, KK_PAWN_PAIRS>;
inline constexpr auto Kk_QQP = &Kk_three_men<ENUM_Q, ENUM_Q, ENUM_P, KK_PAWN_PAIRS>;
// Three pieces have only pawnless pairs, the only numbering Tb_init_enumerations builds for them.
inline constexpr auto Kk_NNN = &Kk_three_men<ENUM_N, ENUM_N, ENUM_N, KK_PAWNLESS_PAIRS>;
inline constexpr auto Kk_BNN = &Kk_three_men<ENUM_B, ENUM_N, ENUM_N, KK_PAWNLESS_PAIRS>;
inline constexpr auto Kk_BBN = &Kk_three_men<ENUM_B, ENUM_B, ENUM_N, KK_PAWNLESS_PAIRS>;
inline constexpr auto Kk_BBB = &Kk_three_men<ENUM_B, ENUM_B, ENUM_B, KK_PAWNLESS_PAIRS>;
inline constexpr auto Kk_RNN = &Kk_three_men<ENUM_R, ENUM_N, ENUM_N, KK_PAWNLESS_PAIRS>;
inline constexpr auto Kk_RBN = &Kk_three_men<ENUM_R, ENUM_B, ENUM_N, KK_PAWNLESS_PAIRS>;
inline constexpr auto Kk_RBB = &Kk_three_men<ENUM_R, ENUM_B, ENUM_B, KK_PAWNLESS_PAIRS>;
inline constexpr auto Kk_RRN = &Kk_three_men<ENUM_R, ENUM_R, ENUM_N, KK_PAWNLESS_PAIRS>;
inline constexpr auto Kk_RRB = &Kk_three_men<ENUM_R, ENUM_R, ENUM_B, KK_PAWNLESS_PAIRS>;
inline constexpr auto Kk_RRR = &Kk_three_men<ENUM_R, ENUM_R, ENUM_R, KK_PAWNLESS_PAIRS>;
inline constexpr auto Kk_QNN = &Kk_three_men<ENUM_Q, ENUM_N, ENUM_N, KK_PAWNLESS_PAIRS>;
inline constexpr auto Kk_QBN = &Kk_three_men<ENUM_Q, ENUM_B, ENUM_N, KK_PAWNLESS_PAIRS>;
inline constexpr auto Kk_QBB = &Kk_three_men<ENUM_Q, ENUM_B, ENUM_B, KK_PAWNLESS_PAIRS>;
inline constexpr auto Kk_QRN = &Kk_three_men<ENUM_Q, ENUM_R, ENUM_N, KK_PAWNLESS_PAIRS>;
inline constexpr auto Kk_QRB = &Kk_three_men<ENUM_Q, ENUM_R, ENUM_B, KK_PAWNLESS_PAIRS>;
inline constexpr auto Kk_QRR = &Kk_three_men<ENUM_Q, ENUM_R, ENUM_R, KK_PAWNLESS_PAIRS>;
inline constexpr auto Kk_QQN = &Kk_three_men<ENUM_Q, ENUM_Q, ENUM_N, KK_PAWNLESS_PAIRS>;
inline constexpr auto Kk_QQB = &Kk_three_men<ENUM_Q, ENUM_Q, ENUM_B, KK_PAWNLESS_PAIRS>;
inline constexpr auto Kk_QQR = &Kk_three_men<ENUM_Q, ENUM_Q, ENUM_R, KK_PAWNLESS_PAIRS>;
// With ko on 0 and ks kept, three queens have Choose(59, 3) = 32509 placements per king pair.
inline constexpr auto Kk_QQQ = &Kk_three_men<ENUM_Q, ENUM_Q, ENUM_Q, KK_PAWNLESS_PAIRS>;
