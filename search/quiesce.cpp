#include "position/globals.h"
#include "position/hash.h"
#include "search/ordering.h"
#include "search/search_globals.h"
#include "search/stop.h"

int Table::Quiesce(Table& pos, int alpha, int beta) {
  // 1. Counted, so that the clock cadence and the speed figures see the node.
  ++TotalNodes;
  // 2. A board edited full of queens holds capture trees too big ever to finish,
  //    so waiting input must end this search too, or an analysis would never stop.
  if (Search_must_stop(STOP_AT_QUIESCE_NODE)) return alpha;

  // 3. The side to move may always stand on the static score, even in check.
  int stand_pat = pos.Evaluate(alpha, beta);
  if (stand_pat > alpha) {
    if (stand_pat >= beta) return stand_pat;
    alpha = stand_pat;
  }

  // 4. In check every evasion is searched, not only the captures.
  const int in_check = pos.In_check(pos.side_to_move);

  // 5. A stored result of any real depth may settle the node; nothing is stored here.
  const Hash_entry& entry = hash_table[pos.hash_index % hash_entries];
  if (entry.lock == pos.hash_lock && entry.side == pos.side_to_move && entry.draft >= 1 &&
      Entry_settles_node(entry, &alpha, &beta))
    return entry.score;

  // 6. Captures (or evasions), the most valuable victims first.
  Move_list list;
  cur_move_list = &list;
  if (in_check) pos.Gen_evasions(pos.side_to_move);
  else pos.Gen_captures(pos.side_to_move);
  pos.Order_moves(&list);
  Apply_pv_key(&list);

  // 7. The move loop; every move gets the full test of its own king.
  int searched = 0;
  Undo_record undo;
  while (list.count > 0) {
    const Move m = Pick_next_move(&list);
    pos.Make_move_with_undo(m.posFrom, m.posTo, m.posInfo, &undo);
    Prefetch_node_entries(pos);
    if (pos.In_check(pos.side_to_move)) {
      pos.Unmake_move(&undo);
      continue;
    }
    ++searched;
    // The line tables end here: the position after the move is scored as it stands.
    if (ply + 1 >= MAX_PLY - 1) {
      int value = pos.Evaluate(alpha, beta);
      pos.Unmake_move(&undo);
      return value;
    }
    ++ply;
    length_vetka[ply] = ply;
    pos.side_to_move ^= 1;
    int score = -Quiesce(pos, -beta, -alpha);
    pos.Unmake_move(&undo);
    pos.side_to_move ^= 1;
    --ply;
    if (score <= alpha) continue;
    if (score >= beta) return beta;
    alpha = score;
    Update_pv(ply, m);
  }
  // 8. In check with no evasion is mate; otherwise the best capture or the stand pat.
  if (searched == 0 && in_check) return ply - MATE_SCORE;
  return alpha;
}
