/*
 * Builds and checks test positions for the tablebase indexers: a shape is parsed from a name,
 * positions are drawn at random and rejected until legal, symmetries map squares, and Tb_place
 * writes a position into tb_board before an index function is called. Squares are 0 to 63, rank s
 * >> 3, file s & 7.
 */
#include "tests/support/tb_positions.h"

#include "tablebases/tb_callbacks.h"

namespace {

constexpr int white_codes[6] = {0, WHITE_PAWN, WHITE_KNIGHT, WHITE_BISHOP, WHITE_ROOK, WHITE_QUEEN};
constexpr int black_codes[6] = {0, BLACK_PAWN, BLACK_KNIGHT, BLACK_BISHOP, BLACK_ROOK, BLACK_QUEEN};

// Rank 0 lands on mailbox row 9 and rank 7 on row 2, e.g. square 0 gives 91 and square 63 gives
// 28.
int Board_index(int s) { return (9 - (s >> 3)) * 10 + (s & 7) + 1; }

// The board is laid once; each placement empties only what the last one filled.
int placed[5];
int placed_count = 0;
bool board_ready = false;

void Ready_board() {
  if (board_ready) return;
  for (int i = 0; i < BOARD_SQUARES; ++i) tb_board[i] = OFF_BOARD;
  for (int s = 0; s < 64; ++s) tb_board[Board_index(s)] = EMPTY;
  board_ready = true;
}

void Put(int s, int code) {
  tb_board[Board_index(s)] = code;
  placed[placed_count++] = Board_index(s);
}

int File(int s) { return s & 7; }
int Rank(int s) { return s >> 3; }

bool Occupied(const Tb_shape& shape, const Tb_test_position& p, int s) {
  if (p.king_a == s || p.king_b == s) return true;
  for (int i = 0; i < shape.count; ++i)
    if (p.square[i] == s) return true;
  return false;
}

// Walks outward from the square next to from and reports reaching to before any occupied square or
// the edge; the target itself may be occupied.
bool Slides_to(const Tb_shape& shape, const Tb_test_position& p, int from, int to, int df, int dr) {
  int f = File(from) + df, r = Rank(from) + dr;
  while (f >= 0 && f < 8 && r >= 0 && r < 8) {
    int s = r * 8 + f;
    if (s == to) return true;
    if (Occupied(shape, p, s)) return false;
    f += df;
    r += dr;
  }
  return false;
}

bool Attacks(const Tb_shape& shape, const Tb_test_position& p, int man, int target) {
  int s = p.square[man];
  int df = File(target) - File(s), dr = Rank(target) - Rank(s);
  int adf = df < 0 ? -df : df, adr = dr < 0 ? -dr : dr;
  bool side_a = man < shape.men_a;
  int step_f = df > 0 ? 1 : df < 0 ? -1 : 0, step_r = dr > 0 ? 1 : dr < 0 ? -1 : 0;
  switch (shape.kind[man]) {
    case TB_PAWN:
      return adf == 1 && dr == (side_a ? 1 : -1);
    case TB_KNIGHT:
      return (adf == 1 && adr == 2) || (adf == 2 && adr == 1);
    case TB_BISHOP:
      return adf == adr && adf > 0 && Slides_to(shape, p, s, target, step_f, step_r);
    case TB_ROOK:
      return (adf == 0) != (adr == 0) && Slides_to(shape, p, s, target, step_f, step_r);
    // Any other kind moves like a queen; adf + adr > 0 excludes its own square.
    default:
      return (adf == adr || adf == 0 || adr == 0) && adf + adr > 0 &&
             Slides_to(shape, p, s, target, step_f, step_r);
  }
}

int Random_square(const Tb_shape& shape, int man, std::mt19937& rng) {
  // man -1 stands for a king; pawns get squares 8 to 55, ranks 1 to 6.
  if (man >= 0 && shape.kind[man] == TB_PAWN) return 8 + static_cast<int>(rng() % 48);
  return static_cast<int>(rng() % 64);
}

}  // namespace

