#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "search/search_globals.h"
#include "tablebases/tb_callbacks.h"
#include "tablebases/tb_files.h"
#include "tablebases/tb_probe.h"
#include "tests/support/fen.h"
#include "tests/support/search_env.h"
#include "tests/support/temp_directory.h"

namespace {

constexpr uint32_t MARKED_ENTRY = 1234;
constexpr int MARKER_VALUE = 5;

struct Index_call {
  int side_a;
  int side_b;
  int ep_square;
  int invert;
  int swap_colours;
};
std::vector<Index_call> index_calls;

uint32_t Recording_index(int side_a, int side_b, int ep_square, int invert) {
  index_calls.push_back({side_a, side_b, ep_square, invert, tb_swap_colours});
  return MARKED_ENTRY;
}

uint32_t Out_of_range_index(int, int, int, int) { return TB_NO_INDEX; }

void Write_marked_file(const std::string& path, long length) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(ftruncate(fileno(f), length), 0);
  std::fseek(f, MARKED_ENTRY, SEEK_SET);
  std::fputc(MARKER_VALUE, f);
  std::fclose(f);
}

class TbProbe : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Made once per test program, removed when it ends.
    static const Temp_directory tables("probe");
    const std::string& dir = tables.Path();
    Write_marked_file(dir + "/krk.nbw", 27030);
    Write_marked_file(dir + "/krk.nbb", 28644);
    Write_marked_file(dir + "/kpkp.nbw", 3863492);
    Write_marked_file(dir + "/kpkp.nbb", 3863492);
    Write_marked_file(dir + "/kpk.nbb", 84012);
    max_tb_men = Tb_init(dir.c_str());
    static std::vector<unsigned char> cache(1 << 20);
    Tb_cache_init(cache.data(), static_cast<int>(cache.size()));
    for (int id : {1, 4, 6})
      for (int side = 0; side < 2; ++side) tb_descriptors[id].index_fn[side] = Recording_index;
  }
  void SetUp() override { index_calls.clear(); }

  // Probes a position; returns whether a score came back.
  bool Probe(const std::string& fen, int* score) {
    Table pos;
    EXPECT_TRUE(Load_fen(pos, fen)) << fen;
    return Tb_probe_node(pos, score) == 1;
  }
};

TEST_F(TbProbe, ChoosesTableSideInvertAndColourSwap) {
  struct Case {
    const char* fen;
    int side_a_is_black;
    int invert;
  };
  const Case cases[] = {
      {"8/8/8/8/8/2k5/8/K6R w - -", 0, 0},  // krk, White's rook, White to move: side 0
      {"8/8/8/8/8/2k5/8/K6R b - -", 0, 0},  // side 1
      {"8/8/8/8/8/2K5/8/k6r b - -", 1, 1},  // Black's rook, Black to move: side 0
      {"8/8/8/8/8/2K5/8/k6r w - -", 1, 1},
      {"8/8/4p3/8/8/4P3/8/K6k w - -", 1, 1},  // kpkp always with colours exchanged
  };
  for (const Case& c : cases) {
    index_calls.clear();
    int score = 0;
    ASSERT_TRUE(Probe(c.fen, &score)) << c.fen;
    EXPECT_EQ(score, TB_SCORE_BASE + MARKER_VALUE) << c.fen;
    ASSERT_EQ(index_calls.size(), 1u);
    EXPECT_EQ(index_calls[0].side_a, TB_SIDE_A_TAG);
    EXPECT_EQ(index_calls[0].side_b, TB_SIDE_B_TAG);
    EXPECT_EQ(index_calls[0].invert, c.invert) << c.fen;
    EXPECT_EQ(index_calls[0].swap_colours, c.side_a_is_black) << c.fen;
    EXPECT_EQ(index_calls[0].ep_square, NO_EN_PASSANT);
  }
}

TEST_F(TbProbe, EnPassantArgumentOnlyWhenTheSideToMoveCanTake) {
  int score = 0;
  // White has just played e2e4 beside a black pawn on d4: the argument is e3 (20).
  ASSERT_TRUE(Probe("8/8/8/8/3pP3/8/8/K6k b - e3", &score));
  EXPECT_EQ(index_calls.back().ep_square, 20);
  // No black pawn beside the pawn that advanced.
  ASSERT_TRUE(Probe("8/8/8/8/p3P3/8/8/K6k b - e3", &score));
  EXPECT_EQ(index_calls.back().ep_square, NO_EN_PASSANT);
  // After a null move the pawn on the en-passant square belongs to the side to move.
  Table pos;
  ASSERT_TRUE(Load_fen(pos, "8/8/8/8/3pP3/8/8/K6k b - e3"));
  pos.side_to_move = WHITE;
  ASSERT_EQ(Tb_probe_node(pos, &score), 1);
  EXPECT_EQ(index_calls.back().ep_square, NO_EN_PASSANT);
}

TEST_F(TbProbe, NoProbeWithoutTableFileOrEntry) {
  int score = 0;
  // kpk with White to move: only the side-B file is registered.
  EXPECT_FALSE(Probe("8/8/8/8/8/2k5/4P3/K7 w - -", &score));
  EXPECT_TRUE(Probe("8/8/8/8/8/2k5/4P3/K7 b - -", &score));
  // Material without a table, and more than five men.
  EXPECT_FALSE(Probe("8/8/8/8/8/2k5/8/K5NN w - -", &score));
  EXPECT_FALSE(Probe("8/8/8/8/8/2k5/8/K2QQQRR w - -", &score));
  // An index beyond the stored entries gives no probe.
  tb_descriptors[4].index_fn[0] = Out_of_range_index;
  EXPECT_FALSE(Probe("8/8/8/8/8/2k5/8/K6R w - -", &score));
  tb_descriptors[4].index_fn[0] = Recording_index;
}

TEST(TbProbeScore, KppkpLostEntriesScoreWithoutARead) {
  int score = 0;
  ASSERT_EQ(Tb_probe_score(36, 1, 56802428, &score), 1);
  EXPECT_EQ(score, -32639);
  ASSERT_EQ(Tb_probe_score(36, 1, 71071628, &score), 1);
  EXPECT_EQ(score, -32639);
}

}  // namespace

namespace {

// The search's tablebase step returns the probe's score at once, outside the window.
TEST_F(TbProbe, SearchReturnsTheTableScoreUnclamped) {
  Prepare_engine();
  Quiet_input quiet;
  Reset_search_state(5);
  Table pos;
  ASSERT_TRUE(Load_fen(pos, "8/8/8/8/8/2k5/8/K6R w - -"));
  Table before = pos;
  ply = 1;
  int score = pos.Search(pos, 4, -100, 100);
  EXPECT_EQ(score, TB_SCORE_BASE + MARKER_VALUE);
  EXPECT_EQ(Table_difference(pos, before), "");
}

}  // namespace
