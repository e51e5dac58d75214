/*
 * Checks, through the tablebase calls alone, that piece counts map to signed table ids, that table
 * names parse into counts, that the catalogue holds its tables in a fixed order, and how stored
 * bytes become scores. The fixture builds the tree, fills the catalogue and registers every
 * descriptor once for the whole suite, so the lookups depend on all three steps.
 */
#include <gtest/gtest.h>

#include "tablebases/tb_catalogue.h"
#include "tablebases/tb_probe.h"
#include "tablebases/tb_tree.h"

namespace {

// White P N B R Q, then Black P N B R Q.
struct Tree_case {
  const char* what;
  // Ten counts in the order given above, so index 5 is the first Black slot.
  int counts[10];
  int expected;
};

class TbTree : public ::testing::Test {
 protected:
  // Runs once per suite; a failed ASSERT returns from setup at once and leaves the later ids
  // unregistered.
  static void SetUpTestSuite() {
    Tb_build_tree();
    Tb_fill_catalogue();
    for (int id = 1; id <= TB_TABLE_COUNT; ++id) ASSERT_TRUE(Tb_register_in_tree(tb_descriptors[id]));
  }
};

TEST_F(TbTree, MaterialMapsToSignedTableIds) {
  // Kppkp, two White pawns against one Black pawn, gives 36, the slot where the catalogue test
  // finds that name; material with no table, material past the tree and a negative count all give
  // 0.
  const Tree_case cases[] = {
      {"bare kings", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"white pawn", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1},
      {"black pawn", {0, 0, 0, 0, 0, 1, 0, 0, 0, 0}, -1},
      {"white rook", {0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, 4},
      {"black rook", {0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, -4},
      {"pawn each", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0}, -6},
      {"knight each", {0, 1, 0, 0, 0, 0, 1, 0, 0, 0}, -8},
      {"white bishop, black knight", {0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, 10},
      {"white knight, black bishop", {0, 1, 0, 0, 0, 0, 0, 1, 0, 0}, -10},
      {"kppkp", {2, 0, 0, 0, 0, 1, 0, 0, 0, 0}, 36},
      {"kbnkp", {0, 1, 1, 0, 0, 1, 0, 0, 0, 0}, 56},
      {"kqqqk", {0, 0, 0, 0, 3, 0, 0, 0, 0, 0}, 145},
      {"kqqqk for Black", {0, 0, 0, 0, 0, 0, 0, 0, 0, 3}, -145},
      {"two against two has no table", {1, 1, 0, 0, 0, 1, 1, 0, 0, 0}, 0},
      {"four men beyond the tree", {4, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"negative count", {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
  };
  for (const Tree_case& c : cases) EXPECT_EQ(Tb_lookup_counts(c.counts), c.expected) << c.what;
}

TEST(TbNames, ParsesBothSides) {
  int counts[10];
  Tb_parse_name(counts, "kqrkp");
  const int expected[10] = {0, 0, 0, 1, 1, 1, 0, 0, 0, 0};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(counts[i], expected[i]) << i;
  // Reusing counts checks that each parse rewrites all ten slots: indices 3, 4 and 5, set by
  // kqrkp, must read 0 again.
  Tb_parse_name(counts, "kbnnk");
  const int expected2[10] = {0, 2, 1, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(counts[i], expected2[i]) << i;
}

TEST(TbNames, CatalogueIsInFamilyOrder) {
  Tb_fill_catalogue();
  EXPECT_STREQ(tb_descriptors[1].name, "kpk");
  EXPECT_STREQ(tb_descriptors[36].name, "kppkp");
  EXPECT_STREQ(tb_descriptors[41].name, "knpkp");
  EXPECT_STREQ(tb_descriptors[56].name, "kbnkp");
  EXPECT_STREQ(tb_descriptors[110].name, "kqqkq");
  EXPECT_STREQ(tb_descriptors[145].name, "kqqqk");
  for (int id = 1; id <= TB_TABLE_COUNT; ++id) {
    EXPECT_EQ(tb_descriptors[id].id, id);
    EXPECT_NE(tb_descriptors[id].index_fn[0], nullptr);
    EXPECT_NE(tb_descriptors[id].index_fn[1], nullptr);
  }
  EXPECT_EQ(Tb_catalogue_size(4, 0), 27030u);
  EXPECT_EQ(Tb_catalogue_size(116, 1), 307483920u);
}

TEST(TbScore, StoredBytesMapToScores) {
  // Bytes 1 to 127 give 32640 plus the byte and -1 to -126 give its negation, while -127 and -128
  // fall outside that rule.
  const int cases[][2] = {{0, 0},         {1, 32641},   {126, 32766},  {127, 32767},
                          {-1, -32641},   {-126, -32766}, {-127, -32640}, {-128, 32640}};
  for (const auto& c : cases) EXPECT_EQ(Tb_score_of_value(c[0]), c[1]) << c[0];
}

}  // namespace
