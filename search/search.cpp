#include "platform/output.h"
#include "position/globals.h"
#include "position/hash.h"
#include "position/history.h"
#include "position/pieces.h"
#include "search/ordering.h"
#include "search/search_constants.h"
#include "search/search_globals.h"
#include "search/stop.h"
#include "tablebases/tb_probe.h"

namespace {

// An entry of the running generation that was searched at least as deep keeps
// its slot, whatever position it belongs to.
void Store_entry(const Table& pos, uint32_t slot, int depth, int bound, int score, const Move* best) {
  Hash_entry& entry = hash_table[slot];
  if (entry.draft >= depth && entry.age == hash_age) return;
  Note_hash_store(slot);
  entry.lock = pos.hash_lock;
  entry.draft = static_cast<int8_t>(depth > MAX_DRAFT ? MAX_DRAFT : depth);
  entry.bound = static_cast<int8_t>(bound);
  entry.score = score;
  entry.side = static_cast<int8_t>(pos.side_to_move);
  entry.has_move = best != nullptr ? 1 : 0;
  if (best != nullptr) {
    entry.move_from = static_cast<int8_t>(best->posFrom);
    entry.move_to = static_cast<int8_t>(best->posTo);
    entry.move_info = static_cast<int16_t>(best->posInfo);
  }
  entry.age = hash_age;
  entry.signature = Occupancy_signature(pos);
}

// The cheap test for a move made outside check: only a man leaving a line or a
// knight jump of its own king can uncover it. King moves and en-passant captures,
// which also empty the victim's square, get the full test.
bool Leaves_king_attacked(const Table& pos, const Move& m, const Undo_record& undo, int in_check) {
  const int mover = pos.side_to_move;
  if (in_check || undo.ep_capture) return pos.In_check(mover) != 0;
  const int moved = pos.Array[m.posTo];
  if (Is_king(moved)) return pos.In_check(mover) != 0;
  const int king = mover ? pos.xybK : pos.xywK;
  if (reach_table[m.posFrom][king] == 0) return false;
  return pos.King_exposed(mover, m.posFrom) != 0;
}

}  // namespace

