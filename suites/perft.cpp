#include "suites/perft.h"

#include <string>

#include "platform/clock.h"
#include "platform/output.h"
#include "position/geometry.h"
#include "position/globals.h"
#include "position/make_steps.h"
#include "search/search_globals.h"
#include "suites/suite_lines.h"

uint64_t perft_leaves = 0;
uint32_t perft_start = 0;

namespace {

// Judged after the move, before the side flips. Without check only a king move,
// or a man leaving a line of its own king, can expose that king; an en-passant
// capture also empties the victim's square, so it gets the full test.
inline bool Leaves_king_safe(const Table& pos, const Move& m, const Undo_record& record, int side, bool evasion) {
  const int king_sq = side == WHITE ? pos.xywK : pos.xybK;
  if (Is_king(pos.Array[m.posTo])) return !pos.In_check(side);
  if (evasion) return reach_table[m.posTo][king_sq] && !pos.In_check(side);
  if (record.ep_capture) return !pos.In_check(side);
  return !reach_table[m.posFrom][king_sq] || !pos.King_exposed(side, m.posFrom);
}

// Whether the legality of a move can be judged on the position before it, as
// the test above would judge it after the move: a man other than the king that
// takes nothing en passant keeps the king where it is and empties only its own
// square. Any pawn step onto an empty square off its file is played to be sure.
inline bool Judged_unplayed(const Table& pos, const Move& m) {
  const int mover = pos.Array[m.posFrom];
  if (Is_king(mover)) return false;
  if (Is_pawn(mover) && pos.Array[m.posTo] == EMPTY && file_index[m.posTo] != file_index[m.posFrom]) return false;
  return true;
}

// King_exposed after such a move, read on the position before it: along the
// line from the king through the vacated square, that square counts as empty
// and the destination as holding the mover, which shields the king.
inline bool Exposed_unplayed(const Table& pos, const Move& m, int side) {
  const bool black = side != WHITE;
  const int king_sq = black ? pos.xybK : pos.xywK;
  if (!Is_playing_square(king_sq) || !pos.Holds(king_sq, black ? BLACK_KING : WHITE_KING)) return false;
  const int step = line_step[king_sq][m.posFrom];
  if (step == 0) return false;
  int sq = king_sq + step;
  while (sq != m.posTo && (sq == m.posFrom || pos.Array[sq] == EMPTY)) sq += step;
  return sq != m.posTo && (pos.Array[sq] & Line_attackers(step, black)) != 0;
}

void Print_perft_line(int depth, uint64_t leaves, uint64_t total, uint32_t ms) {
  std::string line = std::to_string(depth) + " " + std::to_string(leaves) + "  " + std::to_string(total) +
                     "  time: " + std::to_string(ms);
  if (ms != 0) line += " speed " + std::to_string(leaves / ms);
  Print_and_log(line);
}

}  // namespace

void Table::Perft(Table& pos, int depth, int alpha, int beta) {
  if (depth == 0) {
    ++perft_leaves;
    return;
  }
  Move_list list;
  cur_move_list = &list;
  const int side = pos.side_to_move;
  const bool evasion = pos.In_check(side) != 0;
  if (evasion) pos.Gen_evasions(side);
  else pos.Gen_moves(side);

  // Slot 1 first, then from the last slot down to slot 2.
  const int count = list.count;
  if (depth == 1) {
    // The last level only counts, so the moves whose legality the position
    // already shows are counted without being played.
    const int king_sq = side == WHITE ? pos.xywK : pos.xybK;
    for (int n = 1; n <= count; ++n) {
      const Move& m = list.moves[n];
      if (Judged_unplayed(pos, m)) {
        if (!evasion) {
          if (!reach_table[m.posFrom][king_sq] || !Exposed_unplayed(pos, m, side)) ++perft_leaves;
          continue;
        }
        if (!reach_table[m.posTo][king_sq]) continue;
      }
      Undo_record record;
      pos.Make_move_with_undo(m.posFrom, m.posTo, m.posInfo, &record);
      if (Leaves_king_safe(pos, m, record, side, evasion)) ++perft_leaves;
      pos.Unmake_move(&record);
    }
    return;
  }
  for (int n = 0; n < count; ++n) {
    const Move m = list.moves[n == 0 ? 1 : count + 1 - n];
    Undo_record record;
    pos.Make_move_with_undo(m.posFrom, m.posTo, m.posInfo, &record);
    if (Leaves_king_safe(pos, m, record, side, evasion)) {
      ++ply;
      pos.side_to_move = side == WHITE ? BLACK : WHITE;
      pos.Perft(pos, depth - 1, -beta, -alpha);
      --ply;
      pos.side_to_move = side;
    }
    pos.Unmake_move(&record);
  }
}

void Perft_depths(Table& pos, int max_depth) {
  uint64_t total = 0;
  perft_start = Tick_count();
  for (int depth = 1; depth <= max_depth; ++depth) {
    perft_leaves = 0;
    pos.Perft(pos, depth, -PERFT_WINDOW, PERFT_WINDOW);
    TotalNodes = static_cast<uint32_t>(perft_leaves);
    total += perft_leaves;
    Print_perft_line(depth, perft_leaves, total, Tick_count() - perft_start);
  }
}

void Perft_position(const char* line, int /*flag*/) {
  Table pos;
  pos.Clear_table();
  if (!Parse_placement(line, pos, WHITE)) return;
  pos.side_to_move = WHITE;
  Perft_depths(pos, PERFT_FILE_DEPTH);
  iter_depth = PERFT_FILE_DEPTH + 1;
  Print_and_log(" ");
}

void Run_perft_test(const char* file_name, int flag) {
  Print_and_log(std::string("PerftTest: ") + file_name);
  Test_file test;
  if (!Open_test_file(test, file_name)) {
    Print_and_log(std::string("Sory! I cannot find or access to perfttest (") + file_name + ") ");
    return;
  }
  while (Next_test_line(test, PERFT_FILE_MIN_LINE)) Perft_position(test.line, flag);
  Close_test_file(test);
  Print_and_log("Perft -  done");
}

void Perft_command(Table& game) {
  Perft_depths(game, PERFT_COMMAND_DEPTH);
  Print_and_log("Perft -  done");
}
