/*
 * Checks the catalogue rows against the index functions: each row's numbering range and file size
 * for both sides, ranges rebuilt from the enumeration totals, and positions with known entries, en
 * passant included. The fixture builds the enumerations once per suite, before any TEST_F calls
 * Tb_index_at; the row-size test reads only the static rows.
 */
#include <gtest/gtest.h>

#include <string>

#include "tablebases/index/tb_enum.h"
#include "tablebases/index/tb_index.h"
#include "tests/support/tb_catalogue_rows.h"
#include "tests/support/tb_positions.h"

namespace {

// Squares run a1 = 0, h1 = 7, a2 = 8 up to h8 = 63; "e5" gives 4 + 8 * 4 = 36. The name is not
// checked.
int Sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

class Catalogue : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Tb_init_enumerations(); }
};

// The files that end before their numbering does, and by how much.
struct Short_file {
  const char* name;
  int side;
  uint32_t missing;
};
const Short_file short_files[] = {
    {"krk", 0, 6},       {"kqk", 0, 6},      {"krkp", 0, 96},    {"kqkp", 0, 96},     {"kbnk", 0, 1},
    {"krpk", 0, 94},     {"krrk", 0, 339},   {"kqpk", 0, 94},    {"kqrk", 0, 366},    {"kqqk", 0, 333},
    {"kppkp", 0, 1},     {"kppkr", 1, 2256}, {"kppkq", 1, 2256}, {"kbnkp", 0, 48},    {"kbnkn", 0, 60},
    {"kbnkb", 0, 60},    {"kbnkr", 0, 60},   {"kbnkq", 0, 60},   {"krpkp", 0, 28},    {"krrkp", 0, 5616},
    {"kqpkp", 0, 28},    {"kqrkp", 0, 5904}, {"kqrkn", 0, 60},   {"kqrkb", 0, 60},    {"kqrkr", 0, 60},
    {"kqrkq", 0, 60},    {"kqqkp", 0, 5520}, {"kbnpk", 0, 47},   {"kbnnk", 0, 2},     {"kbbnk", 0, 2},
    {"krppk", 0, 2},     {"krnnk", 0, 1},    {"krbnk", 0, 2},    {"krbbk", 0, 1},     {"krrpk", 0, 5499},
    {"krrrk", 0, 9416},  {"kqppk", 0, 2},    {"kqnnk", 0, 1},    {"kqbnk", 0, 2},     {"kqbbk", 0, 1},
    {"kqrpk", 0, 5781},  {"kqrnk", 0, 60},   {"kqrbk", 0, 61},   {"kqrrk", 0, 20008}, {"kqqpk", 0, 5405},
    {"kqqrk", 0, 19986}, {"kqqqk", 0, 9083},
};

// Linear search; an unlisted name and side give 0, which the test reads as size equal to range.
uint32_t Missing(const std::string& name, int side) {
  for (const Short_file& f : short_files)
    if (name == f.name && side == f.side) return f.missing;
  return 0;
}

TEST(CatalogueRows, SizesAgreeWithRangesApartFromTheShortFiles) {
  ASSERT_EQ(TB_CATALOGUE_ROWS, TB_TABLE_COUNT);
  // equal counts the sides whose size matches their range. With every listed file found, 47 short
  // sides plus 243 equal ones make 290 sides, so the counts agree only for 145 rows.
  EXPECT_EQ(sizeof(short_files) / sizeof(short_files[0]), 47u);
  int equal = 0;
  for (int i = 0; i < TB_CATALOGUE_ROWS; ++i) {
    const Tb_catalogue_row& row = tb_catalogue_rows[i];
    EXPECT_EQ(row.id, i + 1);
    for (int side = 0; side < 2; ++side) {
      // The subtraction is unsigned, so a size above its range wraps to a huge number and fails.
      EXPECT_EQ(row.range[side] - row.size[side], Missing(row.name, side)) << row.name << " side " << side;
      equal += row.range[side] == row.size[side];
    }
  }
  EXPECT_EQ(equal, 243);
}