int Table::Search(Table& pos, int depth, int alpha, int beta) {
  // 1. The node's line starts empty, so a cut-off leaves no stale moves in it.
  length_vetka[ply] = ply;

  // 2. A game position met again near the root is a draw the opponent can claim.
  if (ply <= REPETITION_PLIES && Is_repeated_position(pos.side_to_move, pos.Array)) return DRAW_SCORE;

  // 3. At the horizon, or at the end of the line tables, only captures settle the score.
  if (ply >= MAX_PLY - 1 || depth <= 0) return Quiesce(pos, alpha, beta);

  // 4. Counted here, so that the clock cadence and the speed figures see the node.
  ++TotalNodes;

  // 5. The transposition table: a deep enough entry may settle the node or narrow
  //    its window; a slightly shallower one still names the move to try first.
  const uint32_t slot = pos.hash_index % hash_entries;
  bool order_with_hash_move = false;
  int hash_from = 0, hash_to = 0, hash_info = 0;
  {
    const Hash_entry& entry = hash_table[slot];
    if (entry.lock == pos.hash_lock && entry.side == pos.side_to_move) {
      if (entry.draft < depth) {
        if (depth - entry.draft <= HASH_MOVE_DRAFT_GAP && entry.has_move == 1) {
          order_with_hash_move = true;
          hash_from = entry.move_from;
          hash_to = entry.move_to;
          hash_info = entry.move_info;
        }
      } else if (entry.signature != Occupancy_signature(pos)) {
        // Another position under the same keys: reported, then not trusted.
        Print_and_log("SuperError HASH");
      } else if (Entry_settles_node(entry, &alpha, &beta)) {
        return entry.score;
      }
    }
  }

  // 6. Waiting input or a used-up allotment ends the whole search.
  if (Search_must_stop(STOP_AT_SEARCH_NODE)) return alpha;

  // 7. A tablebase knows the exact outcome of a few-men position.
  if (max_tb_men > 0 && pos.Kol_figur <= TB_MAX_MEN) {
    int score;
    if (Tb_probe_node(pos, &score)) return score;
  }

  // 8. In check the node searches evasions and no pruning applies.
  const int in_check = pos.In_check(pos.side_to_move);

  // 9. Static cut-off: a quiet node near the leaves that stands well above beta
  //    will not fall below it in the plies left.
  if (iter_depth >= STATIC_CUTOFF_MIN_ITERATION && depth <= STATIC_CUTOFF_MAX_DEPTH && !in_check &&
      pos.null_ok == 1 && pos.was_capture == 0 && pos.Evaluate(alpha, beta) - STATIC_CUTOFF_MARGIN >= beta)
    return beta;

  // 10. Null move: a side that stays above beta even after passing is cut off
  //     after a reduced search; never twice in a row, and not without pieces.
  if (null_in_progress == 0 && iter_depth >= NULL_MOVE_MIN_ITERATION && !in_check && pos.null_ok == 1 &&
      pos.Count_pieces(pos.side_to_move) >= NULL_MOVE_MIN_PIECES && pos.Material() + NULL_MOVE_MARGIN >= beta) {
    null_in_progress = 1;
    pos.side_to_move ^= 1;
    pos.null_ok = 0;
    int score = -Search(pos, depth - Null_move_reduction(iter_depth), -beta, -beta + 1);
    pos.side_to_move ^= 1;
    pos.null_ok = 1;
    if (score >= beta) {
      null_in_progress = 0;
      return beta;
    }
  }
  null_in_progress = 0;

  // 11. The moves, best guesses first: hash move, line followed, captures, history.
  Move_list list;
  cur_move_list = &list;
  if (in_check) pos.Gen_evasions(pos.side_to_move);
  else pos.Gen_moves(pos.side_to_move);
  if (order_with_hash_move) pos.Order_moves_hash(&list, hash_from, hash_to, hash_info);
  else pos.Order_moves(&list);
  Apply_pv_key(&list);

  // 12. The move loop; a move that gives check is searched one ply deeper.
  int searched = 0;
  bool raised_alpha = false;
  Move best{0, 0, 0};
  Undo_record undo;
  while (list.count > 0) {
    const Move m = Pick_next_move(&list);
    pos.Make_move_with_undo(m.posFrom, m.posTo, m.posInfo, &undo);
    Prefetch_node_entries(pos);
    if (Leaves_king_attacked(pos, m, undo, in_check)) {
      pos.Unmake_move(&undo);
      continue;
    }
    ++searched;
    ++ply;
    pos.side_to_move ^= 1;
    const int child_depth = pos.In_check(pos.side_to_move) ? depth : depth - 1;
    const int score = -Search(pos, child_depth, -beta, -alpha);
    pos.Unmake_move(&undo);
    pos.side_to_move ^= 1;
    // A stopped search unwinds at once; whoever searches again resets ply.
    if (stop_search) return alpha;
    --ply;
    if (score <= alpha) continue;
    history_table[m.posFrom][m.posTo] += depth;
    // 13. A cut-off is remembered by the ordering tables and the hash table.
    if (score >= beta) {
      order_key_table[m.posFrom][m.posTo] -= depth;
      Store_entry(pos, slot, depth, BOUND_LOWER, score, &m);
      return score;
    }
    alpha = score;
    Update_pv(ply, m);
    best = m;
    raised_alpha = true;
  }

  // 14. No legal move is mate or stalemate; otherwise the result is stored.
  if (searched == 0) return in_check ? ply - MATE_SCORE : DRAW_SCORE;
  Store_entry(pos, slot, depth, raised_alpha ? BOUND_EXACT : BOUND_UPPER, alpha,
              raised_alpha ? &best : nullptr);
  return alpha;
}
