// Symmetry tables, king-pair numbering and the enumeration tables that every
// index function reads. The numbering here is the entry order of the stored
// table files, so none of it may change.
#pragma once

#include <cstdint>

#include "position/constants.h"

// Enumeration kinds: what may stand on a square of the numbering.
constexpr int ENUM_p = 0;  // pawn of the side not to move
constexpr int ENUM_P = 1;  // pawn of the side to move, moving toward rank 8
constexpr int ENUM_N = 2;
constexpr int ENUM_B = 3;
constexpr int ENUM_R = 4;
constexpr int ENUM_Q = 5;
constexpr int ENUM_KINDS = 6;
constexpr const char* ENUM_LETTERS = "pPNBRQ";

constexpr int TB_SQUARES = 64;
constexpr int PAWN_KING_PAIRS = 1806;
constexpr int PAWNLESS_KING_PAIRS = 462;
constexpr uint8_t NOT_KEPT = 255;

constexpr int Sq_file(int s) { return s & 7; }
constexpr int Sq_rank(int s) { return s >> 3; }
constexpr bool Kings_touch(int a, int b) {
  int df = Sq_file(a) - Sq_file(b);
  int dr = Sq_rank(a) - Sq_rank(b);
  return df >= -1 && df <= 1 && dr >= -1 && dr <= 1;
}

namespace tb_enum_detail {

template <typename T>
struct Square_table {
  T values[TB_SQUARES];
};
template <typename T, typename F>
constexpr Square_table<T> Make_square_table(F rule) {
  Square_table<T> t{};
  for (int s = 0; s < TB_SQUARES; ++s) t.values[s] = static_cast<T>(rule(Sq_file(s), Sq_rank(s)));
  return t;
}

struct King_pair_table {
  int16_t values[TB_SQUARES][TB_SQUARES];
};
template <typename F>
constexpr King_pair_table Make_king_pairs(F possible) {
  King_pair_table t{};
  int next = 0;
  for (int ks = 0; ks < TB_SQUARES; ++ks)
    for (int ko = 0; ko < TB_SQUARES; ++ko)
      t.values[ks][ko] = static_cast<int16_t>(possible(ks, ko) ? next++ : NO_KING_PAIR);
  return t;
}

inline constexpr auto diagonal_reflect_table =
    Make_square_table<uint32_t>([](int f, int r) { return f * 8 + r; });
inline constexpr auto pawn_file_mirror_table =
    Make_square_table<uint32_t>([](int f, int) { return f >= 4 ? 7 : 0; });
inline constexpr auto quadrant_mask_table =
    Make_square_table<uint32_t>([](int f, int r) { return (f >= 4 ? 7 : 0) + (r >= 4 ? 56 : 0); });
inline constexpr auto in_triangle_table =
    Make_square_table<uint8_t>([](int f, int r) { return f <= 3 && r <= f; });
inline constexpr auto off_diagonal_table = Make_square_table<uint8_t>([](int f, int r) { return f != r; });
inline constexpr auto on_or_below_diagonal_table =
    Make_square_table<uint8_t>([](int f, int r) { return f >= r; });

inline constexpr auto king_pair_pawn_table =
    Make_king_pairs([](int ks, int ko) { return Sq_file(ks) <= 3 && !Kings_touch(ks, ko); });
inline constexpr auto king_pair_pawnless_table = Make_king_pairs([](int ks, int ko) {
  return in_triangle_table.values[ks] && !Kings_touch(ks, ko) &&
         (off_diagonal_table.values[ks] || on_or_below_diagonal_table.values[ko]);
});

}  // namespace tb_enum_detail

inline constexpr const uint32_t (&diagonal_reflect)[TB_SQUARES] =
    tb_enum_detail::diagonal_reflect_table.values;
inline constexpr const uint32_t (&pawn_file_mirror)[TB_SQUARES] =
    tb_enum_detail::pawn_file_mirror_table.values;
inline constexpr const uint32_t (&quadrant_mask)[TB_SQUARES] = tb_enum_detail::quadrant_mask_table.values;
inline constexpr uint32_t invert_mask[2] = {0, 56};
inline constexpr const uint8_t (&in_triangle)[TB_SQUARES] = tb_enum_detail::in_triangle_table.values;
inline constexpr const uint8_t (&off_diagonal)[TB_SQUARES] = tb_enum_detail::off_diagonal_table.values;
inline constexpr const uint8_t (&on_or_below_diagonal)[TB_SQUARES] =
    tb_enum_detail::on_or_below_diagonal_table.values;
// [kS][kO]: the king-pair number, NO_KING_PAIR for a pair that is never numbered.
inline constexpr const int16_t (&king_pair_pawn)[TB_SQUARES][TB_SQUARES] =
    tb_enum_detail::king_pair_pawn_table.values;
inline constexpr const int16_t (&king_pair_pawnless)[TB_SQUARES][TB_SQUARES] =
    tb_enum_detail::king_pair_pawnless_table.values;

// Built by Tb_init_enumerations, never freed. Unbuilt combinations stay null / 0.
extern uint8_t* enum_ordinal[ENUM_KINDS];  // [kind] -> uint8[kO * 64 + s], NOT_KEPT when s is not kept
extern uint8_t enum_count[ENUM_KINDS][TB_SQUARES];
extern uint32_t* enum_offsets1[ENUM_KINDS];
extern uint32_t* enum_offsets1_pawnless[ENUM_KINDS];
extern uint32_t enum_total1[ENUM_KINDS];
extern uint32_t enum_total1_pawnless[ENUM_KINDS];
extern uint32_t* enum_offsets2[ENUM_KINDS][ENUM_KINDS];
extern uint32_t* enum_offsets2_pawnless[ENUM_KINDS][ENUM_KINDS];
extern uint32_t enum_total2[ENUM_KINDS][ENUM_KINDS];
extern uint32_t enum_total2_pawnless[ENUM_KINDS][ENUM_KINDS];
extern uint32_t* enum_offsets3[ENUM_KINDS][ENUM_KINDS][ENUM_KINDS];
extern uint32_t* enum_offsets3_pawnless[ENUM_KINDS][ENUM_KINDS][ENUM_KINDS];
extern uint32_t enum_total3[ENUM_KINDS][ENUM_KINDS][ENUM_KINDS];
extern uint32_t enum_total3_pawnless[ENUM_KINDS][ENUM_KINDS][ENUM_KINDS];
extern uint8_t tb_enum_built;
// Bytes the enumeration build has allocated so far.
extern uint32_t tb_enum_bytes;

using King_pair_table = int16_t[TB_SQUARES][TB_SQUARES];

void Tb_enum_squares(int kind, uint8_t* ordinal, uint8_t* count);
void Tb_enum_one(uint32_t* offsets, const King_pair_table& pairs, const uint8_t* count,
                 const uint8_t* ordinal, uint32_t* total);
void Tb_enum_two(uint32_t* offsets, const King_pair_table& pairs, const uint8_t* count1,
                 const uint8_t* ordinal1, const uint8_t* count2, const uint8_t* ordinal2, uint32_t* total);
void Tb_enum_three(uint32_t* offsets, const King_pair_table& pairs, const uint8_t* count1,
                   const uint8_t* ordinal1, const uint8_t* count2, const uint8_t* ordinal2,
                   const uint8_t* count3, const uint8_t* ordinal3, uint32_t* total);

// Squares of kind K open to a man against kO once kS has taken its own square.
inline uint32_t Enum_free_count(int kind, int ks, int ko) {
  return enum_count[kind][ko] - (enum_ordinal[kind][ko * TB_SQUARES + ks] != NOT_KEPT ? 1u : 0u);
}
