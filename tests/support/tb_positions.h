// Test-only tablebase positions: a table's men parsed from its name, positions
// of that material in tablebase squares (a1 = 0), placed on the probe's board
// copy, legality, board symmetries and random legal positions.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "tablebases/tb_types.h"

struct Tb_shape {
  std::string name;
  int men_a;    // side A's men come first
  int count;    // all men besides the kings
  int kind[3];  // TB_PAWN .. TB_QUEEN in name order
  bool pawns;
};

// Squares as seen with side A White: side A's pawns move toward rank 8.
struct Tb_test_position {
  int king_a;
  int king_b;
  int square[3];
};

Tb_shape Tb_parse_shape(const std::string& name);

// Fills tb_board and the callbacks' state. With side_a_black the position goes on
// the board mirrored top to bottom with colours exchanged, the same position for
// the table, so an index function must be called with invert 1.
void Tb_place(const Tb_shape& shape, const Tb_test_position& p, bool side_a_black);
// Lays an empty board; needed after a test writes tb_board itself.
void Tb_clear_board();
// The index of the placed position; ep in the orientation of side A White.
uint32_t Tb_index_at(Tb_index_fn fn, const Tb_shape& shape, const Tb_test_position& p, bool side_a_black,
                     int ep = NO_EN_PASSANT);

// Distinct squares, kings apart, pawns on ranks 2 to 7.
bool Tb_well_formed(const Tb_shape& shape, const Tb_test_position& p);
// Well formed and the side not to move is not in check.
bool Tb_legal(const Tb_shape& shape, const Tb_test_position& p, bool side_b_to_move);
// Whether the side to move can capture en passant onto ep (the double step just made,
// the squares passed over and left empty, a pawn of the side to move beside it).
bool Tb_ep_possible(const Tb_shape& shape, const Tb_test_position& p, bool side_b_to_move, int ep);

// The eight board symmetries: bit 0 mirrors files, bit 1 ranks, bit 2 reflects in a1-h8.
int Tb_symmetric_square(int s, int symmetry);
Tb_test_position Tb_symmetric(const Tb_shape& shape, const Tb_test_position& p, int symmetry);
bool Tb_on_long_diagonal(int s);   // a1-h8
bool Tb_on_short_diagonal(int s);  // a8-h1

Tb_test_position Tb_random_legal(const Tb_shape& shape, bool side_b_to_move, std::mt19937& rng);
// A random legal position in which the side to move can take en passant; the
// passed-over square goes to ep. The shape must have a pawn on each side.
Tb_test_position Tb_random_ep(const Tb_shape& shape, bool side_b_to_move, std::mt19937& rng, int& ep);
