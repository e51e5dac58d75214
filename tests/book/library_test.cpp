/*
 * Tests the opening library. Load_opening_library reads bwhite and bblack into rows of text, and
 * Gather_library_candidates collects the next moves of the rows that begin with game_move_string
 * at game_ply. Choose_library_move prints the candidates and draws one weighted by its line count,
 * using the seeded book random source. Play_library_move makes the chosen move, advances the ply,
 * counter and move string, and sets out_of_library when no move can be played; Library_hint prints
 * the other side's first continuation. The fixture writes the files in the temporary directory,
 * sets the game globals directly and captures what each call prints.
 */
#include <cstring>
#include <string>
#include <vector>

#include "book/book_random.h"
#include "book/library.h"
#include "driver/driver_globals.h"
#include "driver/machine_move.h"
#include "platform/output.h"
#include "position/geometry.h"
#include "position/table.h"
#include "tests/book/book_fixture.h"
#include "tests/support/fen.h"

namespace {

class Library_test : public Book_test {
 protected:
  void SetUp() override {
    Book_test::SetUp();
    start.Set_start_position();
  }

  // Loads the two files as given and returns the load messages.
  std::string Load(const std::string& white, const std::string& black) {
    Write_file("bwhite", white);
    Write_file("bblack", black);
    // The EXPECT inside the lambda checks that both files were found.
    return Output_of([] { EXPECT_EQ(Load_opening_library(), 1); });
  }

  // The string and ply are set apart, so tests can put them out of step with each other and with
  // the board.
  void Set_game(const std::string& moves, int ply) {
    std::strcpy(game_move_string, moves.c_str());
    game_ply = ply;
  }

  // The game position after the moves of a move string, played from the start.
  void Set_game_board(const std::string& moves) {
    game_table.Set_start_position();
    for (std::size_t i = 0; i + 4 <= moves.size(); i += 4) {
      game_table.Make_move(Square_from_name(moves.substr(i, 2).c_str()),
                           Square_from_name(moves.substr(i + 2, 2).c_str()), 0);
      // Make_move does not pass the turn, so the helper flips side_to_move after each move.
      game_table.side_to_move = 1 - game_table.side_to_move;
    }
  }

  Move Choose(const Table& pos, std::string* printed = nullptr) {
    Move move{};
    // The move is taken by reference from inside the lambda that the output capture runs.
    const std::string out = Output_of([&] { move = Choose_library_move(pos); });
    if (printed != nullptr) *printed = out;
    return move;
  }

