/*
 * Turns a search node into a tablebase score. It counts the non-king men into ten counters and
 * looks them up in the piece-count tree to get a signed table id. It then copies the board for the
 * index functions and computes the entry number through the registered descriptor. A negative id
 * means the board's colours are the exchange of side A as White, so the probe swaps colours, picks
 * the file side by who moves and passes an invert flag to the index function. Stored signed bytes
 * become search scores through Tb_score_of_value, and a short list of kppkp entries is answered
 * without a read.
 */
#include "tablebases/tb_probe.h"

#include "tablebases/tb_callbacks.h"
#include "tablebases/tb_files.h"
#include "tablebases/tb_tree.h"

int32_t tb_piece_counts[10];
int32_t tb_table_id = 0;
int max_tb_men = 0;

namespace {

// Counter of each Piece_code in tb_piece_counts; kings, empty and border squares have none.
constexpr int Counter_of(int code) {
  switch (code) {
    case WHITE_PAWN: return 0;
    case WHITE_KNIGHT: return 1;
    case WHITE_BISHOP: return 2;
    case WHITE_ROOK: return 3;
    case WHITE_QUEEN: return 4;
    case BLACK_PAWN: return 5;
    case BLACK_KNIGHT: return 6;
    case BLACK_BISHOP: return 7;
    case BLACK_ROOK: return 8;
    case BLACK_QUEEN: return 9;
    default: return -1;
  }
}

constexpr int KPPKP_ID = 36;
// Entries of kppkp with side B to move that score as a loss without reading the file.
constexpr uint32_t kppkp_lost_entries[] = {56802428, 56811076, 56849992, 56858640,
                                          59592489, 67775659, 71071628};
constexpr int KPPKP_LOST_SCORE = -32639;

// The square the double-stepped pawn passed over, when the side to move can take it.
int En_passant_argument(const Table& pos) {
  // Only a set flag on a square from A8 to H1 is looked at; any other state gives no en-passant
  // argument.
  if (pos.ep_flag != 1 || pos.ep_square < A8 || pos.ep_square > H1) return NO_EN_PASSANT;
  bool white_to_move = pos.side_to_move == WHITE;
  int victim = white_to_move ? BLACK_PAWN : WHITE_PAWN;
  int capturer = white_to_move ? WHITE_PAWN : BLACK_PAWN;
  // ep_square holds the pawn that made the double step, so it must be an enemy pawn of the side to
  // move.
  if (pos.Array[pos.ep_square] != victim) return NO_EN_PASSANT;
  // A capture needs one of the mover's pawns directly beside it on the same rank.
  if (pos.Array[pos.ep_square - 1] != capturer && pos.Array[pos.ep_square + 1] != capturer) return NO_EN_PASSANT;
  // The passed square is one rank behind the pawn as seen from the mover, and ranks lie 10 apart
  // here: with White to move the Black pawn stands on the fifth rank, so ep_square - 10 is the
  // sixth-rank square toward A8; square_to_64 converts it to 64-square numbering.
  return square_to_64[white_to_move ? pos.ep_square - 10 : pos.ep_square + 10];
}

}  // namespace

int Table::Tb_find_table() const {
  // The counters are globals that still hold the previous count, so they are zeroed first.
  for (int i = 0; i < 10; ++i) tb_piece_counts[i] = 0;
  for (int s = 0; s < BOARD_SQUARES; ++s) {
    int counter = Counter_of(Array[s]);
    if (counter >= 0) ++tb_piece_counts[counter];
  }
  // The leaf holds +id, -id when colours are exchanged, or 0 when no table has this material;
  // Tb_probe_node reads the value back through tb_table_id.
  tb_table_id = Tb_lookup_counts(tb_piece_counts);
  return tb_table_id;
}

void Table::Tb_copy_board() const {
  // The index functions work on tb_board, so the whole board is copied, border squares included.
  for (int s = 0; s < BOARD_SQUARES; ++s) tb_board[s] = Array[s];
}

// A stored 0 scores 0, TB_VALUE_BROKEN has its own score, and -127 and -128 map to -TB_SCORE_BASE
// and +TB_SCORE_BASE. Any other value moves away from zero by TB_SCORE_BASE, so 5 gives
// TB_SCORE_BASE + 5 and -3 gives -TB_SCORE_BASE - 3.
int Tb_score_of_value(int value) {
  if (value == 0) return 0;
  if (value == TB_VALUE_BROKEN) return TB_SCORE_BROKEN;
  if (value == -127) return -TB_SCORE_BASE;
  if (value == -128) return TB_SCORE_BASE;
  return value > 0 ? value + TB_SCORE_BASE : value - TB_SCORE_BASE;
}

int Tb_probe_score(int id, int side, uint32_t n, int* score) {
  // For table id KPPKP_ID with side B to move, the listed entry numbers return KPPKP_LOST_SCORE
  // before any file read.
  if (id == KPPKP_ID && side == 1)
    for (uint32_t entry : kppkp_lost_entries)
      if (entry == n) {
        *score = KPPKP_LOST_SCORE;
        return 1;
      }
  int value = Tb_read_value(id, side, n);
  // On TB_NO_VALUE the result is 0 and *score keeps whatever it held.
  if (value == TB_NO_VALUE) return 0;
  *score = Tb_score_of_value(value);
  return 1;
}

int Tb_probe_node(const Table& pos, int* score) {
  // Nothing is probed when no table was registered or Kol_figur is above TB_MAX_MEN.
  if (max_tb_men <= 0 || pos.Kol_figur > TB_MAX_MEN) return 0;
  // The lookup must come first because it sets tb_table_id, and the board copy must come before
  // the index call that reads tb_board.
  pos.Tb_find_table();
  pos.Tb_copy_board();
  Tb_reset_cursor();
  if (tb_table_id == 0) return 0;
  int side;
  int invert;
  // A positive id means the board's White is side A, so White to move reads side 0 (.nbw). A
  // negative id is made positive, Black to move reads side 0, and invert and tb_swap_colours
  // become 1. For example, id -12 with Black to move gives table 12, side 0, invert 1.
  if (tb_table_id > 0) {
    side = pos.side_to_move == WHITE ? 0 : 1;
    invert = 0;
    tb_swap_colours = 0;
  } else {
    tb_table_id = -tb_table_id;
    side = pos.side_to_move == BLACK ? 0 : 1;
    invert = 1;
    tb_swap_colours = 1;
  }
  // This comes after tb_swap_colours is set and before tb_side_white and tb_side_black are passed
  // to the index function below.
  Tb_set_sides();
  const Tb_descriptor& d = tb_descriptors[tb_table_id];
  // A side whose file was not found, or that has no index function, gives no probe.
  if (d.path[side] == nullptr || d.index_fn[side] == nullptr) return 0;
  tb_ep_square = En_passant_argument(pos);
  tb_index = d.index_fn[side](tb_side_white, tb_side_black, tb_ep_square, invert);
  // Positions no game reaches can number past the stored entries; they get no probe.
  if (tb_index >= d.size[side]) return 0;
  return Tb_probe_score(tb_table_id, side, tb_index, score);
}