// Ranges that follow from the enumeration totals: the numbering of every side
// is the enumeration of the side to move's men times the placements of the rest.
TEST_F(Catalogue, RangesFollowFromTheEnumeration) {
  // An unknown name gives 0, which fails every comparison below.
  auto range = [](const char* name, int side) {
    for (const Tb_catalogue_row& row : tb_catalogue_rows)
      if (std::string(row.name) == name) return row.range[side];
    return 0u;
  };
  EXPECT_EQ(range("kpk", 0), enum_total1[ENUM_P]);
  EXPECT_EQ(range("kpk", 1), enum_total1[ENUM_p]);
  // Plain kpkp entries are the white pawn's enumeration times 47 black pawn squares, 81664 * 47 =
  // 3,838,208. They are followed by 14 en-passant entries for each of the 1806 king pairs, giving
  // 3,863,492 in all.
  EXPECT_EQ(range("kpkp", 0), enum_total1[ENUM_P] * 47 + 1806 * 14);
  EXPECT_EQ(range("knkp", 0), enum_total1[ENUM_N] * 48);
  EXPECT_EQ(range("knkp", 1), enum_total1[ENUM_P] * 61);
  // 462 king pairs without pawns, and 3782 = 62 * 61 ordered squares for the two men.
  EXPECT_EQ(range("kbnk", 1), 462u * 3782);
  EXPECT_EQ(range("kppkp", 0), enum_total2[ENUM_P][ENUM_P] * 46 + 1806 * 616);
  // 1081 = 47 * 46 / 2 unordered squares for the two like pawns; the 616 entries per king pair
  // follow the plain ones.
  EXPECT_EQ(range("kppkp", 1), enum_total1[ENUM_P] * 1081 + 1806 * 616);
  EXPECT_EQ(range("knpkp", 0), enum_total2[ENUM_N][ENUM_P] * 47 + enum_total1[ENUM_N] * 14);
  EXPECT_EQ(range("knpkp", 1), enum_total1[ENUM_P] * 2820 + 1806 * 812);
  EXPECT_EQ(range("kbnkn", 0), enum_total2_pawnless[ENUM_B][ENUM_N] * 60);
  EXPECT_EQ(range("kqrkp", 0), enum_total2[ENUM_Q][ENUM_R] * 48);
  // 113460 = 62 * (61 * 60 / 2): the queen on 62 squares and the two bishops unordered on the
  // remaining 61.
  EXPECT_EQ(range("kqbbk", 1), 462u * 113460);
  EXPECT_EQ(range("kpppk", 1), enum_total3[ENUM_p][ENUM_p][ENUM_p]);
  EXPECT_EQ(range("knppk", 1), enum_total2[ENUM_p][ENUM_p] * 60);
  // 3660 = 61 * 60 ordered squares for the bishop and knight.
  EXPECT_EQ(range("kbnpk", 1), enum_total1[ENUM_p] * 3660);
}

struct Worked {
  const char* table;
  const char* a[4];  // king of side A, then its men in name order
  const char* b[2];  // king of side B, then its man
  bool side_b_to_move;
  bool side_a_black;
  const char* ep;
  uint32_t entry;
};

// An unknown name falls back to the first row, so a misspelt table gives a wrong entry rather than
// an error.
const Tb_catalogue_row& Row(const std::string& name) {
  for (const Tb_catalogue_row& row : tb_catalogue_rows)
    if (name == row.name) return row;
  return tb_catalogue_rows[0];
}

