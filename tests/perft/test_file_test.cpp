// Test files as the test modes read them, the placement parser, and the perft
// commands' printed lines.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "position/globals.h"
#include "search/search_globals.h"
#include "suites/perft.h"
#include "suites/suite_lines.h"
#include "tests/support/fen.h"
#include "tests/support/position_setup.h"
#include "tests/support/temp_directory.h"

namespace {

// The test files of the program, removed when it ends.
const Temp_directory& Files_directory() {
  // A function-local static, made on first use and kept until the program ends, so every test
  // writes into one directory.
  static const Temp_directory files("perft");
  return files;
}

// Binary mode passes CR, LF and 0xFF through unchanged; the stream closes on return, so the file
// is complete before anything reads it.
std::string Write_file(const std::string& name, const std::string& bytes) {
  const std::string path = Files_directory().File(name);
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return path;
}

// A clock that never moves makes every elapsed time print as 0, so whole output lines can be
// compared.
uint32_t Frozen_clock() { return 5000; }

uint32_t ticks = 0;
// Each read returns one more than the last; the test using it resets ticks to 0 first.
uint32_t Ticking_clock() { return ++ticks; }

class TestFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    Init_position_tables();
    Set_tick_source(Frozen_clock);
  }
  void TearDown() override { Set_tick_source(nullptr); }
};

// Collects every line the reader hands over with PERFT_FILE_MIN_LINE as the shortest accepted,
// copying test.length bytes each time.
std::vector<std::string> Lines_handed_over(const std::string& bytes) {
  const std::string path = Write_file("lines.txt", bytes);
  Test_file test;
  EXPECT_TRUE(Open_test_file(test, path.c_str()));
  std::vector<std::string> lines;
  while (Next_test_line(test, PERFT_FILE_MIN_LINE)) lines.emplace_back(test.line, test.length);
  Close_test_file(test);
  return lines;
}

struct Lines_case {
  std::string bytes;
  std::vector<std::string> lines;
};

TEST_F(TestFiles, LineReading) {
  const std::string long_line(1500, 'a');
  // From these cases a six-character line is skipped and a seven-character one kept; the
  // 1500-character line is cut to TEST_LINE_SIZE - 1 characters and the line after it is still
  // read.
  const Lines_case cases[] = {
      {"", {}},
      {"abcdefg\nabc\nabcdefgh", {"abcdefg", "abcdefgh"}},   // a short line is skipped, the last needs no LF
      {"abcdefg\r\nhijklmn\r\n", {"abcdefg", "hijklmn"}},    // CR LF ends a line like LF
      {"abc\rdefg\n", {"abc\rdefg"}},                        // a lone CR is an ordinary character
      {"abcdefg\nabc", {"abcdefg"}},                         // a short last line ends the file
      {"abcdefg\n\nhijklmn\n", {"abcdefg", "hijklmn"}},
      {"abcdef\nabcdefg\n", {"abcdefg"}},                    // six characters hold no position, seven do
      {"\xFF" "abcdefgh\n", {}},                             // 0xFF reads as the end of the file
      {"abcdefgh\xFFijklmnop\n", {"abcdefgh", "ijklmnop"}},  // ... and reading goes on after it
      {"abc\xFFijklmnop\n", {}},
      {long_line + "\nbcdefgh\n", {std::string(TEST_LINE_SIZE - 1, 'a'), "bcdefgh"}},
  };
  for (const Lines_case& c : cases) EXPECT_EQ(Lines_handed_over(c.bytes), c.lines) << c.bytes.substr(0, 40);
}

TEST_F(TestFiles, MissingFileDoesNotOpen) {
  Test_file test;
  EXPECT_FALSE(Open_test_file(test, "/nonexistent/belvane/perft.txt"));
}

TEST_F(TestFiles, PlacementOfTheStartPosition) {
  Table parsed;
  parsed.Clear_table();
  // 1 means taken; the move counters after the castling field are accepted too.
  ASSERT_EQ(Parse_placement("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", parsed, WHITE), 1);
  Table start;
  start.Set_start_position();
  // Every square is compared, the off-board frame included, so the parser must leave the frame as
  // it was.
  for (int sq = 0; sq < BOARD_SQUARES; ++sq) ASSERT_EQ(parsed.Array[sq], start_board[sq]) << sq;
  EXPECT_EQ(parsed.Kol_figur, 32);
  EXPECT_EQ(parsed.xywK, E1);
  EXPECT_EQ(parsed.xybK, E8);
  EXPECT_EQ(parsed.WPawns, start.WPawns);
  EXPECT_EQ(parsed.BQuins, start.BQuins);
  EXPECT_EQ(parsed.WKnight | parsed.WBishop | parsed.WRook | parsed.WQuins,
            start.WKnight | start.WBishop | start.WRook | start.WQuins);
  EXPECT_EQ(parsed.BKnight | parsed.BBishop | parsed.BRook | parsed.BPawns,
            start.BKnight | start.BBishop | start.BRook | start.BPawns);
  // A test position never castles: the rights field is not read.
  EXPECT_EQ(parsed.wRokirB + parsed.wRokirK + parsed.bRokirB + parsed.bRokirK, 4);
}

