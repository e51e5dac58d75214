/*
 * Scores a position statically from White's view and negates the result when side_to_move is set.
 * Init_evaluation_masks and Init_piece_square_tables fill the global masks and colour-split tables
 * that Evaluate reads, so both must run before it. Pawn-only terms come from a cache entry keyed
 * by pawn_key and rebuilt on a miss. Evaluate walks each piece set, adding table values and piece
 * terms and counting men, then uses those counts for imbalance, the phase that picks the king
 * tables, the bishop pair and king shelter.
 */
#include "search/evaluate.h"

#include "position/geometry.h"
#include "search/search_globals.h"

namespace {

// Square indices of ranks 2, 3, 6 and 7. Each rank spans ten indices, and rank 2 has larger
// numbers than rank 7, so +10 steps toward White's first rank.
constexpr int A2 = 81, B2 = 82, C2 = 83, D2 = 84, E2 = 85, F2 = 86, G2 = 87, H2 = 88;
constexpr int A3 = 71, B3 = 72, C3 = 73, D3 = 74, E3 = 75, F3 = 76, G3 = 77, H3 = 78;
constexpr int A6 = 41, B6 = 42, C6 = 43, D6 = 44, E6 = 45, F6 = 46, G6 = 47, H6 = 48;
constexpr int A7 = 31, B7 = 32, C7 = 33, D7 = 34, E7 = 35, F7 = 36, G7 = 37, H7 = 38;

constexpr int TRAPPED_BISHOP = 130;
constexpr int PAWN_BEHIND_PIECE = 3;
constexpr int BLOCKED_CENTRE_PAWN = 12;
constexpr int ROOK_HALF_OPEN_FILE = 8;
constexpr int QUEEN_HALF_OPEN_FILE = 5;
constexpr int QUEEN_OTHER_WING = 10;
constexpr int BISHOP_SQUARE_COLOUR_PAWN = 5;
constexpr int BISHOP_PAIR = 15;
constexpr int SHELTER_HOLE = 5;
constexpr int SHELTER_ROOK_SHUT_IN = 3;
constexpr int SHELTER_NO_QUEEN_HOME = 5;
constexpr int DOUBLED_PAWN = 18;
constexpr int ISOLATED_PAWN = 20;
constexpr int BACKWARD_PAWN = 8;
constexpr int PASSED_PAWN_STEP = 20;
constexpr int IMBALANCE_UNITS = 3;
constexpr int IMBALANCE_NO_QUEEN = 20;
constexpr int IMBALANCE_NO_ROOK = 10;
constexpr int IMBALANCE_MORE_PIECES = 100;

// King squares of an edited record may be anything; off the array they read as a
// border square, whose table entries are all 0.
constexpr int Board_index(int sq) { return static_cast<unsigned>(sq) < BOARD_SQUARES ? sq : 0; }

int Abs(int v) { return v < 0 ? -v : v; }

// The number of king steps between two squares: the larger of the file and row gaps, so files 2
// apart and rows 5 apart give 5.
int King_distance(int a, int b) {
  int files = Abs(file_index[a] - file_index[b]);
  int rows = Abs(row_index[a] - row_index[b]);
  return files > rows ? files : rows;
}

// Board files run 1..8; the queen wing is files 1-4, the king wing files 5-8, and any other value
// is on neither.
constexpr bool Queen_wing(int file) { return file >= 1 && file <= 4; }
constexpr bool King_wing(int file) { return file >= 5 && file <= 8; }

// Terms shared by the minor pieces of both colours on the four central blocking
// squares, from White's view.
int Centre_blocking(const int* board, int q) {
  // A minor on E6 or D6 in front of a black pawn on E7 or D7 counts +12 for White, and on E3 or D3
  // in front of a white pawn, -12. The blocker's colour plays no part, so both colours' loops add
  // the result as it is.
  if (q == E6 && board[E7] == BLACK_PAWN) return BLOCKED_CENTRE_PAWN;
  if (q == D6 && board[D7] == BLACK_PAWN) return BLOCKED_CENTRE_PAWN;
  if (q == E3 && board[E2] == WHITE_PAWN) return -BLOCKED_CENTRE_PAWN;
  if (q == D3 && board[D2] == WHITE_PAWN) return -BLOCKED_CENTRE_PAWN;
  return 0;
}

// One file of a king's pawn cover: the rank nearer the king, then the one beyond.
int Shelter_file(const int* board, int near_sq, int far_sq, int pawn) {
  if (board[near_sq] != pawn) return 1;
  if (board[far_sq] != pawn) return 2;
  return 3;
}

bool All_hold(const int* board, int piece, int a, int b, int c, int d) {
  return board[a] == piece && board[b] == piece && board[c] == piece && board[d] == piece;
}

int White_shelter(const Table& pos, int black_queens) {
  const int* board = pos.Array;
  int king = Board_index(pos.xywK);
  int file = file_index[king];
  int w = 0;
  // A king on files 6-8 is judged by the F, G and H pawns and one on files 1-3 by the A, B and C
  // pawns. A king on file 4 or 5 is penalised only when Black still has a queen that is not on D8.
  if (file >= 6 && file <= 8) {
    w -= Shelter_file(board, F2, F3, WHITE_PAWN) + Shelter_file(board, G2, G3, WHITE_PAWN) +
         Shelter_file(board, H2, H3, WHITE_PAWN);
    if (board[G2] == EMPTY && !All_hold(board, WHITE_BISHOP, F1, H1, F3, H3)) w -= SHELTER_HOLE;
    if ((king == F1 || king == G1) && (board[G1] == WHITE_ROOK || board[H1] == WHITE_ROOK))
      w -= SHELTER_ROOK_SHUT_IN;
  } else if (file >= 1 && file <= 3) {
    w -= Shelter_file(board, A2, A3, WHITE_PAWN) + Shelter_file(board, B2, B3, WHITE_PAWN) +
         Shelter_file(board, C2, C3, WHITE_PAWN);
    if (board[B2] == EMPTY && !All_hold(board, WHITE_BISHOP, A1, C1, A3, C3)) w -= SHELTER_HOLE;
    if ((king == B1 || king == C1 || king == D1) &&
        (board[A1] == WHITE_ROOK || board[B1] == WHITE_ROOK || board[C1] == WHITE_ROOK))
      w -= SHELTER_ROOK_SHUT_IN;
  } else if (file == 4 || file == 5) {
    if (black_queens > 0 && board[D8] != BLACK_QUEEN) w -= SHELTER_NO_QUEEN_HOME;
  }
  return w;
}

// Mirrors White_shelter with ranks 7 and 6 and Black's men, returning Black's penalties as a
// positive number, which is White's gain.
int Black_shelter(const Table& pos, int white_queens) {
  const int* board = pos.Array;
  int king = Board_index(pos.xybK);
  int file = file_index[king];
  int b = 0;
  if (file >= 6 && file <= 8) {
    b += Shelter_file(board, F7, F6, BLACK_PAWN) + Shelter_file(board, G7, G6, BLACK_PAWN) +
         Shelter_file(board, H7, H6, BLACK_PAWN);
    if (board[G7] == EMPTY && !All_hold(board, BLACK_BISHOP, F8, H8, F6, H6)) b += SHELTER_HOLE;
    if ((king == F8 || king == G8) && (board[G8] == BLACK_ROOK || board[H8] == BLACK_ROOK))
      b += SHELTER_ROOK_SHUT_IN;
  } else if (file >= 1 && file <= 3) {
    b += Shelter_file(board, A7, A6, BLACK_PAWN) + Shelter_file(board, B7, B6, BLACK_PAWN) +
         Shelter_file(board, C7, C6, BLACK_PAWN);
    if (board[B7] == EMPTY && !All_hold(board, BLACK_BISHOP, A8, C8, A6, C6)) b += SHELTER_HOLE;
    if ((king == B8 || king == C8 || king == D8) &&
        (board[A8] == BLACK_ROOK || board[B8] == BLACK_ROOK || board[C8] == BLACK_ROOK))
      b += SHELTER_ROOK_SHUT_IN;
  } else if (file == 4 || file == 5) {
    if (white_queens > 0 && board[D1] != WHITE_QUEEN) b += SHELTER_NO_QUEEN_HOME;
  }
  return b;
}

// Built from the two pawn sets alone, so any position with the same pawn key can reuse the entry.
void Rebuild_pawn_entry(const Table& pos, Pawn_entry& entry) {
  // The file arrays have ten entries so that f - 1 and f + 1 stay in range for files 1..8. Entries
  // 0 and 9 keep these starting values: a count of 0, and rear ranks of -1 and 8 that never stop a
  // passer.
  for (int f = 0; f < 10; ++f) {
    entry.white_rear_rank[f] = -1;
    entry.black_rear_rank[f] = 8;
    entry.white_file_count[f] = 0;
    entry.black_file_count[f] = 0;
  }
  entry.score = 0;
  for (uint64_t set = pos.WPawns; set; set &= set - 1) {
    int q = square_of_bit[Lowest_bit_index(set)];
    int f = file_index[q], r = rank_index[q];
    ++entry.white_file_count[f];
    if (r > entry.white_rear_rank[f]) entry.white_rear_rank[f] = r;
  }
  for (uint64_t set = pos.BPawns; set; set &= set - 1) {
    int q = square_of_bit[Lowest_bit_index(set)];
    int f = file_index[q], r = rank_index[q];
    ++entry.black_file_count[f];
    if (r < entry.black_rear_rank[f]) entry.black_rear_rank[f] = r;
  }
  const int* wc = entry.white_file_count;
  const int* bc = entry.black_file_count;
  const int* wr = entry.white_rear_rank;
  const int* br = entry.black_rear_rank;
  int score = 0;
  for (uint64_t set = pos.WPawns; set; set &= set - 1) {
    int q = square_of_bit[Lowest_bit_index(set)];
    int f = file_index[q], r = rank_index[q];
    // Every pawn on a file holding more than one White pawn pays, so two pawns on a file cost 2 *
    // 18 = 36.
    if (wc[f] > 1) score -= DOUBLED_PAWN;
    // A pawn is isolated when neither neighbour file has a White pawn. Otherwise it is backward
    // when every White pawn on both neighbour files has a smaller rank_index than this one.
    if (wc[f - 1] == 0 && wc[f + 1] == 0) score -= ISOLATED_PAWN;
    else if (wr[f - 1] < r && wr[f + 1] < r) score -= BACKWARD_PAWN;
    // A pawn is passed when no Black pawn on its own file or either neighbour file has a
    // rank_index below r. The bonus is (7 - r) * 20, so r = 3 earns 80.
    if (br[f - 1] >= r && br[f] >= r && br[f + 1] >= r) score += (7 - r) * PASSED_PAWN_STEP;
  }
  for (uint64_t set = pos.BPawns; set; set &= set - 1) {
    int q = square_of_bit[Lowest_bit_index(set)];
    int f = file_index[q], r = rank_index[q];
    if (bc[f] > 1) score += DOUBLED_PAWN;
    if (bc[f - 1] == 0 && bc[f + 1] == 0) score += ISOLATED_PAWN;
    else if (br[f - 1] > r && br[f + 1] > r) score += BACKWARD_PAWN;
    // Black's passer bonus grows with rank_index instead: r = 5 gives 5 * 20 = 100 for Black.
    if (wr[f - 1] <= r && wr[f] <= r && wr[f + 1] <= r) score -= r * PASSED_PAWN_STEP;
  }
  entry.score = score;
  entry.key = pos.pawn_key;
}

// White's table is the positional entry plus the material value. Black's swaps rows r and 11 - r
// and keeps the file: s = 31 (A7) reads White's (11 - 3) * 10 + 1 = 81 (A2).
void Add_material_and_mirror(const int* positional, int value, int* white, int* black) {
  for (int s = 0; s < BOARD_SQUARES; ++s) white[s] = positional[s] + value;
  for (int s = 0; s < BOARD_SQUARES; ++s) black[s] = white[(11 - s / 10) * 10 + s % 10];
}

}  // namespace

