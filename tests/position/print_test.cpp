/*
 * Checks the exact text that Print_move, Print_move_list, Print_bitboard and Table::Print_table
 * write to stdout, captured through googletest's stdout capture. Squares are array indices with
 * ten per rank, from a8 = 21 to h1 = 98 as the expected strings show, so 85 prints as e2 and 65 as
 * e4.
 */
#include <gtest/gtest.h>

#include <string>

#include "position/geometry.h"
#include "position/print.h"
#include "tests/support/fen.h"
#include "tests/support/position_setup.h"

namespace {

class Print : public testing::Test {
 protected:
  void SetUp() override { Init_position_tables(); }
};

int Sq(const char* name) { return Square_from_name(name); }

std::string Move_text(int from, int to, int info) {
  testing::internal::CaptureStdout();
  Print_move(from, to, info);
  return testing::internal::GetCapturedStdout();
}

TEST_F(Print, Moves) {
  struct Case { int from, to, info; const char* text; };
  // A promotion letter, lowercase for either colour, appears only when info is a piece of the
  // mover's colour reaching its last rank. So a7a8 with a black queen, a6a7, and the castling
  // values print no letter.
  const Case cases[] = {
      {85, 65, 0, "e2e4 "},
      {31, 21, WHITE_QUEEN, "a7a8q "},
      {38, 28, WHITE_ROOK, "h7h8r "},
      {34, 25, WHITE_BISHOP, "d7e8b "},
      {32, 21, WHITE_KNIGHT, "b7a8n "},
      {81, 91, BLACK_KNIGHT, "a2a1n "},
      {88, 98, BLACK_QUEEN, "h2h1q "},
      {84, 95, BLACK_ROOK, "d2e1r "},
      {82, 92, BLACK_BISHOP, "b2b1b "},
      {85, 65, WHITE_QUEEN, "e2e4 "},
      {31, 21, BLACK_QUEEN, "a7a8 "},
      {81, 91, WHITE_KNIGHT, "a2a1 "},
      {95, 97, BOOK_WHITE_SHORT_CASTLE, "e1g1 "},
      {25, 23, BOOK_BLACK_LONG_CASTLE, "e8c8 "},
      {41, 31, WHITE_QUEEN, "a6a7 "},
  };
  for (const Case& c : cases) EXPECT_EQ(Move_text(c.from, c.to, c.info), c.text) << c.text;
}

Move_list List_of(int count) {
  Move_list list;
  list.count = count;
  // Moves are stored from index 1 up to count. Move i goes from 81+(i-1)%8 to 71+(i-1)%8, which is
  // a2a3 to h2h3 and then repeats.
  for (int i = 1; i <= count; ++i) list.moves[i] = {81 + (i - 1) % 8, 71 + (i - 1) % 8, 0};
  return list;
}

std::string List_text(const Move_list& list) {
  testing::internal::CaptureStdout();
  Print_move_list(list);
  return testing::internal::GetCapturedStdout();
}

TEST_F(Print, MoveLists) {
  const std::string twenty = List_text(List_of(20));
  // Each entry ends with the move's own space and one more. A newline follows every seventh entry,
  // and one more newline always closes the list. With 20 moves the last row gets one line break,
  // with 14 a blank line appears, and with 0 only the newline is printed.
  EXPECT_EQ(twenty,
            "1. a2a3  2. b2b3  3. c2c3  4. d2d3  5. e2e3  6. f2f3  7. g2g3  \n"
            "8. h2h3  9. a2a3  10. b2b3  11. c2c3  12. d2d3  13. e2e3  14. f2f3  \n"
            "15. g2g3  16. h2h3  17. a2a3  18. b2b3  19. c2c3  20. d2d3  \n"
            "All 20 moves\n");
  const std::string fourteen = List_text(List_of(14));
  EXPECT_EQ(fourteen,
            "1. a2a3  2. b2b3  3. c2c3  4. d2d3  5. e2e3  6. f2f3  7. g2g3  \n"
            "8. h2h3  9. a2a3  10. b2b3  11. c2c3  12. d2d3  13. e2e3  14. f2f3  \n"
            "\n"
            "All 14 moves\n");
  EXPECT_EQ(List_text(List_of(0)), "\nAll 0 moves\n");

  Move_list promotions = List_of(1);
  promotions.moves[1] = {31, 21, WHITE_QUEEN};
  EXPECT_EQ(List_text(promotions), "1. a7a8q  \nAll 1 moves\n");
}

TEST_F(Print, Bitboards) {
  auto text = [](uint64_t set) {
    testing::internal::CaptureStdout();
    Print_bitboard(set);
    return testing::internal::GetCapturedStdout();
  };
  // Bit 0 is printed first and bit 63 last, 64 digits with no newline.
  EXPECT_EQ(text(0), std::string(64, '0'));
  EXPECT_EQ(text(1), "1" + std::string(63, '0'));
  EXPECT_EQ(text(1ULL << 63), std::string(63, '0') + "1");
  EXPECT_EQ(text(~0ULL), std::string(64, '1'));
}

TEST_F(Print, StartPositionTable) {
  Table t;
  t.Set_start_position();
  testing::internal::CaptureStdout();
  t.Print_table();
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string zeros8(8, '0'), ones8(8, '1');
  auto set_line = [](const char* label, const std::string& bits) {
    return std::string(label) + bits + "\n";
  };
  auto bits = [](std::initializer_list<int> set_bits) {
    std::string s(64, '0');
    for (int b : set_bits) s[b] = '1';
    return s;
  };
  // Ranks are printed from 8 down to 1, black pieces in lowercase. In the piece sets bit 0 is a8
  // and bit 63 is h1, so the white rooks are 56 and 63. Castling fields of 0 mean open, and the
  // king squares are array indices, e1 = 95 and e8 = 25.
  const std::string expected =
      "\n"
      "r n b q k b n r \n"
      "p p p p p p p p \n"
      ". . . . . . . . \n"
      ". . . . . . . . \n"
      ". . . . . . . . \n"
      ". . . . . . . . \n"
      "P P P P P P P P \n"
      "R N B Q K B N R \n" +
      set_line("WPawns: ", std::string(48, '0') + ones8 + zeros8) +
      set_line("WKnight: ", bits({57, 62})) + set_line("WBishop: ", bits({58, 61})) +
      set_line("WRook: ", bits({56, 63})) + set_line("WQuins: ", bits({59})) +
      set_line("BPawns: ", zeros8 + ones8 + std::string(48, '0')) +
      set_line("BKnight: ", bits({1, 6})) + set_line("BBishop: ", bits({2, 5})) +
      set_line("BRook: ", bits({0, 7})) + set_line("BQuins: ", bits({3})) +
      "wRokirB= 0\n"
      "wRokirK= 0\n"
      "bRokirB= 0\n"
      "bRokirK= 0\n"
      "xywK= 95\n"
      "xybK= 25\n"
      "Kol_figur  is  32\n";
  EXPECT_EQ(out, expected);
}

TEST_F(Print, ClearedTableShowsNegativeAndEmptyFields) {
  Table t;
  ASSERT_TRUE(Load_fen(t, "8/8/8/8/8/8/8/8 w - - 0 1"));
  // No FEN sets a negative king square, so one is written by hand to see that the minus sign is
  // printed.
  t.xywK = -1;
  testing::internal::CaptureStdout();
  t.Print_table();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("\n. . . . . . . . \n. . . . . . . . \n"), std::string::npos);
  // Loading a FEN with no castling sets each castling field to 1.
  EXPECT_NE(out.find("wRokirB= 1\n"), std::string::npos);
  EXPECT_NE(out.find("xywK= -1\n"), std::string::npos);
  EXPECT_NE(out.find("Kol_figur  is  0\n"), std::string::npos);
  (void)Sq;
}

}  // namespace
