/*
 * Builds the board's lookup tables: a bit per square, knight and king targets, the lines through
 * each square, and, for each pair of squares, whether they share a line or a knight jump and the
 * step between them. Init_attack_masks runs Init_bit_masks first, since its masks are unions of
 * square_mask.
 */
#include "position/geometry.h"

#include <cstdlib>
#include <cstring>

namespace {

// On a board ten squares wide, ±21 and ±19 move two ranks and one file, and ±8 and ±12 move one
// rank and two files.
constexpr int KNIGHT_JUMPS[8] = {21, 19, 8, 12, -21, -19, -8, -12};
constexpr int KING_STEPS[8] = {10, -10, 11, 1, -1, -11, -9, 9};

uint64_t Union_of_targets(int sq, const int (&offsets)[8]) {
  uint64_t set = 0;
  // A target that square_of_bit names no bit for keeps a mask of 0, so a jump off the board adds
  // nothing.
  for (int offset : offsets) set |= square_mask[sq + offset];
  return set;
}

}  // namespace

void Init_bit_masks() {
  for (uint64_t& mask : square_mask) mask = 0;
  for (int n = 0; n < 64; ++n) {
    square_mask[square_of_bit[n]] = 1ULL << n;
    bit_mask[n] = 1ULL << n;
  }
}

void Init_attack_masks() {
  Init_bit_masks();
  for (int sq = 0; sq < BOARD_SQUARES; ++sq) {
    knight_mask[sq] = 0;
    king_mask[sq] = 0;
  }
  // From 21 to 98 every jump stays inside the 120 squares (21 - 21 = 0, 98 + 21 = 119).
  for (int sq = A8; sq <= H1; ++sq) {
    knight_mask[sq] = Union_of_targets(sq, KNIGHT_JUMPS);
    king_mask[sq] = Union_of_targets(sq, KING_STEPS);
  }
  for (int a = 0; a < BOARD_SQUARES; ++a) {
    file_rank_mask[a] = 0;
    diagonal_mask[a] = 0;
    for (int b = 0; b < BOARD_SQUARES; ++b) {
      // A square's own bit lies in both of its masks, since a equal to b matches every index.
      if (file_index[a] == file_index[b] || rank_index[a] == rank_index[b]) file_rank_mask[a] |= square_mask[b];
      if (diag9_index[a] == diag9_index[b] || diag11_index[a] == diag11_index[b]) diagonal_mask[a] |= square_mask[b];
    }
  }
}

void Init_square_relations() {
  for (int a = 0; a < BOARD_SQUARES; ++a) {
    for (int b = 0; b < BOARD_SQUARES; ++b) {
      const int distance = std::abs(a - b);
      const bool related = file_index[a] == file_index[b] || rank_index[a] == rank_index[b] ||
                           diag9_index[a] == diag9_index[b] ||
                           diag11_index[a] == diag11_index[b] || distance == 8 ||
                           distance == 12 || distance == 19 || distance == 21;
      reach_table[a][b] = a != b && related ? 1 : 0;
      const bool toward_rank_8 = rank_index[a] >= rank_index[b];
      int step = 0;
      // The step leads from a toward b, as Is_exposed scans from the king toward sq. For a equal
      // to b the file test matches and gives -10, not 0.
      if (file_index[a] == file_index[b]) step = toward_rank_8 ? -10 : 10;
      else if (rank_index[a] == rank_index[b]) step = file_index[a] >= file_index[b] ? -1 : 1;
      else if (diag9_index[a] == diag9_index[b]) step = toward_rank_8 ? -9 : 9;
      else if (diag11_index[a] == diag11_index[b]) step = toward_rank_8 ? -11 : 11;
      line_step[a][b] = static_cast<int8_t>(step);
    }
  }
}

int Square_from_text(const char* text) {
  // Only the first two characters count, so "e2e4" gives the square named "e2"; a shorter text
  // gives 0.
  if (text[0] == '\0' || text[1] == '\0') return 0;
  const char name[3] = {text[0], text[1], '\0'};
  return Square_from_name(name);
}

int Square_from_name(const char* name) {
  if (name == nullptr) return 0;
  for (int sq = 0; sq < BOARD_SQUARES; ++sq)
    if (std::strcmp(square_names[sq], name) == 0) return sq;
  return 0;
}