TEST_F(TestFiles, StraightAndMirroredPlacement) {
  Table straight, mirrored;
  straight.Clear_table();
  mirrored.Clear_table();
  // The mirrored form reverses the ranks and swaps the colours: the white pawn on 85 comes out as
  // a black pawn on 35, and the swapped kings land back on e1 and e8.
  ASSERT_EQ(Parse_placement("4k3/8/8/8/8/8/4P3/4K3 w", straight, WHITE), 1);
  ASSERT_EQ(Parse_placement_mirrored("4k3/8/8/8/8/8/4P3/4K3 w", mirrored, BLACK), 1);
  EXPECT_EQ(straight.Array[E8], BLACK_KING);
  EXPECT_EQ(straight.Array[85], WHITE_PAWN);
  EXPECT_EQ(straight.Array[E1], WHITE_KING);
  EXPECT_EQ(straight.WPawns, square_mask[85]);
  EXPECT_EQ(mirrored.Array[E1], WHITE_KING);
  EXPECT_EQ(mirrored.Array[35], BLACK_PAWN);
  EXPECT_EQ(mirrored.Array[E8], BLACK_KING);
  EXPECT_EQ(mirrored.BPawns, square_mask[35]);
  EXPECT_EQ(mirrored.xywK, E1);
  EXPECT_EQ(mirrored.xybK, E8);
  EXPECT_EQ(mirrored.Kol_figur, 3);
}

TEST_F(TestFiles, StrayCharactersAreSkipped) {
  Table plain, stray;
  plain.Clear_table();
  stray.Clear_table();
  ASSERT_EQ(Parse_placement("4k3/8/8/8/8/8/4P3/4K3", plain, WHITE), 1);
  // Table_difference compares squares, sets and counts, so skipping the 9, the x and the 0 must
  // leave no field different.
  ASSERT_EQ(Parse_placement("4k3/8/8/89/8/8/x4P3/4K03", stray, WHITE), 1);
  EXPECT_EQ(Table_difference(plain, stray), "");
}

struct Refusal {
  const char* line;
  int side;
  const char* message;  // empty when the placement is taken
};