void Init_evaluation_masks() {
  for (int q = 0; q < BOARD_SQUARES; ++q) {
    outpost_front_white[q] = 0;
    outpost_front_black[q] = 0;
    same_colour_squares[q] = 0;
    // Border squares keep all three masks at 0.
    if (empty_board[q] == OFF_BOARD) continue;
    // The two neighbouring files from the rank in front of the square to the far edge.
    for (int side = -1; side <= 1; side += 2) {
      for (int s = q - 10 + side; rank_index[s] >= 0 && rank_index[s] <= 7; s -= 10)
        outpost_front_white[q] |= square_mask[s];
      for (int s = q + 10 + side; rank_index[s] >= 0 && rank_index[s] <= 7; s += 10)
        outpost_front_black[q] |= square_mask[s];
    }
    // Every index whose square_colour matches q's; Evaluate uses it to count a lone bishop's own
    // pawns on its colour.
    for (int s = 0; s < BOARD_SQUARES; ++s)
      if (square_colour[s] == square_colour[q]) same_colour_squares[q] |= square_mask[s];
  }
}

void Init_piece_square_tables() {
  Add_material_and_mirror(pst_positional_pawn, PAWN_VALUE, pst_white_pawn, pst_black_pawn);
  Add_material_and_mirror(pst_positional_knight, KNIGHT_VALUE, pst_white_knight, pst_black_knight);
  Add_material_and_mirror(pst_positional_bishop, BISHOP_VALUE, pst_white_bishop, pst_black_bishop);
  Add_material_and_mirror(pst_positional_rook, ROOK_VALUE, pst_white_rook, pst_black_rook);
  Add_material_and_mirror(pst_positional_queen, QUEEN_VALUE, pst_white_queen, pst_black_queen);
  Add_material_and_mirror(pst_positional_king_mg, 0, pst_white_king_mg, pst_black_king_mg);
  Add_material_and_mirror(pst_positional_king_eg, 0, pst_white_king_eg, pst_black_king_eg);
}

