// Three- and four-man tables, every position (or every position of the chosen
// squares of the king to move): each legal position has its own
// entry below the stored size, and nothing at all reaches beyond the range.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tablebases/index/tb_enum.h"
#include "tablebases/index/tb_index.h"
#include "tests/support/tb_catalogue_rows.h"
#include "tests/support/tb_positions.h"
#include "tests/tbindex/index_check.h"

namespace {

class Small_tables : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() { Tb_init_enumerations(); }
};

struct Exhaust_result {
  uint64_t legal = 0;
  uint64_t en_passant = 0;
  uint32_t largest = 0;      // over legal positions
  uint32_t largest_any = 0;  // over every position with an entry
  int failures = 0;
};

#ifdef BELVANE_SANITIZE_BUILD
constexpr int SAMPLES = 300;
#else
constexpr int SAMPLES = 1500;
#endif

enum King_squares { EVERY_KING_SQUARE, HALF_THE_KING_SQUARES, A_FEW_KING_SQUARES };

// Every square of the king to move where that is quick; for the larger four-man
// tables half of them (one square colour) unless BELVANE_FULL_INDEX_TESTS is set;
// sanitizer builds a few squares only.
King_squares Coverage(const std::string& name) {
#ifdef BELVANE_SANITIZE_BUILD
  return name.size() == 3 ? EVERY_KING_SQUARE : A_FEW_KING_SQUARES;
#else
  if (name.size() == 3 || name == "kpkp" || name == "kppk" || getenv("BELVANE_FULL_INDEX_TESTS") != nullptr)
    return EVERY_KING_SQUARE;
  return HALF_THE_KING_SQUARES;
#endif
}

bool Covered(King_squares coverage, int ks) {
  switch (coverage) {
    case EVERY_KING_SQUARE:
      return true;
    case HALF_THE_KING_SQUARES:
      return (Sq_file(ks) + Sq_rank(ks)) % 2 == 0;
    default:
      return ks % 11 == 0;
  }
}

bool Canonical(const Tb_shape& shape, int ks, int ko) {
  if (shape.pawns) return Sq_file(ks) <= 3;
  return in_triangle[ks] && (off_diagonal[ks] || on_or_below_diagonal[ko]);
}

// Positions with the king to move already where normalisation puts it, so no
// two of them are images of each other under the symmetries the index folds.
Exhaust_result Exhaust(const Tb_catalogue_row& row, int side, King_squares coverage) {
  Tb_shape shape = Tb_parse_shape(row.name);
  Tb_index_fn fn = row.index[side];
  bool b_to_move = side == 1;
  std::vector<uint64_t> taken((row.range[side] + 63) / 64, 0);
  Exhaust_result result;
  auto record = [&](const Tb_test_position& p, int ep, bool legal) {
    uint32_t entry = Tb_index_at(fn, shape, p, false, ep);
    if (entry != TB_NO_INDEX && entry >= row.range[side]) {
      if (result.failures++ == 0)
        ADD_FAILURE() << row.name << " side " << side << ": " << entry << " beyond range";
      return;
    }
    if (entry != TB_NO_INDEX) result.largest_any = std::max(result.largest_any, entry);
    if (!legal) return;
    if (entry == TB_NO_INDEX || entry >= row.size[side] ||
        (entry >= Tb_ep_region_start(row, side)) != (ep != NO_EN_PASSANT)) {
      if (result.failures++ == 0)
        ADD_FAILURE() << row.name << " side " << side << " legal position gets " << entry << " (kings "
                      << p.king_a << " " << p.king_b << " men " << p.square[0] << " " << p.square[1] << ")";
      return;
    }
    uint64_t bit = uint64_t{1} << (entry & 63);
    if (taken[entry >> 6] & bit) {
      if (result.failures++ == 0)
        ADD_FAILURE() << row.name << " side " << side << ": entry " << entry << " twice";
      return;
    }
    taken[entry >> 6] |= bit;
    result.largest = std::max(result.largest, entry);
    ++(ep == NO_EN_PASSANT ? result.legal : result.en_passant);
  };
  int lo[2] = {0, 0}, hi[2] = {0, 0};
  for (int i = 0; i < shape.count; ++i) {
    lo[i] = shape.kind[i] == TB_PAWN ? 8 : 0;
    hi[i] = shape.kind[i] == TB_PAWN ? 55 : 63;
  }
  bool like = shape.count == 2 && shape.men_a == 2 && shape.kind[0] == shape.kind[1];
  bool both_pawns =
      shape.count == 2 && shape.men_a == 1 && shape.kind[0] == TB_PAWN && shape.kind[1] == TB_PAWN;
  for (int ks = 0; ks < 64 && result.failures == 0; ++ks) {
    if (!Covered(coverage, ks)) continue;
    for (int ko = 0; ko < 64; ++ko) {
      if (ks == ko || !Canonical(shape, ks, ko)) continue;
      Tb_test_position p{b_to_move ? ko : ks, b_to_move ? ks : ko, {0, 0, 0}};
      for (int a = lo[0]; a <= hi[0]; ++a) {
        if (a == ks || a == ko) continue;
        p.square[0] = a;
        if (shape.count == 1) {
          record(p, NO_EN_PASSANT, Tb_legal(shape, p, b_to_move));
          continue;
        }
        for (int b = like ? a + 1 : lo[1]; b <= hi[1]; ++b) {
          if (b == ks || b == ko || b == a) continue;
          p.square[1] = b;
          bool legal = Tb_legal(shape, p, b_to_move);
          record(p, NO_EN_PASSANT, legal);
          if (!both_pawns || !legal) continue;
          int ep = b_to_move ? a - 8 : b + 8;  // the other side's pawn has just stepped two squares
          if (Tb_ep_possible(shape, p, b_to_move, ep)) record(p, ep, true);
        }
      }
    }
  }
  return result;
}

TEST_P(Small_tables, EveryLegalPositionHasItsOwnEntryBelowTheStoredSize) {
  const Tb_catalogue_row& row = tb_catalogue_rows[GetParam() - 1];
  for (int side = 0; side < 2; ++side) {
    King_squares coverage = Coverage(row.name);
    Exhaust_result r = Exhaust(row, side, coverage);
    EXPECT_EQ(r.failures, 0) << row.name << " side " << side;
    EXPECT_GT(r.legal, 0u);
    if (std::string(row.name) == "kpkp") {
      EXPECT_GT(r.en_passant, 0u);
    }
    // The last legal position holds the last stored entry: the short files end exactly there.
    if (coverage != EVERY_KING_SQUARE) continue;
    EXPECT_EQ(r.largest + 1, row.size[side]) << row.name << " side " << side;
    // The numbering's last slot puts two unlike men on one square in these two.
    bool last_slot_unused = side == 0 && (std::string(row.name) == "kbnk" || std::string(row.name) == "kqrk");
    EXPECT_EQ(r.largest_any + 1 + (last_slot_unused ? 1 : 0), row.range[side])
        << row.name << " side " << side;
  }
}

TEST_P(Small_tables, SymmetricImagesShareTheirEntry) {
  Tb_check_sampled(tb_catalogue_rows[GetParam() - 1], SAMPLES, 1000 + GetParam());
}

std::string Table_name(const ::testing::TestParamInfo<int>& info) {
  return tb_catalogue_rows[info.param - 1].name;
}

INSTANTIATE_TEST_SUITE_P(ThreeAndFourMen, Small_tables, ::testing::Range(1, 36), Table_name);

}  // namespace
