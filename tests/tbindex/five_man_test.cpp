// Five-man tables: sampled legal positions (en passant included) stay below the
// stored size and share their entry with their images; over fixed king pairs
// every placement of the men has its own entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tablebases/index/tb_enum.h"
#include "tablebases/index/tb_index.h"
#include "tests/support/tb_catalogue_rows.h"
#include "tests/support/tb_positions.h"
#include "tests/tbindex/index_check.h"

namespace {

#ifdef BELVANE_SANITIZE_BUILD
constexpr int SAMPLES = 150;
constexpr bool EVERY_TABLE = false;
#else
constexpr int SAMPLES = 1500;
constexpr bool EVERY_TABLE = true;
#endif

class Five_man : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() { Tb_init_enumerations(); }
};

int Sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

struct Pair_result {
  size_t positions = 0;
  size_t en_passant = 0;
  int failures = 0;
};

// The king to move on ks and the other on ko, both where normalisation leaves
// them and on no diagonal symmetry, so distinct placements are never images.
Pair_result Fixed_king_pair(const Tb_catalogue_row& row, int side, int ks, int ko) {
  Tb_shape shape = Tb_parse_shape(row.name);
  bool b_to_move = side == 1;
  Tb_test_position p{b_to_move ? ko : ks, b_to_move ? ks : ko, {0, 0, 0}};
  std::vector<uint32_t> entries;
  Pair_result result;
  auto record = [&](int ep) {
    uint32_t entry = Tb_index_at(row.index[side], shape, p, false, ep);
    if (entry >= row.size[side] || (entry >= Tb_ep_region_start(row, side)) != (ep != NO_EN_PASSANT)) {
      if (result.failures++ == 0)
        ADD_FAILURE() << row.name << " side " << side << " entry " << entry << " men " << p.square[0] << " "
                      << p.square[1] << " " << p.square[2] << " ep " << ep;
      return;
    }
    entries.push_back(entry);
    if (ep != NO_EN_PASSANT) ++result.en_passant;
  };
  int lo[3], hi[3];
  for (int i = 0; i < 3; ++i) {
    lo[i] = shape.kind[i] == TB_PAWN ? 8 : 0;
    hi[i] = shape.kind[i] == TB_PAWN ? 55 : 63;
  }
  // Like men of one side are counted once: each later one above the one before.
  auto like_before = [&](int i) {
    return i > 0 && shape.kind[i] == shape.kind[i - 1] && (i < shape.men_a) == (i - 1 < shape.men_a);
  };
  for (int a = lo[0]; a <= hi[0]; ++a) {
    p.square[0] = a;
    for (int b = like_before(1) ? a + 1 : lo[1]; b <= hi[1]; ++b) {
      p.square[1] = b;
      for (int c = like_before(2) ? b + 1 : lo[2]; c <= hi[2]; ++c) {
        p.square[2] = c;
        if (!Tb_legal(shape, p, b_to_move)) continue;
        record(NO_EN_PASSANT);
        for (int i = 0; i < shape.count; ++i) {
          if (shape.kind[i] != TB_PAWN || (i >= shape.men_a) == b_to_move) continue;
          int ep = p.square[i] + (b_to_move ? -8 : 8);
          if (Tb_ep_possible(shape, p, b_to_move, ep)) record(ep);
        }
      }
    }
  }
  std::sort(entries.begin(), entries.end());
  auto twice = std::adjacent_find(entries.begin(), entries.end());
  if (twice != entries.end()) {
    ++result.failures;
    ADD_FAILURE() << row.name << " side " << side << ": entry " << *twice << " given to two positions";
  }
  result.positions = entries.size();
  return result;
}

bool En_passant_table(const std::string& name) { return name.size() == 5 && name.substr(2) == "pkp"; }

TEST_P(Five_man, SampledPositionsStayBelowTheSizeAndShareTheirImagesEntry) {
  Tb_check_sampled(tb_catalogue_rows[GetParam() - 1], SAMPLES, 5000 + GetParam());
}

TEST_P(Five_man, PositionsOfFixedKingPairsHaveTheirOwnEntries) {
  const Tb_catalogue_row& row = tb_catalogue_rows[GetParam() - 1];
  if (!EVERY_TABLE && GetParam() % 9 != 0 && !En_passant_table(row.name)) GTEST_SKIP();
  Tb_shape shape = Tb_parse_shape(row.name);
  struct King_pair {
    const char *ks, *ko;
  };
  // Pawnless: off the diagonal, then on it with the other king below it.
  const King_pair pawnless[] = {{"c2", "f6"}, {"b2", "g3"}};
  const King_pair pawn[] = {{"c2", "f6"}, {"d7", "b4"}};
  // Tables take the two king pairs in turn; those with en passant take both.
  bool both = EVERY_TABLE && En_passant_table(row.name);
  for (int k = both ? 0 : GetParam() % 2; k < (both ? 2 : GetParam() % 2 + 1); ++k)
    for (int side = 0; side < 2; ++side) {
      const King_pair& pair = shape.pawns ? pawn[k] : pawnless[k];
      Pair_result r = Fixed_king_pair(row, side, Sq(pair.ks), Sq(pair.ko));
      EXPECT_EQ(r.failures, 0) << row.name << " side " << side << " kings " << pair.ks << " " << pair.ko;
      EXPECT_GT(r.positions, 1000u);
      if (En_passant_table(row.name)) {
        EXPECT_GT(r.en_passant, 0u) << row.name << " side " << side;
      }
    }
}

std::string Table_name(const ::testing::TestParamInfo<int>& info) {
  return tb_catalogue_rows[info.param - 1].name;
}

INSTANTIATE_TEST_SUITE_P(FiveMen, Five_man, ::testing::Range(36, 146), Table_name);

}  // namespace
