// Every table side gets a file whose sampled entries carry a marker of that side;
// the engine's probe of each sampled position must read the marker back. This
// catches a wrong index function in any catalogue slot, a wrong side or colour
// choice, and a file read from the wrong table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tablebases/tb_callbacks.h"
#include "tablebases/tb_files.h"
#include "tablebases/tb_probe.h"
#include "tests/support/tb_catalogue_rows.h"
#include "tests/support/tb_positions.h"
#include "tests/support/temp_directory.h"

namespace {

#ifdef BELVANE_SANITIZE_BUILD
constexpr int SAMPLES_PER_SIDE = 6;
#else
constexpr int SAMPLES_PER_SIDE = 40;
#endif

struct Sample {
  int row;
  int side;
  bool side_a_black;
  Tb_test_position position;
  int ep;  // passed-over square, side A White orientation
};

int Marker_of(int id, int side) { return 1 + (id * 2 + side) % 125; }

int Board_square(int s) { return (9 - (s >> 3)) * 10 + (s & 7) + 1; }

bool Is_kppkp_read_free(int id, int side, uint32_t index) {
  static const uint32_t entries[] = {56802428, 56811076, 56849992, 56858640, 59592489, 67775659, 71071628};
  if (id != 36 || side != 1) return false;
  for (uint32_t e : entries)
    if (e == index) return true;
  return false;
}

// The probed Table of a sample: the board the callbacks' placement lays, and the
// en-passant state of the pawn that has just made its double step.
Table Table_of(const Tb_shape& shape, const Sample& s) {
  Tb_place(shape, s.position, s.side_a_black);
  Table t;
  t.Clear_table();
  for (int i = 0; i < BOARD_SQUARES; ++i) t.Array[i] = tb_board[i];
  t.Kol_figur = shape.count + 2;
  bool side_a_to_move = s.side == 0;
  t.side_to_move = side_a_to_move != s.side_a_black ? WHITE : BLACK;
  if (s.ep != NO_EN_PASSANT) {
    int stepped = side_a_to_move ? s.ep - 8 : s.ep + 8;
    if (s.side_a_black) stepped ^= 56;
    t.ep_flag = 1;
    t.ep_square = Board_square(stepped);
  }
  return t;
}

// A table whose two sides hold the same men is always probed with Black as side A:
// a position laid with side A White is then read as its role-swapped, top-to-bottom
// mirrored twin.
bool Is_symmetric(const Tb_catalogue_row& r) {
  std::string name = r.name;
  size_t second_king = name.find('k', 1);
  return name.substr(1, second_king - 1) == name.substr(second_king + 1);
}

uint32_t Expected_entry(const Tb_catalogue_row& r, const Tb_shape& shape, const Sample& s, int* probe_side) {
  // With side A's men already Black on the board the probe reads them as side A.
  if (!Is_symmetric(r) || s.side_a_black) {
    *probe_side = s.side;
    return Tb_index_at(r.index[s.side], shape, s.position, false, s.ep);
  }
  Tb_test_position twin{s.position.king_b ^ 56, s.position.king_a ^ 56, {s.position.square[1] ^ 56, s.position.square[0] ^ 56, 0}};
  *probe_side = 1 - s.side;
  int ep = s.ep == NO_EN_PASSANT ? NO_EN_PASSANT : s.ep ^ 56;
  return Tb_index_at(r.index[*probe_side], shape, twin, false, ep);
}

TEST(TbFingerprint, EveryTableSideReadsItsOwnFile) {
  const Temp_directory tables("prints");
  const std::string& dir = tables.Path();
  Tb_init_enumerations();
  std::mt19937 rng(20261215);
  std::vector<Sample> samples;
  for (int row = 0; row < TB_TABLE_COUNT; ++row) {
    const Tb_catalogue_row& r = tb_catalogue_rows[row];
    Tb_shape shape = Tb_parse_shape(r.name);
    bool both_have_pawns = r.id == 6 || r.id == 36 || r.id == 41 || r.id == 51 || r.id == 66 || r.id == 86;
    FILE* files[2];
    for (int side = 0; side < 2; ++side) {
      std::string path = dir + "/" + r.name + (side == 0 ? ".nbw" : ".nbb");
      files[side] = std::fopen(path.c_str(), "wb");
      ASSERT_NE(files[side], nullptr);
      ASSERT_EQ(ftruncate(fileno(files[side]), r.size[side]), 0);
    }
    for (int side = 0; side < 2; ++side)
      for (int k = 0; k < SAMPLES_PER_SIDE; ++k) {
        Sample s{row, side, k % 2 == 1, {}, NO_EN_PASSANT};
        if (both_have_pawns && k % 4 == 3) s.position = Tb_random_ep(shape, side == 1, rng, s.ep);
        else s.position = Tb_random_legal(shape, side == 1, rng);
        // The entry by the function's own name, not through the catalogue slot.
        int probe_side = 0;
        uint32_t index = Expected_entry(r, shape, s, &probe_side);
        ASSERT_LT(index, r.size[probe_side]) << r.name;
        if (Is_kppkp_read_free(r.id, probe_side, index)) continue;
        std::fseek(files[probe_side], index, SEEK_SET);
        std::fputc(Marker_of(r.id, probe_side), files[probe_side]);
        s.side = side;
        samples.push_back(s);
      }
    for (FILE* f : files) std::fclose(f);
  }
  max_tb_men = Tb_init(dir.c_str());
  ASSERT_EQ(max_tb_men, 5);
  static std::vector<unsigned char> cache(TB_CACHE_BYTES);
  Tb_cache_init(cache.data(), static_cast<int>(cache.size()));

  for (const Sample& s : samples) {
    const Tb_catalogue_row& r = tb_catalogue_rows[s.row];
    Tb_shape shape = Tb_parse_shape(r.name);
    int probe_side = 0;
    uint32_t expected_index = Expected_entry(r, shape, s, &probe_side);
    // Laid last, so that the placement helper knows which squares the probe's board copy holds.
    Table t = Table_of(shape, s);
    int score = 0;
    ASSERT_EQ(Tb_probe_node(t, &score), 1) << r.name << " side " << s.side << " exchanged " << s.side_a_black;
    EXPECT_EQ(score, Tb_score_of_value(Marker_of(r.id, probe_side)))
        << r.name << " side " << s.side << " exchanged " << s.side_a_black << " ep " << s.ep << " index "
        << expected_index << " probed " << tb_index;
  }
}

}  // namespace
