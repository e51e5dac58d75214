// What every index function shares: reading the squares through the board
// callbacks, rejecting boards no game reaches, normalising by the board's
// symmetries, and the small counting steps of the formulas.
#pragma once

#include <cstdint>

#include "tablebases/index/tb_enum.h"

// The squares of one probed position, a1 = 0 ... h8 = 63.
struct Tb_men {
  int king_a;
  int king_b;
  int man[3];  // every man in the order of the table name: side A's, then side B's
  int count;
};

// Reads kings and men in name order (kinds are TB_PAWN .. TB_QUEEN; the first
// men_a of them belong to side A). False when the board cannot come from a game:
// two men on one square, touching kings, a pawn on rank 1 or 8.
bool Tb_gather(Tb_men& m, int side_a_tag, int side_b_tag, int men_a, int count, const int* kinds);

// Files a-d for the king to move, side A's pawns toward rank 8. The en-passant
// square follows unless it is NO_EN_PASSANT; false when it is no square at all.
bool Tb_normalise_pawns(Tb_men& m, bool side_b_to_move, int invert, int& ep);
// The king to move into the a1-b1-...-d4 triangle, and the other king on or
// below the a1-h8 diagonal when the king to move stands on it.
void Tb_normalise_pawnless(Tb_men& m, bool side_b_to_move);

// Gathers and normalises in one step: pawn normalisation when any kind is a pawn.
bool Tb_prepare(Tb_men& m, int side_a_tag, int side_b_tag, int men_a, int count, const int* kinds,
                bool side_b_to_move, int invert, int& ep);
// No king or man stands on the square passed over nor on the one the pawn left.
bool Tb_ep_squares_free(const Tb_men& m, int ep, int origin);

// Number of the listed squares below s.
template <typename... Squares>
constexpr int Below(int s, Squares... list) {
  return ((list < s ? 1 : 0) + ... + 0);
}
// s numbered among the squares that the listed men leave free.
template <typename... Squares>
constexpr uint32_t Compact(int s, Squares... list) {
  return static_cast<uint32_t>(s - Below(s, list...));
}
constexpr uint32_t Choose2(uint32_t a) { return a * (a - 1) / 2; }
constexpr uint32_t Choose3(uint32_t a) { return a * (a - 1) * (a - 2) / 6; }
// Rank 2 to 7 numbered 0..47.
constexpr uint32_t Pawn_place(int s) { return static_cast<uint32_t>(s - 8); }

// Two pieces of the side not to move on the squares the taken ones leave free:
// a like pair by its combination number, an unlike pair with the first as major digit.
template <bool Like, typename... Taken>
constexpr uint32_t Pair_place(int x, int y, Taken... taken) {
  if constexpr (Like) {
    int lo = x < y ? x : y, hi = x < y ? y : x;
    return Choose2(Compact(hi, taken...)) + Compact(lo, taken...);
  } else {
    return Compact(x, taken...) * static_cast<uint32_t>(63 - static_cast<int>(sizeof...(taken))) +
           Compact(y, taken..., x);
  }
}

// Chains a helper's result: TB_NO_INDEX stays TB_NO_INDEX.
constexpr uint32_t Scale(uint32_t h, uint32_t m, uint32_t o) {
  return h == TB_NO_INDEX ? TB_NO_INDEX : h * m + o;
}

constexpr uint32_t Add(uint32_t base, uint32_t o) { return base == TB_NO_INDEX ? TB_NO_INDEX : base + o; }
// The start of a king pair's block when the side to move has no men.
inline uint32_t Pawnless_pair_base(int ks, int ko, uint32_t block) {
  int pair = king_pair_pawnless[ks][ko];
  return pair == NO_KING_PAIR ? TB_NO_INDEX : static_cast<uint32_t>(pair) * block;
}

// En-passant capture cases, squares normalised. Each returns -1 when the squares
// describe no capture en passant (the caller then has no entry to give).
int Tb_ep_index_w(int capturing, int other, int ep);
int Tb_ep_index_b(int other, int capturing, int ep);
int Tb_ep_index2_w(int a1, int a2, int z, int ep);
int Tb_ep_index2_b(int lo, int hi, int z, int ep);