// A placement that is no position is refused with one line and never writes
// outside the board.
TEST_F(TestFiles, PlacementChecks) {
  // Only the placement up to the first space is echoed. A ninth rank is refused even when every
  // rank sums to eight, and the rank of 29 kings must be refused without writing past the board.
  // The side argument, not the text after the space, decides which king may stand in check: the
  // rook on e2 is refused with White to move and taken with Black.
  const Refusal cases[] = {
      {"4k3/8/8/8/8/8/8/4K3", WHITE, ""},
      {"8/8/8/8/8/8/8/8/8 w", WHITE, "Bad test position (not 8 x 8 squares): 8/8/8/8/8/8/8/8/8"},
      {"4k3/8/8/8/8/8/8/4K3/KKKKKKKK w", WHITE,
       "Bad test position (not 8 x 8 squares): 4k3/8/8/8/8/8/8/4K3/KKKKKKKK"},
      {"kkkkkkkkkkkkkkkkkkkkkkkkkkkkk/8/8/8/8/8/8/K7", WHITE,
       "Bad test position (not 8 x 8 squares): kkkkkkkkkkkkkkkkkkkkkkkkkkkkk/8/8/8/8/8/8/K7"},
      {"4k4/8/8/8/8/8/8/4K3", WHITE, "Bad test position (not 8 x 8 squares): 4k4/8/8/8/8/8/8/4K3"},
      {"4k3/8/8/8/8/8/8", WHITE, "Bad test position (not 8 x 8 squares): 4k3/8/8/8/8/8/8"},
      {"4k3/8/8/8/8/8/8/4K2 w", WHITE, "Bad test position (not 8 x 8 squares): 4k3/8/8/8/8/8/8/4K2"},
      {"4k3/7/8/8/8/8/8/4K3 w", WHITE, "Bad test position (not 8 x 8 squares): 4k3/7/8/8/8/8/8/4K3"},
      {"8/8/8/8/8/8/8/4K3 w", WHITE, "Bad test position (not one king of each colour): 8/8/8/8/8/8/8/4K3"},
      {"4k3/8/8/8/8/8/8/3KK3 w", WHITE, "Bad test position (not one king of each colour): 4k3/8/8/8/8/8/8/3KK3"},
      {"4k3/8/8/8/8/8/4R3/4K3 w", WHITE,
       "Bad test position (the side not to move is in check): 4k3/8/8/8/8/8/4R3/4K3"},
      {"4k3/8/8/8/8/8/4R3/4K3 b", BLACK, ""},
      // No pawn ever stands on the first or last rank, of either colour.
      {"4k3/8/8/8/8/8/8/P3K3 w", WHITE, "Bad test position (a pawn on the first or last rank): 4k3/8/8/8/8/8/8/P3K3"},
      {"4k3/8/8/8/8/8/8/4K2p w", WHITE, "Bad test position (a pawn on the first or last rank): 4k3/8/8/8/8/8/8/4K2p"},
      {"P3k3/8/8/8/8/8/8/4K3 w", WHITE, "Bad test position (a pawn on the first or last rank): P3k3/8/8/8/8/8/8/4K3"},
      {"3pk3/8/8/8/8/8/8/4K3 w", WHITE, "Bad test position (a pawn on the first or last rank): 3pk3/8/8/8/8/8/8/4K3"},
      {"4k3/p7/8/8/8/8/7P/4K3 w", WHITE, ""},
  };
  for (const Refusal& c : cases) {
    Table pos;
    pos.Clear_table();
    ::testing::internal::CaptureStdout();
    const int taken = Parse_placement(c.line, pos, c.side);
    const std::string out = ::testing::internal::GetCapturedStdout();
    // taken is compared with a bool, so it must be exactly 1 for an empty message and 0 otherwise.
    EXPECT_EQ(taken, c.message[0] == '\0') << c.line;
    EXPECT_EQ(out, c.message[0] == '\0' ? "" : std::string(c.message) + "\n") << c.line;
    // Frame squares of empty_board must still read OFF_BOARD, showing that even the overlong ranks
    // wrote nothing outside the board.
    for (int sq = 0; sq < BOARD_SQUARES; ++sq) {
      if (empty_board[sq] == OFF_BOARD) {
        ASSERT_EQ(pos.Array[sq], OFF_BOARD) << c.line << " square " << sq;
      }
    }
  }
}

// The mirrored form refuses the same placements: its ranks are only reversed.
TEST_F(TestFiles, MirroredFormRefusesPawnsOnTheEdgeRanks) {
  for (const char* line : {"4k3/8/8/8/8/8/8/P3K3", "p3k3/8/8/8/8/8/8/4K3"}) {
    Table pos;
    pos.Clear_table();
    ::testing::internal::CaptureStdout();
    // A pawn on an edge rank stays on an edge rank once the ranks are reversed, so the mirrored
    // parser refuses it and echoes the line as given.
    EXPECT_EQ(Parse_placement_mirrored(line, pos, BLACK), 0) << line;
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              std::string("Bad test position (a pawn on the first or last rank): ") + line + "\n");
  }
}

std::string Perft_file_output(const std::string& path) {
  ::testing::internal::CaptureStdout();
  Run_perft_test(path.c_str(), 1);
  return ::testing::internal::GetCapturedStdout();
}

const char* const PAWNS_LINE = "k7/8/3p4/8/3P4/8/8/7K w - - 0 1";
// Each line gives depth, leaves at that depth, running total and time: 4 + 15 = 19, 643 + 3450 =
// 4093. A line holding one space closes the position.
const char* const PAWNS_COUNTS =
    "1 4  4  time: 0\n2 15  19  time: 0\n3 90  109  time: 0\n4 534  643  time: 0\n"
    "5 3450  4093  time: 0\n6 20960  25053  time: 0\n \n";

TEST_F(TestFiles, PerftTestWithLfAndCrLf) {
  const std::string lf = Write_file("lf.epd", std::string(PAWNS_LINE) + "\n");
  const std::string crlf = Write_file("crlf.epd", std::string(PAWNS_LINE) + "\r\n" + PAWNS_LINE + "\r\n");
  EXPECT_EQ(Perft_file_output(lf), "PerftTest: " + lf + "\n" + PAWNS_COUNTS + "Perft -  done\n");
  EXPECT_EQ(Perft_file_output(crlf),
            "PerftTest: " + crlf + "\n" + PAWNS_COUNTS + PAWNS_COUNTS + "Perft -  done\n");
  // The globals keep the state of the final count: iter_depth one past depth six, and TotalNodes
  // the depth-six leaves, 20960, not the running total 25053.
  EXPECT_EQ(iter_depth, 7);
  EXPECT_EQ(TotalNodes, 20960u);
}

