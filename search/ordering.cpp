/*
 * Keys each generated move for the searches, lowest key first, and hands the moves out one at a
 * time. Captures take their key from mvv_lva_table. Quiet moves use order_key_table once cut-offs
 * have lowered it below ORDER_KEY_BASE, and otherwise a key that falls as history_table grows.
 * Apply_pv_key and Order_moves_hash override single slots after Key_moves, so they must run after
 * it. Update_pv copies lines up the triangular vetka table.
 */
#include "search/ordering.h"

#include <string>

#include "platform/output.h"
#include "position/globals.h"
#include "position/pieces.h"
#include "position/print.h"
#include "search/search_constants.h"
#include "search/search_globals.h"

namespace {

// The class of a man for the capture tables, by its Zobrist row (white pawn ... black king).
constexpr int CLASS_OF_ROW[12] = {CLASS_PAWN,  CLASS_KNIGHT, CLASS_BISHOP, CLASS_ROOK,  CLASS_QUEEN, CLASS_KING,
                                  CLASS_PAWN,  CLASS_KNIGHT, CLASS_BISHOP, CLASS_ROOK,  CLASS_QUEEN, CLASS_KING};

// The class of a man for the capture tables; -1 for anything that is no man.
int Piece_class(int code) {
  const bool man = (code & (WHITE_BIT | BLACK_BIT)) != 0 && (code & 0xFFF) != 0;
  return man ? CLASS_OF_ROW[Zobrist_row(code)] : -1;
}

int Quiet_key(int from, int to) {
  int key = order_key_table[from][to];
  // A key below ORDER_KEY_BASE was lowered by cut-offs and is used as it stands. Otherwise a move
  // with history 30 gets ORDER_KEY_BASE - 30 and is picked before one with history 10.
  return key < ORDER_KEY_BASE ? key : ORDER_KEY_BASE - history_table[from][to];
}

// Keys every slot; with every_capture set, a queen taking a pawn keeps its
// capture key too.
void Key_moves(const int* board, Move_list* list, bool every_capture) {
  for (int i = 1; i <= list->count; ++i) {
    const Move& m = list->moves[i];
    if (board[m.posTo] != EMPTY) {
      int attacker = Piece_class(board[m.posFrom]);
      int victim = Piece_class(board[m.posTo]);
      // A capture that mvv_lva_allowed rejects falls through to the quiet key below.
      if (attacker >= 0 && victim >= 0 && (every_capture || mvv_lva_allowed[attacker][victim])) {
        list->keys[i] = mvv_lva_table[attacker][victim];
        continue;
      }
    }
    list->keys[i] = Quiet_key(m.posFrom, m.posTo);
  }
}

// Where the search stood when the move maker met a move it cannot make.
void Report_search_context(bool white) {
  Print_and_log("TotalNodes =  " + std::to_string(TotalNodes));
  if (!white || ply < 0 || ply >= MAX_PLY) return;
  Print_and_log("ply =  " + std::to_string(ply));
  Print_and_log("length_vetka[ply] =  " + std::to_string(length_vetka[ply]));
  for (int i = 0; i < length_vetka[ply] && i < MAX_PLY; ++i)
    Print_move(vetka[i][i].posFrom, vetka[i][i].posTo, vetka[i][i].posInfo);
  Print_end_line();
}

bool Same_move(const Move& a, const Move& b) {
  return a.posFrom == b.posFrom && a.posTo == b.posTo && a.posInfo == b.posInfo;
}

}  // namespace

void Clear_ordering_tables() {
  null_in_progress = 0;
  for (int from = 0; from < BOARD_SQUARES; ++from)
    for (int to = 0; to < BOARD_SQUARES; ++to) {
      order_key_table[from][to] = ORDER_KEY_BASE;
      history_table[from][to] = 0;
    }
}

void Init_search_report() { search_context_report = Report_search_context; }

void Clear_pv_table() {
  for (int p = 0; p < MAX_PLY; ++p)
    for (int k = 0; k < MAX_PLY; ++k) vetka[p][k] = Move{0, 0, 0};
}

void Update_pv(int p, const Move& m) {
  vetka[p][p] = m;
  // The child's line is copied in behind m. For example, with p = 2 and length_vetka[3] = 5, slots
  // 3 and 4 come from row 3 and row 2's length becomes 5.
  for (int k = p + 1; k < length_vetka[p + 1]; ++k) vetka[p][k] = vetka[p + 1][k];
  length_vetka[p] = length_vetka[p + 1];
}

void Apply_pv_key(Move_list* list) {
  if (follow_pv != 1) return;
  // Cleared first, so the previous line stops being followed below any node whose list lacks that
  // line's move.
  follow_pv = 0;
  const Move& pv_move = vetka[0][ply];
  for (int i = 1; i <= list->count; ++i)
    if (Same_move(list->moves[i], pv_move)) {
      list->keys[i] = PV_MOVE_KEY;
      follow_pv = 1;
      return;
    }
}

Move Pick_next_move(Move_list* list) {
  int best = 1;
  for (int j = 2; j <= list->count; ++j)
    if (list->keys[j] < list->keys[best]) best = j;
  Move m = list->moves[best];
  list->moves[best] = list->moves[list->count];
  list->keys[best] = list->keys[list->count];
  --list->count;
  return m;
}

void Table::Order_moves(Move_list* list) const { Key_moves(Array, list, false); }

void Table::Order_moves_hash(Move_list* list, int from, int to, int info) const {
  Key_moves(Array, list, true);
  const Move hash_move{from, to, info};
  for (int i = 1; i <= list->count; ++i)
    if (Same_move(list->moves[i], hash_move)) {
      list->keys[i] = HASH_MOVE_KEY;
      return;
    }
}