Tb_shape Tb_parse_shape(const std::string& name) {
  Tb_shape shape{name, 0, 0, {0, 0, 0}, false};
  // Men before the second 'k' belong to side a, e.g. "kqpkr" gives men_a 2 and kinds queen, pawn,
  // rook; other letters are passed over.
  size_t second_king = name.find('k', 1);
  for (size_t i = 1; i < name.size(); ++i) {
    int kind = 0;
    switch (name[i]) {
      case 'p':
        kind = TB_PAWN;
        break;
      case 'n':
        kind = TB_KNIGHT;
        break;
      case 'b':
        kind = TB_BISHOP;
        break;
      case 'r':
        kind = TB_ROOK;
        break;
      case 'q':
        kind = TB_QUEEN;
        break;
      default:
        continue;
    }
    if (i < second_king) ++shape.men_a;
    shape.kind[shape.count++] = kind;
    shape.pawns = shape.pawns || kind == TB_PAWN;
  }
  return shape;
}

void Tb_clear_board() {
  // Forces the board to be laid again from scratch, border included, and forgets the last
  // placement.
  board_ready = false;
  placed_count = 0;
  Ready_board();
}

void Tb_place(const Tb_shape& shape, const Tb_test_position& p, bool side_a_black) {
  Ready_board();
  for (int i = 0; i < placed_count; ++i) tb_board[placed[i]] = EMPTY;
  placed_count = 0;
  // With side a black every square is turned top to bottom, e.g. square 8 becomes 48, and side a's
  // men take black codes.
  int flip = side_a_black ? 56 : 0;
  Put(p.king_a ^ flip, side_a_black ? BLACK_KING : WHITE_KING);
  Put(p.king_b ^ flip, side_a_black ? WHITE_KING : BLACK_KING);
  for (int i = 0; i < shape.count; ++i) {
    bool black = (i < shape.men_a) == side_a_black;
    Put(p.square[i] ^ flip, black ? black_codes[shape.kind[i]] : white_codes[shape.kind[i]]);
  }
  tb_swap_colours = side_a_black ? 1 : 0;
  Tb_reset_cursor();
  Tb_set_sides();
}

uint32_t Tb_index_at(Tb_index_fn fn, const Tb_shape& shape, const Tb_test_position& p, bool side_a_black,
                     int ep) {
  Tb_place(shape, p, side_a_black);
  // The en passant square is turned with the board so that it stays beside the same pawns.
  if (ep != NO_EN_PASSANT && side_a_black) ep ^= 56;
  return fn(tb_side_white, tb_side_black, ep, side_a_black ? 1 : 0);
}

bool Tb_well_formed(const Tb_shape& shape, const Tb_test_position& p) {
  uint64_t seen = (uint64_t{1} << p.king_a);
  if (seen & (uint64_t{1} << p.king_b)) return false;
  seen |= uint64_t{1} << p.king_b;
  for (int i = 0; i < shape.count; ++i) {
    uint64_t bit = uint64_t{1} << p.square[i];
    if (seen & bit) return false;
    seen |= bit;
    if (shape.kind[i] == TB_PAWN && (Rank(p.square[i]) == 0 || Rank(p.square[i]) == 7)) return false;
  }
  // Kings on adjacent squares are rejected, e.g. squares 0 and 9 give df = -1 and dr = -1.
  int df = File(p.king_a) - File(p.king_b), dr = Rank(p.king_a) - Rank(p.king_b);
  return df < -1 || df > 1 || dr < -1 || dr > 1;
}

bool Tb_legal(const Tb_shape& shape, const Tb_test_position& p, bool side_b_to_move) {
  if (!Tb_well_formed(shape, p)) return false;
  int target = side_b_to_move ? p.king_a : p.king_b;
  for (int i = 0; i < shape.count; ++i) {
    // Illegal when a man of the side to move attacks the other king; kings need no test since
    // adjacency is already excluded.
    bool mover = (i < shape.men_a) != side_b_to_move;
    if (mover && Attacks(shape, p, i, target)) return false;
  }
  return true;
}