// A miss, including the first lookup of any slot after Init_pawn_hash, overwrites whatever entry
// shares that slot.
const Pawn_entry& Pawn_structure(const Table& pos) {
  Pawn_entry& entry = pawn_table[Pawn_slot(pos.pawn_key)];
  if (entry.key != pos.pawn_key) Rebuild_pawn_entry(pos, entry);
  return entry;
}

// Counts knights, bishops, rooks and queens of one side, with nonzero side meaning Black; pawns
// and kings are not counted.
int Table::Count_pieces(int side) const {
  uint64_t pieces = side ? (BKnight | BBishop | BRook | BQuins) : (WKnight | WBishop | WRook | WQuins);
  return Bit_count(pieces);
}

int Table::Material() const {
  // Bishops share KNIGHT_VALUE with knights, and kings carry no value.
  int balance = (Bit_count(WPawns) - Bit_count(BPawns)) * PAWN_VALUE +
                (Bit_count(WRook) - Bit_count(BRook)) * ROOK_VALUE +
                (Bit_count(WQuins) - Bit_count(BQuins)) * QUEEN_VALUE +
                (Bit_count(WKnight | WBishop) - Bit_count(BKnight | BBishop)) * KNIGHT_VALUE;
  return side_to_move ? -balance : balance;
}