  Table start;
};

std::string Repeat(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

// Twelve lines of e2e4 with varied replies, then four of d2d4.
const std::string TWELVE_AND_FOUR =
    Repeat("e2e4e7e5g1f3\n", 5) + Repeat("e2e4c7c5\n", 4) + Repeat("e2e4e7e6\n", 3) +
    Repeat("d2d4d7d5\n", 3) + "d2d4g8f6\n";

// The draw the tests expect the chooser to make: a number from 1 to total, so a raw value of 37
// over 16 gives 37 % 16 + 1 = 6.
int Draw_after_seed(uint32_t seed, int total) {
  Seed_book_random(seed);
  return Book_random() % total + 1;
}

// The first seed whose draw over the total gives r.
uint32_t Seed_giving(int r, int total) {
  // Seeds are searched upward from 0 with no bound, and the first seed that gives r is returned.
  for (uint32_t seed = 0;; ++seed) {
    if (Draw_after_seed(seed, total) == r) return seed;
  }
}

TEST_F(Library_test, RandomSourceDependsOnlyOnItsSeed) {
  // A thousand values must stay within 0..32767 and repeat exactly after reseeding.
  Seed_book_random(12345);
  std::vector<int> first;
  for (int i = 0; i < 1000; ++i) {
    const int value = Book_random();
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 32767);
    first.push_back(value);
  }
  Seed_book_random(12345);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(Book_random(), first[i]);
  // The sequence is fixed by its own arithmetic, whatever the platform's rand.
  Seed_book_random(1);
  EXPECT_EQ(Book_random(), 16838);
  EXPECT_EQ(Book_random(), 5758);
  EXPECT_EQ(Book_random(), 10113);
}

TEST_F(Library_test, MissingFilesEmptyBothLibraries) {
  // A loaded library first, so that emptying is visible.
  Load(TWELVE_AND_FOUR, TWELVE_AND_FOUR);
  ASSERT_EQ(white_library_lines, 16);

  std::filesystem::remove("bwhite");
  std::filesystem::remove("bblack");
  int result = -1;
  // With both files missing, the message names bwhite, and both libraries are emptied.
  EXPECT_EQ(Output_of([&] { result = Load_opening_library(); }), "Can not open library bwhite\n");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(white_library_lines, 0);
  EXPECT_EQ(black_library_lines, 0);

  Write_file("bwhite", TWELVE_AND_FOUR);
  // With only bblack missing, the white library that did open is emptied too.
  EXPECT_EQ(Output_of([&] { result = Load_opening_library(); }), "Can not open library bblack\n");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(white_library_lines, 0);
  EXPECT_EQ(black_library_lines, 0);

  // An empty library gives the zero move and marks the game as out of the library.
  EXPECT_EQ(Choose(start).posFrom, 0);
  EXPECT_EQ(out_of_library, 1);
}

TEST_F(Library_test, LoadReportsEachFileAndLogsTheLineCounts) {
  log_on = 1;
  add_info_in_log = 1;
  out_of_library = 1;
  // The empty line in bblack counts as a row, so three lines load; a successful load also clears
  // out_of_library.
  EXPECT_EQ(Load(TWELVE_AND_FOUR, "e2e4e7e5\n\ne2e4c7c5\n"),
            "Find library bwhite\nFind library bblack\n");
  EXPECT_EQ(out_of_library, 0);
  EXPECT_EQ(white_library_lines, 16);
  EXPECT_EQ(black_library_lines, 3);
  const std::string log = Read_file("belvane.log");
  // The log holds the found message and the line count for each file.
  EXPECT_EQ(log, "Find library bwhite\nFind lines:16\nFind library bblack\nFind lines:3\n");
}

TEST_F(Library_test, CandidateLinesAndEveryBranchOfTheWeightedChoice) {
  Load(TWELVE_AND_FOUR, "");
  struct Case {
    int r;
    const char* move;
  };
  // e2e4 has 5 + 4 + 3 = 12 lines and d2d4 has 4, so r from 1 to 12 picks e2e4 and 13 to 16 picks
  // d2d4. The cases sit at both ends of each range, and each printed line gives number, move and
  // weight.
  const Case cases[] = {{1, "e2e4"}, {12, "e2e4"}, {13, "d2d4"}, {16, "d2d4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    const uint32_t seed = Seed_giving(c.r, 16);
    Seed_book_random(seed);
    out_of_library = 0;
    std::string printed;
    const Move move = Choose(start, &printed);
    EXPECT_EQ(printed, "1 e2e4  12 \n2 d2d4  4 \n");
    EXPECT_EQ(out_of_library, 0);
    EXPECT_EQ(move.posFrom, Square_from_name(std::string(c.move, 2).c_str()));
    EXPECT_EQ(move.posTo, Square_from_name(c.move + 2));
    EXPECT_EQ(move.posInfo, 0);
  }
}

TEST_F(Library_test, TheEngineAsBlackAnswersFromBblack) {
  Load("e2e4e7e5\n", TWELVE_AND_FOUR);
  Table pos = start;
  pos.Make_move(Square_from_name("e2"), Square_from_name("e4"), 0);
  pos.side_to_move = BLACK;
  Set_game("e2e4", 1);
  engine_side = BLACK;
  // bblack answers when the engine plays Black. r = 6 over 12 passes e7e5's five lines and falls
  // in c7c5's range of 6 to 9.
  Seed_book_random(Seed_giving(6, 12));
  std::string printed;
  const Move move = Choose(pos, &printed);
  EXPECT_EQ(printed, "1 e7e5  5 \n2 c7c5  4 \n3 e7e6  3 \n");
  EXPECT_EQ(move.posFrom, Square_from_name("c7"));
  EXPECT_EQ(move.posTo, Square_from_name("c5"));
}

TEST_F(Library_test, CandidatesAreNumberedByFirstAppearance) {
  // The weights are 2, 3 and 1, and d2d4 is listed before e2e4 because it appears first, even
  // though e2e4 has more lines.
  Load("d2d4\ne2e4\ng1f3\ne2e4\ne2e4\nd2d4\n", "");
  std::string printed;
  Choose(start, &printed);
  EXPECT_EQ(printed, "1 d2d4  2 \n2 e2e4  3 \n3 g1f3  1 \n");
}

TEST_F(Library_test, ScanStopsForGoodAtTheFortySeventhCandidate) {
  std::string book;
  for (int i = 0; i < LIBRARY_MAX_CANDIDATES; ++i) {
    // Forty-seven different from-squares, with the file from i % 8 and the rank from i / 8, so i =
    // 46 is g6; each has one line.
    book += std::string{static_cast<char>('a' + i % 8), static_cast<char>('1' + i / 8)} + "h8\n";
  }
  book += "a1h8\n";  // would count for the first candidate
  book += "h7h8\n";  // would be a 48th
  Load(book, "");
  // Once the 47th candidate is in, the scan stops: a1h8 does not raise the first count, and h7h8
  // is not added.
  EXPECT_EQ(Gather_library_candidates(white_library, white_library_lines), 47);
  EXPECT_EQ(library_candidate_last, 46);
  EXPECT_EQ(library_candidate_counts[0], 1);
  EXPECT_EQ(library_candidates[46].posFrom, Square_from_name("g6"));
}

TEST_F(Library_test, LinesAreCutAtNinetyOneCharacters) {
  std::string line;
  const char* moves[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  // 25 moves make 100 characters, but a row keeps 91: 22 whole moves plus three characters of the
  // 23rd.
  for (int i = 0; i < 25; ++i) line += moves[i % 4];
  Load(line + "\n", "");
  EXPECT_EQ(std::strlen(white_library[0]), 91u);
  // After 21 moves (84 characters), the 22nd move, g8f6, is still whole.
  Set_game(line.substr(0, 84), 21);
  EXPECT_EQ(Gather_library_candidates(white_library, white_library_lines), 1);
  EXPECT_EQ(library_candidates[0].posFrom, Square_from_name("g8"));
  // The 23rd move has three characters stored and is never proposed.
  Set_game(line.substr(0, 88), 22);
  EXPECT_EQ(Gather_library_candidates(white_library, white_library_lines), 0);
}

TEST_F(Library_test, OnlyLinesEndedByANewlineCountAndFilesStopAt2500Lines) {
  // bwhite's last line has no newline and is dropped. bblack's \r\n lines load as two rows with
  // the \r removed.
  Load("e2e4\nd2d4", "e2e4\r\nd2d4\r\n");
  EXPECT_EQ(white_library_lines, 1);
  std::string printed;
  Choose(start, &printed);
  EXPECT_EQ(printed, "1 e2e4  1 \n");
  EXPECT_EQ(black_library_lines, 2);
  EXPECT_STREQ(black_library[0], "e2e4");

  // The 2501st line is not read, so only e2e4 appears, with weight 2500.
  Load(Repeat("e2e4\n", LIBRARY_MAX_LINES) + "d2d4\n", "");
  EXPECT_EQ(white_library_lines, LIBRARY_MAX_LINES);
  Choose(start, &printed);
  EXPECT_EQ(printed, "1 e2e4  2500 \n");
}

// What the loader reads of a file: nothing past the 2500th line, and nothing
// past a line that has not ended within the scan limit (as a huge or sparse file
// of zero bytes has not). The file position tells where the reading stopped.
TEST_F(Library_test, ReadingStopsWhenTheRowsAreFullAndAtALineThatNeverEnds) {
  // static keeps the full row buffer off the stack.
  static char rows[LIBRARY_MAX_LINES][LIBRARY_LINE_SIZE];
  const std::string overlong = std::string(95, 'e') + "\n";
  struct Reading {
    const char* name;
    std::string text;
    int lines;
    long read;  // bytes read before the loader stopped
  };
  const std::string kept = Repeat(overlong, LIBRARY_MAX_LINES);
  const std::string endless = std::string(100000, '\0');
  // Full rows: reading stops right after the 2500th line, before the garbage. Never-ending line:
  // the 10 bytes of the two moves are read, then LIBRARY_LINE_SCAN_LIMIT + 1 more. Longest line:
  // the limit's characters, its newline and d2d4\n make LIBRARY_LINE_SCAN_LIMIT + 6.
  const Reading readings[] = {
      {"full rows, then garbage", kept + std::string(5000, 'x') + "\n" + overlong, LIBRARY_MAX_LINES,
       static_cast<long>(kept.size())},
      {"a line that never ends", "e2e4\nd2d4\n" + endless + "\ne2e4\n", 2,
       static_cast<long>(10 + LIBRARY_LINE_SCAN_LIMIT + 1)},
      {"longest line still read", std::string(LIBRARY_LINE_SCAN_LIMIT, 'e') + "\nd2d4\n", 2,
       static_cast<long>(LIBRARY_LINE_SCAN_LIMIT + 6)},
  };
  for (const Reading& r : readings) {
    Write_file("book", r.text);
    FILE* file = std::fopen("book", "r");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Read_library_file(file, rows), r.lines) << r.name;
    EXPECT_EQ(std::ftell(file), r.read) << r.name;
    std::fclose(file);
    // Kept rows are cut to LIBRARY_LINE_CHARS, however long the line was.
    for (int i = 0; i < r.lines; ++i) ASSERT_LE(std::strlen(rows[i]), static_cast<size_t>(LIBRARY_LINE_CHARS)) << r.name;
  }
  // rows[1] comes from the last reading, where d2d4 follows the longest line still accepted.
  EXPECT_EQ(std::string(rows[1]), "d2d4");
}

TEST_F(Library_test, PlyAheadOfTheMoveStringReadsNothingPastALine) {
  // The longer first load leaves old characters behind the shorter line's end.
  Load("e2e4e7e5g1f3b8c6\n", "");
  Load("e2e4\n", "");
  Set_game("e2e4", 3);
  // Ply 3 asks for a fourth move, which the row e2e4 does not have; the old characters after its
  // end must not supply one.
  EXPECT_EQ(Gather_library_candidates(white_library, white_library_lines), 0);
  // Plies inside, at and past the 22 whole moves a row can hold, and a huge one, all find nothing.
  for (int ply : {1, 22, 23, 1000, 1 << 30}) {
    Set_game("e2e4", ply);
    EXPECT_EQ(Gather_library_candidates(white_library, white_library_lines), 0) << ply;
  }
}

TEST_F(Library_test, MalformedAndEmptyLinesProposeNothing) {
  // An empty line, rank 9, capitals, a short move and file i give nothing; only the well-formed
  // e2e4 counts.
  Load("\ne2e9\nE2E4\ne2e\ni2i4\ne2e4\n", "");
  std::string printed;
  Choose(start, &printed);
  EXPECT_EQ(printed, "1 e2e4  1 \n");
}

TEST_F(Library_test, LookupIsByTheTextOfTheMoves) {
  Load("g1f3g8f6b1c3\n", "");
  Set_game("b1c3g8f6", 2);  // the same position by another order
  // Matching is on the move text, so a transposition to the same position finds nothing.
  EXPECT_EQ(Gather_library_candidates(white_library, white_library_lines), 0);
  Set_game("g1f3g8f6", 2);
  EXPECT_EQ(Gather_library_candidates(white_library, white_library_lines), 1);
}

TEST_F(Library_test, AnIllegalOrPromotingBookMoveLeavesTheLibrary) {
  Load("e2e5\n", "");
  std::string printed;
  const Move move = Choose(start, &printed);
  // e2e5 is printed as a candidate, but it cannot be played from the start, so the zero move comes
  // back.
  EXPECT_EQ(printed, "1 e2e5  1 \n");
  EXPECT_EQ(move.posFrom, 0);
  EXPECT_EQ(move.posTo, 0);
  EXPECT_EQ(out_of_library, 1);

  // A library move carries no promotion piece, so it cannot stand for one.
  Load("e7e8\n", "");
  Table pos;
  ASSERT_TRUE(Load_fen(pos, "k7/4P3/8/8/8/8/8/4K3 w - - 0 1"));
  EXPECT_EQ(Choose(pos).posFrom, 0);
  EXPECT_EQ(out_of_library, 1);
}

TEST_F(Library_test, IllegalMoveAfterEditingKeepsTheBoardAndLogs) {
  log_on = 1;
  add_info_in_log = 1;
  Load("e2e4\n", "");
  std::filesystem::remove("belvane.log");
  Table pos;
  // Kings alone: the move string still selects e2e4, but the board cannot play it. Board, ply and
  // string stay as they were, and the log records the refusal.
  ASSERT_TRUE(Load_fen(pos, "4k3/8/8/8/8/8/8/4K3 w - - 0 1"));
  const Table before = pos;
  int played = -1;
  const std::string printed = Output_of([&] { played = Play_library_move(pos); });
  EXPECT_EQ(played, 0);
  EXPECT_EQ(printed, "1 e2e4  1 \n");
  EXPECT_EQ(Table_difference(pos, before), "");
  EXPECT_EQ(game_ply, 0);
  EXPECT_STREQ(game_move_string, "");
  EXPECT_EQ(Read_file("belvane.log"), "1 e2e4  1 \nOPEN BOOK DO NOT\n");
}

TEST_F(Library_test, PlayedLibraryMoveIsCountedPrintedAndAppended) {
  Load("e2e4e7e5\n", "");
  Table pos = start;
  make_moves_game[WHITE] = 5;
  int played = 0;
  const std::string printed = Output_of([&] { played = Play_library_move(pos); });
  EXPECT_EQ(played, 1);
  EXPECT_EQ(printed, "1 e2e4  1 \nmove e2e4 \n");
  EXPECT_EQ(pos.Array[Square_from_name("e4")], WHITE_PAWN);
  EXPECT_EQ(pos.Array[Square_from_name("e2")], EMPTY);
  EXPECT_EQ(pos.side_to_move, WHITE);  // the caller passes the turn
  EXPECT_EQ(game_ply, 1);
  EXPECT_EQ(make_moves_game[WHITE], 6);
  EXPECT_STREQ(game_move_string, "e2e4");
  EXPECT_EQ(engine_side, WHITE);
  EXPECT_EQ(out_of_library, 0);
}

TEST_F(Library_test, MoveCounterWrapsAtTheControl) {
  Load("e2e4\n", "");
  Table pos = start;
  // 39 plus one reaches the control set by the fixture, so the counter restarts at 0.
  make_moves_game[WHITE] = 39;
  Output_of([&] { Play_library_move(pos); });
  EXPECT_EQ(make_moves_game[WHITE], 0);
}

TEST_F(Library_test, LibraryCastlingMovesTheRookToo) {
  struct Case {
    const char* fen;
    const char* white;
    const char* black;
    const char* move_line;
    const char* king_to;
    const char* rook_to;
    int rook;
  };
  // Each castling is stored as the king's two-square move. The rook must land beside the king's
  // target, and the move string gains only those four characters.
  const Case cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1\n", "", "move e1g1 \n", "g1", "f1", WHITE_ROOK},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1\n", "", "move e1c1 \n", "c1", "d1", WHITE_ROOK},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "", "e8g8\n", "move e8g8 \n", "g8", "f8", BLACK_ROOK},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "", "e8c8\n", "move e8c8 \n", "c8", "d8", BLACK_ROOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen + std::string(" ") + c.white + c.black);
    Load(c.white, c.black);
    // Clears the string left by the previous case.
    Set_game("", 0);
    Table pos;
    ASSERT_TRUE(Load_fen(pos, c.fen));
    std::string printed = Output_of([&] { EXPECT_EQ(Play_library_move(pos), 1); });
    EXPECT_NE(printed.find(c.move_line), std::string::npos) << printed;
    EXPECT_EQ(pos.Array[Square_from_name(c.rook_to)], c.rook);
    EXPECT_NE(pos.Array[Square_from_name(c.king_to)], EMPTY);
    EXPECT_EQ(std::strlen(game_move_string), 4u);
  }
}