TEST_F(TestFiles, PerftTestMissingAndEmptyFiles) {
  // A missing file prints the header and the refusal, with no done line.
  EXPECT_EQ(Perft_file_output("/nonexistent/perft.epd"),
            "PerftTest: /nonexistent/perft.epd\nSory! I cannot find or access to perfttest (/nonexistent/perft.epd) \n");
  const std::string empty = Write_file("empty.epd", "");
  EXPECT_EQ(Perft_file_output(empty), "PerftTest: " + empty + "\nPerft -  done\n");
  // Lines of three, zero and six characters are all below the minimum, so nothing is counted.
  const std::string shorts = Write_file("short.epd", "abc\n\nabcdef\n");
  EXPECT_EQ(Perft_file_output(shorts), "PerftTest: " + shorts + "\nPerft -  done\n");
}

TEST_F(TestFiles, PerftTestSkipsMalformedLines) {
  const std::string path =
      Write_file("bad.epd", "garbage line here\n" + std::string(PAWNS_LINE) + "\n4k3/8/8/8/8/8/4R3/4K3 w\n");
  EXPECT_EQ(Perft_file_output(path), "PerftTest: " + path + "\n" +
                                         "Bad test position (not 8 x 8 squares): garbage\n" + PAWNS_COUNTS +
                                         "Bad test position (the side not to move is in check): "
                                         "4k3/8/8/8/8/8/4R3/4K3\nPerft -  done\n");
}

// First lines of positions whose file flags differ from a game's: no castling,
// no first-move en passant, and a mated side with no leaves.
TEST_F(TestFiles, PerftTestPositionsNeverCastleOrTakeEnPassantAtOnce) {
  const std::string path = Write_file(
      "flags.epd", "4k3/8/8/8/8/8/8/4K2R w K - 0 1\n4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1\nk7/8/8/8/8/8/5PPP/r5K1 w\n");
  const std::string out = Perft_file_output(path);
  EXPECT_NE(out.find("\n1 14  14  time: 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n1 6  6  time: 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" \n1 0  0  time: 0\n2 0  0  time: 0\n3 0  0  time: 0\n4 0  0  time: 0\n"
                     "5 0  0  time: 0\n6 0  0  time: 0\n \nPerft -  done\n"),
            std::string::npos)
      << out;
}

TEST_F(TestFiles, PerftLinesShowSpeedOnceTimePasses) {
  ticks = 0;
  // Times run 1, 2, 3 and speed is that depth's leaves over its time, rounded down: 15 / 2 gives
  // 7, 90 / 3 gives 30.
  Set_tick_source(Ticking_clock);
  const std::string path = Write_file("speed.epd", std::string(PAWNS_LINE) + "\n");
  const std::string out = Perft_file_output(path);
  EXPECT_NE(out.find("\n1 4  4  time: 1 speed 4\n2 15  19  time: 2 speed 7\n3 90  109  time: 3 speed 30\n"),
            std::string::npos)
      << out;
}

TEST_F(TestFiles, PerftCommandUsesTheGameFlagsAndLeavesThePosition) {
  Table game;
  ASSERT_TRUE(Load_fen(game, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -"));
  const Table before = game;
  ::testing::internal::CaptureStdout();
  // This game position keeps its castling rights, which count at every depth, and the table must
  // come back unchanged.
  Perft_depths(game, 3);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "1 26  26  time: 0\n2 568  594  time: 0\n3 13744  14338  time: 0\n");
  EXPECT_EQ(Table_difference(before, game), "");
}

TEST_F(TestFiles, PerftCommandCountsSevenDepths) {
  Table game;
  ASSERT_TRUE(Load_fen(game, "k7/8/3p4/8/3P4/8/8/7K w - -"));
  const Table before = game;
  ::testing::internal::CaptureStdout();
  Perft_command(game);
  const std::string out = ::testing::internal::GetCapturedStdout();
  // Both strings are cut at the offset of the depth-seven line found in out, which works only
  // because the six lines before it have the same lengths in both.
  EXPECT_EQ(out.substr(0, out.find("\n7 ") + 1), std::string(PAWNS_COUNTS).substr(0, out.find("\n7 ") + 1));
  EXPECT_NE(out.find("\n7 "), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 14), "Perft -  done\n");
  EXPECT_EQ(Table_difference(before, game), "");
}

}  // namespace