int Table::Evaluate(int /*alpha*/, int /*beta*/) const {
  const int* board = Array;
  int s = 0;

  // With few men left, exactly two men score 0, and below four any knight or bishop also scores 0.
  // Otherwise a lone rook or queen sets the starting value, a Black one replacing White's, and
  // evaluation continues.
  if (Kol_figur < 4) {
    if (Kol_figur == 2) return 0;
    if (WKnight | BKnight | WBishop | BBishop) return 0;
    if (WRook) s = LONE_ROOK_BONUS;
    else if (WQuins) s = LONE_QUEEN_BONUS;
    if (BRook) s = -LONE_ROOK_BONUS;
    else if (BQuins) s = -LONE_QUEEN_BONUS;
  }

  const Pawn_entry& pawns = Pawn_structure(*this);

  // Only the first matching pattern counts: a Black bishop on H2 shut in by a White pawn on G3
  // gives White +130.
  if (board[H2] == BLACK_BISHOP && board[G3] == WHITE_PAWN) s += TRAPPED_BISHOP;
  else if (board[A2] == BLACK_BISHOP && board[B3] == WHITE_PAWN) s += TRAPPED_BISHOP;
  else if (board[H7] == WHITE_BISHOP && board[G6] == BLACK_PAWN) s -= TRAPPED_BISHOP;
  else if (board[A7] == WHITE_BISHOP && board[B6] == BLACK_PAWN) s -= TRAPPED_BISHOP;

  // The men are counted as they are visited; the terms that need the counts
  // follow the visits.
  int wm = 0, bm = 0;
  for (uint64_t set = WKnight; set; set &= set - 1) {
    int q = square_of_bit[Lowest_bit_index(set)];
    ++wm;
    s += pst_white_knight[q];
    // A White pawn on either square diagonally behind the knight, one rank nearer White's first
    // rank, adds PAWN_BEHIND_PIECE.
    if (board[q + 9] == WHITE_PAWN || board[q + 11] == WHITE_PAWN) s += PAWN_BEHIND_PIECE;
    // The outpost table's bonus applies only while BPawns meets none of the squares in
    // outpost_front_white[q].
    if (knight_outpost_white[q] > 0 && (BPawns & outpost_front_white[q]) == 0) s += knight_outpost_white[q];
    s += Centre_blocking(board, q);
  }
  for (uint64_t set = BKnight; set; set &= set - 1) {
    int q = square_of_bit[Lowest_bit_index(set)];
    ++bm;
    s -= pst_black_knight[q];
    if (board[q - 9] == BLACK_PAWN || board[q - 11] == BLACK_PAWN) s -= PAWN_BEHIND_PIECE;
    if (knight_outpost_black[q] > 0 && (WPawns & outpost_front_black[q]) == 0) s -= knight_outpost_black[q];
    s += Centre_blocking(board, q);
  }

  int white_bishops = 0, black_bishops = 0;
  int white_bishop_sq = 0, black_bishop_sq = 0;
  for (uint64_t set = WBishop; set; set &= set - 1) {
    int q = square_of_bit[Lowest_bit_index(set)];
    ++white_bishops;
    // Holds the last bishop's square; it is read only when the side has exactly one bishop.
    white_bishop_sq = q;
    s += pst_white_bishop[q];
    if (board[q + 9] == WHITE_PAWN || board[q + 11] == WHITE_PAWN) s += PAWN_BEHIND_PIECE;
    s += Centre_blocking(board, q);
  }
  for (uint64_t set = BBishop; set; set &= set - 1) {
    int q = square_of_bit[Lowest_bit_index(set)];
    ++black_bishops;
    black_bishop_sq = q;
    s -= pst_black_bishop[q];
    if (board[q - 9] == BLACK_PAWN || board[q - 11] == BLACK_PAWN) s -= PAWN_BEHIND_PIECE;
    s += Centre_blocking(board, q);
  }
  wm += white_bishops;
  bm += black_bishops;

  int wr = 0, br = 0;
  for (uint64_t set = WRook; set; set &= set - 1) {
    int q = square_of_bit[Lowest_bit_index(set)];
    int f = file_index[q];
    ++wr;
    s += pst_white_rook[q];
    // No own pawn on the file gives 8, and no pawn of either colour another 8, so a fully open
    // file is worth 16.
    if (pawns.white_file_count[f] == 0) {
      s += ROOK_HALF_OPEN_FILE;
      if (pawns.black_file_count[f] == 0) s += ROOK_HALF_OPEN_FILE;
    }
  }
  for (uint64_t set = BRook; set; set &= set - 1) {
    int q = square_of_bit[Lowest_bit_index(set)];
    int f = file_index[q];
    ++br;
    s -= pst_black_rook[q];
    if (pawns.black_file_count[f] == 0) {
      s -= ROOK_HALF_OPEN_FILE;
      if (pawns.white_file_count[f] == 0) s -= ROOK_HALF_OPEN_FILE;
    }
  }

  const int white_king = Board_index(xywK), black_king = Board_index(xybK);
  int wq = 0, bq = 0;
  for (uint64_t set = WQuins; set; set &= set - 1) {
    int q = square_of_bit[Lowest_bit_index(set)];
    int f = file_index[q];
    ++wq;
    s += pst_white_queen[q];
    if (pawns.white_file_count[f] == 0) {
      s += QUEEN_HALF_OPEN_FILE;
      if (pawns.black_file_count[f] == 0) s += QUEEN_HALF_OPEN_FILE;
    }
    // A White queen on the wing opposite Black's king, files 1-4 against 5-8, costs 10. Within
    // king distance 4 of that king it gains queen_king_distance_bonus[dist].
    int king_file = file_index[black_king];
    if ((Queen_wing(king_file) && King_wing(f)) || (King_wing(king_file) && Queen_wing(f)))
      s -= QUEEN_OTHER_WING;
    int dist = King_distance(q, black_king);
    if (dist < 5) s += queen_king_distance_bonus[dist];
  }
  for (uint64_t set = BQuins; set; set &= set - 1) {
    int q = square_of_bit[Lowest_bit_index(set)];
    int f = file_index[q];
    ++bq;
    s -= pst_black_queen[q];
    if (pawns.black_file_count[f] == 0) {
      s -= QUEEN_HALF_OPEN_FILE;
      if (pawns.white_file_count[f] == 0) s -= QUEEN_HALF_OPEN_FILE;
    }
    int king_file = file_index[white_king];
    if ((Queen_wing(king_file) && King_wing(f)) || (King_wing(king_file) && Queen_wing(f)))
      s += QUEEN_OTHER_WING;
    int dist = King_distance(q, white_king);
    if (dist < 5) s -= queen_king_distance_bonus[dist];
  }

  for (uint64_t set = WPawns; set; set &= set - 1) s += pst_white_pawn[square_of_bit[Lowest_bit_index(set)]];
  for (uint64_t set = BPawns; set; set &= set - 1) s -= pst_black_pawn[square_of_bit[Lowest_bit_index(set)]];
  // A lone bishop pays 5 for each own pawn on its square colour, so four such pawns cost 20.
  if (white_bishops == 1)
    s -= BISHOP_SQUARE_COLOUR_PAWN * Bit_count(WPawns & same_colour_squares[white_bishop_sq]);
  if (black_bishops == 1)
    s += BISHOP_SQUARE_COLOUR_PAWN * Bit_count(BPawns & same_colour_squares[black_bishop_sq]);

  const int white_pieces = wr + wq + wm, black_pieces = br + bq + bm;
  // Material balance counts 3 per minor, 5 per rook and 10 per queen; rook and knight against a
  // rook gives d = 3, enough for the White branch.
  const int d = (3 * wm + 5 * wr + 10 * wq) - (3 * bm + 5 * br + 10 * bq);
  if (d >= IMBALANCE_UNITS) {
    if (bq == 0) s += IMBALANCE_NO_QUEEN;
    else if (br == 0) s += IMBALANCE_NO_ROOK;
    // Having more pieces is worth 100, or -100 when the side ahead has no pawns and the other side
    // has some.
    if (white_pieces > black_pieces) s += (WPawns == 0 && BPawns != 0) ? -IMBALANCE_MORE_PIECES : IMBALANCE_MORE_PIECES;
  }
  if (d <= -IMBALANCE_UNITS) {
    if (wq == 0) s -= IMBALANCE_NO_QUEEN;
    else if (wr == 0) s -= IMBALANCE_NO_ROOK;
    if (black_pieces > white_pieces) s += (BPawns == 0 && WPawns != 0) ? IMBALANCE_MORE_PIECES : -IMBALANCE_MORE_PIECES;
  }

  // Both sides must fall under the limit for the end-game king tables. With no queens, two rooks
  // and a minor make 10 < 12, while two rooks and two minors make 12 and keep the middle-game
  // tables.
  const int white_phase = 4 * wr + 8 * wq + 2 * wm, black_phase = 4 * br + 8 * bq + 2 * bm;
  const int phase_limit = wq + bq > 0 ? 11 : 12;
  const bool end_game = white_phase < phase_limit && black_phase < phase_limit;
  if (end_game) s += pst_white_king_eg[white_king] - pst_black_king_eg[black_king];
  else s += pst_white_king_mg[white_king] - pst_black_king_mg[black_king];

  if (white_bishops >= 2) s += BISHOP_PAIR;
  if (black_bishops >= 2) s -= BISHOP_PAIR;

  if (!end_game) {
    int w = White_shelter(*this, bq);
    // Shelter counts only outside the end game, and it doubles while the opponent keeps a queen.
    s += bq > 0 ? 2 * w : w;
    int b = Black_shelter(*this, wq);
    s += wq > 0 ? 2 * b : b;
  }

  s += pawns.score;
  // pawns.score is also from White's view, so one sign flip for the side to move covers every
  // term.
  return side_to_move ? -s : s;
}