TEST_F(Library_test, OutOfTheLibraryStaysOutAndLogsOnce) {
  log_on = 1;
  add_info_in_log = 1;
  Load("d2d4\n", "");
  std::filesystem::remove("belvane.log");
  Table pos = start;
  Set_game("e2e4e7e5", 2);
  // No line begins with e2e4e7e5, so nothing is printed and the game is marked out of the library.
  EXPECT_EQ(Output_of([&] { EXPECT_EQ(Play_library_move(pos), 0); }), "");
  EXPECT_EQ(out_of_library, 1);
  // A later game string that a line continues gets no library move until "new".
  Set_game("", 0);
  EXPECT_EQ(Output_of([&] { EXPECT_EQ(Play_library_move(pos), 0); }), "");
  // Only the first miss is logged; the second call stays silent.
  EXPECT_EQ(Read_file("belvane.log"), "OPEN BOOK DO NOT\n");
  EXPECT_EQ(game_ply, 0);
}

TEST_F(Library_test, HintShowsTheOtherSidesFirstContinuation) {
  Load("e2e4e7e5g1f3\nd2d4\n", "e2e4c7c5\ne2e4e7e5\ne2e4e7e5\n");
  Set_game("e2e4", 1);
  Set_game_board("e2e4");
  engine_side = WHITE;
  out_of_library = 1;
  // With the engine as White, the hint comes from bblack and is its first line continuing e2e4,
  // c7c5, even though e7e5 has more lines; out_of_library is left alone.
  EXPECT_EQ(Output_of([] { Library_hint(game_table); }), "Hint: c7c5 \n");
  EXPECT_EQ(out_of_library, 1);

  Set_game("e2e4e7e5", 2);
  Set_game_board("e2e4e7e5");
  engine_side = BLACK;
  // With the engine as Black, the hint comes from bwhite.
  EXPECT_EQ(Output_of([] { Library_hint(game_table); }), "Hint: g1f3 \n");

  // A board edited away from its move string gets no hint of a move it cannot make.
  game_table.Array[G1] = EMPTY;
  game_table.WKnight &= ~square_mask[G1];
  EXPECT_EQ(Output_of([] { Library_hint(game_table); }), "");

  Set_game("d2d4d7d5", 2);
  // No line continues d2d4d7d5, and ply 40 lies past every row, so neither call prints a hint.
  EXPECT_EQ(Output_of([] { Library_hint(game_table); }), "");
  Set_game("e2e4", 40);
  EXPECT_EQ(Output_of([] { Library_hint(game_table); }), "");
}

}  // namespace
