#include "position/history.h"
#include "search/ordering.h"
#include "search/search_constants.h"
#include "search/search_globals.h"
#include "search/stop.h"

// The root keeps its list in the caller's order and searches every move on a
// fresh copy, so that the caller can sort by the scores it leaves behind.
int Table::Root_search(Table& pos, int depth, int alpha, int beta, Move_list* list) {
  ++TotalNodes;
  root_best_slot = 0;
  if (Search_must_stop(STOP_AT_ROOT_MOVE)) return alpha;
  ++hash_age;

  length_vetka[ply] = ply;
  const int mover = pos.side_to_move;
  const int in_check = pos.In_check(mover);

  int searched = 0;
  Table scratch;
  for (int i = 1; i <= list->count; ++i) {
    if (Search_must_stop(STOP_AT_ROOT_MOVE)) return alpha;
    const Move m = list->moves[i];
    scratch = pos;
    scratch.Make_move(m.posFrom, m.posTo, m.posInfo);

    if (Is_repeated_position(1 - mover, scratch.Array)) {
      root_scores[i] = DRAW_SCORE;
      ++searched;
      if (alpha < DRAW_SCORE) {
        alpha = DRAW_SCORE;
        root_best_slot = i;
        vetka[ply][ply] = m;
        length_vetka[ply] = ply + 1;
      }
      continue;
    }
    if (scratch.In_check(mover)) {
      root_scores[i] = -MATE_SCORE;
      continue;
    }

    ++searched;
    ++ply;
    scratch.side_to_move ^= 1;
    // Deeper iterations extend checks in the node search itself.
    const int child_depth = depth == 1 && scratch.In_check(scratch.side_to_move) ? 1 : depth - 1;
    const int score = -scratch.Search(scratch, child_depth, -beta, -alpha);
    root_scores[i] = score;
    --ply;

    if (score > alpha) {
      if (!stop_search) root_best_slot = i;
      history_table[m.posFrom][m.posTo] += ROOT_ORDER_WEIGHT * depth;
      if (score >= beta) {
        order_key_table[m.posFrom][m.posTo] -= ROOT_ORDER_WEIGHT * depth;
        return beta;
      }
      alpha = score;
      Update_pv(ply, m);
    }
  }

  if (searched > 0) return alpha;
  return in_check ? ply - MATE_SCORE : DRAW_SCORE;
}