bool Tb_ep_possible(const Tb_shape& shape, const Tb_test_position& p, bool side_b_to_move, int ep) {
  // The square lies behind a pawn that just made a double step: rank 2 when side b moves, else
  // rank 5; e.g. ep 20 with side b to move needs side a's pawn on 28, 20 and 12 empty, and a side
  // b pawn on 27 or 29.
  if (ep < 0 || ep >= 64 || Rank(ep) != (side_b_to_move ? 2 : 5)) return false;
  int pawn = side_b_to_move ? ep + 8 : ep - 8;
  int origin = side_b_to_move ? ep - 8 : ep + 8;
  if (Occupied(shape, p, ep) || Occupied(shape, p, origin)) return false;
  bool stepped = false, beside = false;
  for (int i = 0; i < shape.count; ++i) {
    if (shape.kind[i] != TB_PAWN) continue;
    bool side_b_man = i >= shape.men_a;
    int s = p.square[i];
    if (side_b_man != side_b_to_move && s == pawn) stepped = true;
    if (side_b_man == side_b_to_move && Rank(s) == Rank(pawn) && (s == pawn - 1 || s == pawn + 1))
      beside = true;
  }
  return stepped && beside;
}

int Tb_symmetric_square(int s, int symmetry) {
  // Bit 1 mirrors files, bit 2 ranks, bit 4 then swaps file and rank; e.g. square 10 under
  // symmetry 5 becomes 13, then 41.
  if (symmetry & 1) s ^= 7;
  if (symmetry & 2) s ^= 56;
  if (symmetry & 4) s = File(s) * 8 + Rank(s);
  return s;
}

Tb_test_position Tb_symmetric(const Tb_shape& shape, const Tb_test_position& p, int symmetry) {
  Tb_test_position q = p;
  q.king_a = Tb_symmetric_square(p.king_a, symmetry);
  q.king_b = Tb_symmetric_square(p.king_b, symmetry);
  for (int i = 0; i < shape.count; ++i) q.square[i] = Tb_symmetric_square(p.square[i], symmetry);
  return q;
}

bool Tb_on_long_diagonal(int s) { return File(s) == Rank(s); }
bool Tb_on_short_diagonal(int s) { return File(s) + Rank(s) == 7; }

Tb_test_position Tb_random_legal(const Tb_shape& shape, bool side_b_to_move, std::mt19937& rng) {
  for (;;) {
    Tb_test_position p{Random_square(shape, -1, rng), Random_square(shape, -1, rng), {0, 0, 0}};
    for (int i = 0; i < shape.count; ++i) p.square[i] = Random_square(shape, i, rng);
    if (Tb_legal(shape, p, side_b_to_move)) return p;
  }
}

Tb_test_position Tb_random_ep(const Tb_shape& shape, bool side_b_to_move, std::mt19937& rng, int& ep) {
  int stepped = -1, capturer = -1;
  // The first pawn of each side is used: the side not to move's as the one that stepped, the
  // mover's as the capturer.
  for (int i = 0; i < shape.count; ++i) {
    if (shape.kind[i] != TB_PAWN) continue;
    bool side_b_man = i >= shape.men_a;
    if (side_b_man != side_b_to_move && stepped < 0) stepped = i;
    if (side_b_man == side_b_to_move && capturer < 0) capturer = i;
  }
  for (;;) {
    Tb_test_position p = Tb_random_legal(shape, side_b_to_move, rng);
    int file = static_cast<int>(rng() % 8);
    int pawn = (side_b_to_move ? 3 : 4) * 8 + file;
    // The capturer goes one file higher on file 0, one lower on file 7, and to a random side
    // elsewhere.
    int side = (file == 0 || (file != 7 && rng() % 2)) ? 1 : -1;
    p.square[stepped] = pawn;
    p.square[capturer] = pawn + side;
    ep = side_b_to_move ? pawn - 8 : pawn + 8;
    if (Tb_legal(shape, p, side_b_to_move) && Tb_ep_possible(shape, p, side_b_to_move, ep)) return p;
  }
}
