// The pieces that the three generators share: the bounded append, the slide
// walks and the pawn steps. Kept inline so that every generator gets them
// compiled into its own loop.
#pragma once

#include "position/globals.h"

// Slot 0 stays unused, so a list holds MAX_MOVES - 1 moves; further moves of an
// overfull set-up position are dropped rather than written past the list.
inline void Append_move(Move_list* list, int from, int to, int info) {
  if (list->count >= MAX_MOVES - 1) return;
  Move& slot = list->moves[++list->count];
  slot.posFrom = from;
  slot.posTo = to;
  slot.posInfo = info;
}

// The king's square when that king stands on it; 0 (a border square) for a
// set-up position that lacks it.
inline int King_square(const Table& t, bool black) {
  const int sq = black ? t.xybK : t.xywK;
  return sq >= 0 && sq < BOARD_SQUARES && t.Array[sq] == (black ? BLACK_KING : WHITE_KING) ? sq : 0;
}

constexpr int ROOK_DIRECTIONS[4] = {1, -1, 10, -10};
constexpr int BISHOP_DIRECTIONS[4] = {9, -9, 11, -11};

enum class Walk { all, captures, near_king };

// One slide walk from `from` over the four directions, in their order.
template <Walk kind>
inline void Slide_walk(const Table& t, Move_list* list, int from, const int (&directions)[4]) {
  const bool white = w_figure(t.Array[from]) != 0;
  const int enemy_bit = white ? BLACK_BIT : WHITE_BIT;
  const int* near = reach_table[King_square(t, !white)];
  for (int d : directions) {
    int s = from + d;
    while (t.Array[s] == EMPTY) {
      if (kind == Walk::all || (kind == Walk::near_king && near[s])) Append_move(list, from, s, 0);
      s += d;
    }
    if ((t.Array[s] & enemy_bit) && (kind != Walk::near_king || near[s])) Append_move(list, from, s, 0);
  }
}

// Every target of a set, in bit order, as a move from `from`.
inline void Append_targets(Move_list* list, int from, uint64_t targets) {
  while (targets) {
    Append_move(list, from, square_of_bit[Lowest_bit_index(targets)], 0);
    targets &= targets - 1;
  }
}

inline void Append_promotions(Move_list* list, int from, int to, bool black) {
  if (black) {
    Append_move(list, from, to, BLACK_QUEEN);
    Append_move(list, from, to, BLACK_ROOK);
    Append_move(list, from, to, BLACK_BISHOP);
    Append_move(list, from, to, BLACK_KNIGHT);
  } else {
    Append_move(list, from, to, WHITE_QUEEN);
    Append_move(list, from, to, WHITE_ROOK);
    Append_move(list, from, to, WHITE_BISHOP);
    Append_move(list, from, to, WHITE_KNIGHT);
  }
}

enum class Pawn_moves { all, evasions, captures };

// The steps of one pawn: double step, en passant, then either the promotions
// (step, first capture, second capture) or the plain step and the two captures.
// Evasions keep only destinations in reach of the own king, en passant excepted;
// captures leave out the steps that neither take nor promote.
template <bool black, Pawn_moves kind>
inline void Pawn_steps(const Table& t, Move_list* list, int from) {
  constexpr int ahead = black ? 10 : -10;
  constexpr int first_capture = black ? 9 : -9;
  constexpr int second_capture = black ? 11 : -11;
  constexpr int enemy_bit = black ? WHITE_BIT : BLACK_BIT;
  const int* a = t.Array;
  const int* near = reach_table[King_square(t, black)];
  auto passes = [near](int to) { return kind != Pawn_moves::evasions || near[to] != 0; };

  if (kind != Pawn_moves::captures) {
    const bool home_rank = black ? from <= 38 : from >= 81;
    const int two = from + 2 * ahead;
    if (home_rank && a[from + ahead] == EMPTY && a[two] == EMPTY && passes(two))
      Append_move(list, from, two, 0);
  }
  const bool ep_rank = black ? (from >= 61 && from <= 68) : (from >= 51 && from <= 58);
  if (t.ep_flag == 1 && ep_rank && (t.ep_square - from == 1 || from - t.ep_square == 1))
    Append_move(list, from, t.ep_square + ahead, 0);

  const int step = from + ahead;
  const int left = from + first_capture;
  const int right = from + second_capture;
  if (black ? from >= 81 : from < 39) {
    if (a[step] == EMPTY && passes(step)) Append_promotions(list, from, step, black);
    if ((a[left] & enemy_bit) && passes(left)) Append_promotions(list, from, left, black);
    if ((a[right] & enemy_bit) && passes(right)) Append_promotions(list, from, right, black);
  } else {
    if (kind != Pawn_moves::captures && a[step] == EMPTY && passes(step)) Append_move(list, from, step, 0);
    if ((a[left] & enemy_bit) && passes(left)) Append_move(list, from, left, 0);
    if ((a[right] & enemy_bit) && passes(right)) Append_move(list, from, right, 0);
  }
}

// The men of a set, in bit order, each as its Square.
template <typename Visit>
inline void For_each_man(uint64_t set, Visit visit) {
  while (set) {
    visit(square_of_bit[Lowest_bit_index(set)]);
    set &= set - 1;
  }
}

inline uint64_t White_men(const Table& t) { return t.WKnight | t.WRook | t.WBishop | t.WQuins | t.WPawns; }
inline uint64_t Black_men(const Table& t) { return t.BKnight | t.BRook | t.BBishop | t.BQuins | t.BPawns; }