// Squares as on the board; with side A Black the position is given as it stands.
TEST_F(Catalogue, WorkedEntries) {
  // The fourth case is the first one mirrored with side A as Black, and it has to give the same
  // entry, 7152042.
  const Worked cases[] = {
      {"kpk", {"a1", "a2"}, {"c1"}, false, false, nullptr, 0},
      {"kppkn", {"b1", "c2", "d4"}, {"g8", "f6"}, false, false, nullptr, 7152042},
      {"kppkn", {"b1", "c2", "d4"}, {"g8", "f6"}, true, false, nullptr, 105205371},
      {"kppkn", {"b8", "c7", "d5"}, {"g1", "f3"}, false, true, nullptr, 7152042},
      {"knpkp", {"c1", "f3", "e5"}, {"h8", "d5"}, false, false, nullptr, 21391983},
      {"knpkp", {"c1", "f3", "e5"}, {"h8", "d5"}, false, false, "d6", 218622386},
      {"kppkp", {"b1", "c2", "d4"}, {"g8", "e4"}, true, false, nullptr, 5771635},
      {"kppkp", {"b1", "c2", "d4"}, {"g8", "e4"}, true, false, "d3", 89287858},
      {"kbnkn", {"f3", "c4", "d5"}, {"h7", "g8"}, false, false, nullptr, 71094794},
      {"kbnkn", {"f3", "c4", "d5"}, {"h7", "g8"}, true, false, nullptr, 9986972},
  };
  for (const Worked& c : cases) {
    Tb_shape shape = Tb_parse_shape(c.table);
    // Side A's men fill square[0] to square[men_a - 1], and side B's one man goes right after
    // them.
    Tb_test_position p{Sq(c.a[0]), Sq(c.b[0]), {0, 0, 0}};
    for (int i = 0; i < shape.men_a; ++i) p.square[i] = Sq(c.a[1 + i]);
    if (shape.count > shape.men_a) p.square[shape.men_a] = Sq(c.b[1]);
    int ep = c.ep ? Sq(c.ep) : NO_EN_PASSANT;
    if (c.side_a_black) {
      // Tb_index_at takes the position as seen with side A White.
      p = Tb_symmetric(shape, p, 2);
      // XOR with 56 flips the rank only: d6 (43) becomes 19, d3.
      if (ep != NO_EN_PASSANT) ep ^= 56;
    }
    // index[0] numbers positions with side A to move, and index[1] those with side B to move.
    uint32_t entry = Tb_index_at(Row(c.table).index[c.side_b_to_move], shape, p, c.side_a_black, ep);
    EXPECT_EQ(entry, c.entry) << c.table << (c.side_b_to_move ? " side B" : " side A") << (c.ep ? " ep" : "");
  }
}

TEST_F(Catalogue, KpkpEnPassantCases) {
  Tb_shape shape = Tb_parse_shape("kpkp");
  // En-passant entries start after the 3,838,208 plain ones, 14 for each king pair, so this pair
  // number selects the block of 14.
  uint32_t pair = static_cast<uint32_t>(king_pair_pawn[Sq("b1")][Sq("g8")]);
  // White e5 takes d5 (toward the lower file) or f5.
  Tb_test_position left{Sq("b1"), Sq("g8"), {Sq("e5"), Sq("d5"), 0}};
  // Within a pair's 14 entries, the capture toward d5 is slot 3 and the one toward f5 is slot 11.
  EXPECT_EQ(Tb_index_at(Index_kpkp_w, shape, left, false, Sq("d6")), 3838208 + pair * 14 + 3);
  Tb_test_position right{Sq("b1"), Sq("g8"), {Sq("e5"), Sq("f5"), 0}};
  EXPECT_EQ(Tb_index_at(Index_kpkp_w, shape, right, false, Sq("f6")), 3838208 + pair * 14 + 11);
  // The same with colours exchanged.
  EXPECT_EQ(Tb_index_at(Index_kpkp_w, shape, right, true, Sq("f6")), 3838208 + pair * 14 + 11);
  // An en-passant square that no pawn of the side to move can take onto has no entry.
  EXPECT_EQ(Tb_index_at(Index_kpkp_w, shape, right, false, Sq("d6")), TB_NO_INDEX);
  // A square off the board, like 200, gets no entry either.
  EXPECT_EQ(Tb_index_at(Index_kpkp_w, shape, right, false, 200), TB_NO_INDEX);
  // Side B to move: black d4 takes e4 after e2e4.
  Tb_test_position black{Sq("g8"), Sq("b8"), {Sq("e4"), Sq("d4"), 0}};
  uint32_t entry = Tb_index_at(Index_kpkp_b, shape, black, false, Sq("e3"));
  // The bounds are where the en-passant entries begin and end (3,838,208 + 1806 * 14); without en
  // passant the entry falls below them.
  EXPECT_GE(entry, 3838208u);
  EXPECT_LT(entry, 3863492u);
  EXPECT_LT(Tb_index_at(Index_kpkp_b, shape, black, false, NO_EN_PASSANT), 3838208u);
}

}  // namespace
