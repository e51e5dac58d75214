// Checks shared by the index tests of every table size.
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/support/tb_catalogue_rows.h"
#include "tests/support/tb_positions.h"

// Where a side's en-passant entries begin: after every entry without en passant.
// The range for tables without such entries.
inline uint32_t Tb_ep_region_start(const Tb_catalogue_row& row, int side) {
  std::string name = row.name;
  if (name == "kpkp") return 3838208;
  if (name == "kppkp") return side == 0 ? 83106866 : 88278784;
  if (name.size() == 5 && name.substr(2) == "pkp") {
    const uint32_t piece_entries[] = {102748, 106500, 105684, 100212};  // N B R Q over the pawn king pairs
    int piece = static_cast<int>(std::string("nbrq").find(name[1]));
    return row.range[side] - (side == 0 ? piece_entries[piece] * 14 : 1806 * 812);
  }
  return row.range[side];
}

inline bool Tb_symmetry_kept(const Tb_shape& shape, const Tb_test_position& p, int symmetry) {
  if (shape.pawns) return symmetry == 0 || symmetry == 1;
  bool long_diagonal = Tb_on_long_diagonal(p.king_a) && Tb_on_long_diagonal(p.king_b);
  bool short_diagonal = Tb_on_short_diagonal(p.king_a) && Tb_on_short_diagonal(p.king_b);
  return !long_diagonal && !short_diagonal;
}

// Every symmetric image of a legal position and the same position with colours
// exchanged share its entry; the entry lies below the stored size. Returns the
// number of failures, reporting the first.
inline int Tb_check_images(const Tb_catalogue_row& row, int side, const Tb_shape& shape,
                           const Tb_test_position& p, int ep) {
  uint32_t entry = Tb_index_at(row.index[side], shape, p, false, ep);
  if (entry >= row.size[side]) {
    ADD_FAILURE() << row.name << " side " << side << " entry " << entry << " beyond size " << row.size[side];
    return 1;
  }
  if ((entry >= Tb_ep_region_start(row, side)) != (ep != NO_EN_PASSANT)) {
    ADD_FAILURE() << row.name << " side " << side << " entry " << entry
                  << " on the wrong side of the en-passant"
                  << " region, ep " << ep;
    return 1;
  }
  for (int black = 0; black < 2; ++black)
    for (int symmetry = 0; symmetry < 8; ++symmetry) {
      if (!Tb_symmetry_kept(shape, p, symmetry)) continue;
      int image_ep = ep == NO_EN_PASSANT ? ep : Tb_symmetric_square(ep, symmetry);
      uint32_t image =
          Tb_index_at(row.index[side], shape, Tb_symmetric(shape, p, symmetry), black != 0, image_ep);
      if (image != entry) {
        ADD_FAILURE() << row.name << " side " << side << " symmetry " << symmetry << " colours exchanged "
                      << black << ": " << image << " != " << entry;
        return 1;
      }
    }
  return 0;
}

// Sampled legal positions, with en passant where both sides have pawns.
inline void Tb_check_sampled(const Tb_catalogue_row& row, int samples, uint32_t seed) {
  Tb_shape shape = Tb_parse_shape(row.name);
  bool en_passant = false;
  bool pawn_a = false, pawn_b = false;
  for (int i = 0; i < shape.count; ++i) {
    if (shape.kind[i] != TB_PAWN) continue;
    (i < shape.men_a ? pawn_a : pawn_b) = true;
  }
  en_passant = pawn_a && pawn_b;
  std::mt19937 rng(seed);
  for (int side = 0; side < 2; ++side) {
    int failures = 0;
    for (int n = 0; n < samples && failures == 0; ++n)
      failures += Tb_check_images(row, side, shape, Tb_random_legal(shape, side == 1, rng), NO_EN_PASSANT);
    for (int n = 0; en_passant && n < samples / 4 && failures == 0; ++n) {
      int ep = NO_EN_PASSANT;
      Tb_test_position p = Tb_random_ep(shape, side == 1, rng, ep);
      failures += Tb_check_images(row, side, shape, p, ep);
    }
  }
}
