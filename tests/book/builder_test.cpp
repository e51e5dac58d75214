/*
 * Tests Create_book, which reads games.pgn and appends coordinate-move lines to bwhite and bblack,
 * writing belvane.tmp with one game per line on the way. Wins go to the winner's file, while draws
 * and games without a result go to both. Each test writes the PGN through Build and compares the
 * files byte for byte. The cases fix which words end a line, how captures, castling and
 * disambiguation turn into from-to squares, the ply limit, and what happens with a missing result
 * or a file that cannot be written.
 */
#include <string>

#include "book/book_builder.h"
#include "driver/driver_globals.h"
#include "position/globals.h"
#include "position/history.h"
#include "tests/book/book_fixture.h"
#include "tests/support/fen.h"

namespace {

class Builder_test : public Book_test {
 protected:
  // Builds from the PGN text and returns what the builder printed.
  std::string Build(const std::string& pgn) {
    Write_file("games.pgn", pgn);
    return Output_of([] { Create_book("games.pgn"); });
  }
};

// Tags come first, then a blank line before the move text; an empty result_tag leaves out the
// Result tag, as in the fourth game of FOUR_GAMES.
std::string Game(const std::string& result_tag, const std::string& moves) {
  std::string text = "[Event \"Test\"]\n[Site \"Here\"]\n";
  if (!result_tag.empty()) text += "[Result \"" + result_tag + "\"]\n";
  return text + "\n" + moves + "\n\n";
}

// One game for each outcome, plus a game with no Result tag that ends in *.
const std::string FOUR_GAMES = Game("1-0", "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0") +
                               Game("0-1", "1. d4 d5 0-1") +
                               Game("1/2-1/2", "1. c4 e5 1/2-1/2") + Game("", "1. Nf3 d5 *");

// Each file gets a newline before its additions and then one line per game. The win appears in one
// file only, while the draw and the result-less game appear in both.
const std::string FOUR_GAMES_WHITE = "\ne2e4e7e5g1f3b8c6f1b5a7a6\nc2c4e7e5\ng1f3d7d5\n";
const std::string FOUR_GAMES_BLACK = "\nd2d4d7d5\nc2c4e7e5\ng1f3d7d5\n";

TEST_F(Builder_test, FourGamesGoToTheFilesOfTheirResults) {
  EXPECT_EQ(Build(FOUR_GAMES), "Creating BOOK!\nDone\n");
  // The game without a result is filed by the draw before it.
  EXPECT_EQ(Read_file("bwhite"), FOUR_GAMES_WHITE);
  EXPECT_EQ(Read_file("bblack"), FOUR_GAMES_BLACK);
  // The intermediate file stays after the build.
  EXPECT_TRUE(File_exists("belvane.tmp"));
}

TEST_F(Builder_test, IntermediateFileHoldsOneGamePerLine) {
  Build("[Result \"1-0\"]\n[White \"Ax\"]\n\n1. e4 e5 2. Bc4+ Nc6 3. Qh5 Nf6 4. Qxf7# 1-0\n"
        "[Result \"0-1\"]\n\n1. f3 e5 0-1\n");
  // In belvane.tmp the check sign and the x of Qxf7# are dropped and # stays. In bwhite the mating
  // move Qf7# is left out and the line ends before it.
  EXPECT_EQ(Read_file("belvane.tmp"),
            "w    1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qf7# 1-0 \n"
            "b   1. f3 e5 0-1 ");
  EXPECT_EQ(Read_file("bwhite"), "\ne2e4e7e5f1c4b8c6d1h5g8f6\n");
  EXPECT_EQ(Read_file("bblack"), "\nf2f3e7e5\n");
}

TEST_F(Builder_test, AdditionsStartWithAnEmptyLineAndRunningTwiceDuplicates) {
  Write_file("bwhite", "e2e4\n");
  Write_file("bblack", "d2d4\n");
  Build(FOUR_GAMES);
  // The old content stays in front of the appended block.
  EXPECT_EQ(Read_file("bwhite"), "e2e4\n" + FOUR_GAMES_WHITE);
  // The files are not read back, so a second run appends the same lines again.
  EXPECT_EQ(Output_of([] { Create_book("games.pgn"); }), "Creating BOOK!\nDone\n");
  EXPECT_EQ(Read_file("bwhite"), "e2e4\n" + FOUR_GAMES_WHITE + FOUR_GAMES_WHITE);
  EXPECT_EQ(Read_file("bblack"), "d2d4\n" + FOUR_GAMES_BLACK + FOUR_GAMES_BLACK);
}

TEST_F(Builder_test, LongGameGivesTwentyFivePliesWithCastlingAndDisambiguation) {
  Build(Game("1-0",
             "1. d4 d5 2. c4 e6 3. Nc3 Nf6 4. Bg5 Nbd7 5. e3 Be7 6. Nf3 O-O 7. Qc2 c5\n"
             "8. O-O-O Qa5 9. Kb1 cxd4 10. exd4 dxc4 11. Bxc4 Nb6 12. Bd3 Bd7 13. h4 Rfc8\n"
             "14. Rhe1 Rc7 1-0"));
  // Castling becomes the king's two-square move (e8g8, e1c1), and Nbd7 picks the b-file knight.
  // Only 25 plies are kept, so the line stops at 13. h4; Rfc8 and the rest are not written.
  const std::string line =
      "d2d4d7d5c2c4e7e6b1c3g8f6c1g5b8d7e2e3f8e7g1f3e8g8d1c2c7c5e1c1d8a5c1b1c5d4e3d4d5c4f1c4"
      "d7b6c4d3c8d7h2h4";
  ASSERT_EQ(line.size(), 100u);
  EXPECT_EQ(Read_file("bwhite"), "\n" + line + "\n");
  EXPECT_EQ(Read_file("bblack"), "\n");
}

TEST_F(Builder_test, WordsThatAreNoPlainMoveEndTheLine) {
  struct Case {
    const char* moves;
    const char* line;
  };
  // Each case gives the line written for a 1-0 game. The line ends before annotated moves,
  // promotions, castling written with zeros, castling the board does not allow, and Zz9.
  // Xylophone, comments and the draw mark are passed over. The first case writes nothing because
  // the annotated move is the first ply.
  const Case cases[] = {
      {"1. e4! e5 2. Nf3", ""},
      {"1. e4 e5 2. Nf3!? Nc6 3. Bb5", "e2e4e7e5"},
      // Passed over, the annotated move would hand Black's reply to White.
      {"1. Nc3 Nf6 2. e4 Nc6 3. Nf3!? Nd5 4. Nd5", "b1c3g8f6e2e4b8c6"},
      {"1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7#", "e2e4e7e5d1h5b8c6f1c4g8f6"},
      {"1. e4 e5 2. e8=Q Nc6", "e2e4e7e5"},
      // A capture with promotion is five characters once the x is gone.
      {"1. e4 f5 2. exf5 g6 3. fxg6 Nc6 4. gxh7 d6 5. hxg8=Q Rxg8 6. d4", "e2e4f7f5e4f5g7g6f5g6b8c6g6h7d7d6"},
      {"1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. 0-0 Nf6", "e2e4e7e5g1f3b8c6f1c4f8c5"},
      {"1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. O-O Nf6", "e2e4e7e5g1f3b8c6f1c4f8c5e1g1g8f6"},
      // Castling that the position does not allow ends the game, not the board.
      {"1. e4 e5 2. O-O Nc6", "e2e4e7e5"},
      {"1. d4 d5 2. O-O-O Nc6", "d2d4d7d5"},
      {"1. e4 e5 2. Nh3 Nc6 3. O-O-O", "e2e4e7e5g1h3b8c6"},
      // Comments in one word and the draw mark are passed over.
      {"1. e4 {good} e5 2. Nf3 1/2-1/2 Nc6", "e2e4e7e5g1f3b8c6"},
      {"1. e4 e5 2. Nf3 Nc6 3. Nc3 Nf6 4. Nd5 Nd4 5. Nfe5 Nfe4", "e2e4e7e5g1f3b8c6b1c3g8f6c3d5c6d4f3e5f6e4"},
      {"1. Nf3 d5 2. Nc3 d4 3. Ne4 c5 4. Nc5 e5 5. N5e4", "g1f3d7d5b1c3d5d4c3e4c7c5e4c5e7e5c5e4"},
      // Both knights reach b5; the second letter picks one whatever the list order.
      {"1. Nf3 Nf6 2. Nc3 Nc6 3. Nd4 Nd5 4. Ncb5", "g1f3g8f6b1c3b8c6f3d4f6d5c3b5"},
      {"1. Nf3 Nf6 2. Nc3 Nc6 3. Nd4 Nd5 4. Ndb5", "g1f3g8f6b1c3b8c6f3d4f6d5d4b5"},
      {"1. e4 e5 2. Zz9 Nc6", "e2e4e7e5"},
      {"1. e4 e5 2. Nf3 Xylophone Nf6 3. Nc3", "e2e4e7e5g1f3g8f6b1c3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moves);
    // Removing bwhite makes each case start empty, so the expected text is exactly one added line.
    std::filesystem::remove("bwhite");
    Build(Game("1-0", c.moves));
    EXPECT_EQ(Read_file("bwhite"), std::string("\n") + c.line + "\n");
  }
}

TEST_F(Builder_test, CrlfInputGivesTheSameLines) {
  std::string crlf;
  // Every \n becomes \r\n, yet the output files must hold the same plain \n lines.
  for (char c : FOUR_GAMES) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  EXPECT_EQ(Build(crlf), "Creating BOOK!\nDone\n");
  EXPECT_EQ(Read_file("bwhite"), FOUR_GAMES_WHITE);
  EXPECT_EQ(Read_file("bblack"), FOUR_GAMES_BLACK);
}

TEST_F(Builder_test, OverlongWordsAndTagsStayWhole) {
  const std::string long_text(300, 'q');
  const std::string longer_text(600, 'q');
  // The Result tag alone files the game: the 1-0 inside the Annotator value sends nothing to
  // bwhite. The 300-digit move number is passed over, and the overlong word after Bb5 ends the
  // line at f1b5.
  std::string pgn = "[Event \"" + long_text + "\"]\n[Annotator \"" + longer_text + "1-0\"]\n" +
                    "[Site \"\xff\xfe\"]\n[Result \"0-1\"]\n\n" +
                    "1. e4 {" + long_text + "} e5 2. Nf3 " + std::string(300, '7') + ". Nc6 " +
                    "3. Bb5 e" + long_text + " a6 0-1\n";
  EXPECT_EQ(Build(pgn), "Creating BOOK!\nDone\n");
  EXPECT_EQ(Read_file("bblack"), "\ne2e4e7e5g1f3b8c6f1b5\n");
  EXPECT_EQ(Read_file("bwhite"), "\n");
}

TEST_F(Builder_test, HighBytesAndResultLettersInComments) {
  // A byte of 0xff is an ordinary character, not the end of the file.
  std::string pgn = "[Event \"\xff\"]\n[Result \"1-0\"]\n\n1. e4 { \xff b } e5 2. Nf3 Nc6 1-0\n";
  Build(pgn);
  EXPECT_EQ(Read_file("bwhite"), "\ne2e4\n");
  // The b inside the comment splits the game: bwhite gets e2e4, and the remaining moves land in
  // bblack without the leading empty line.
  EXPECT_EQ(Read_file("bblack"), "e7e5g1f3b8c6\n");
}

TEST_F(Builder_test, OnlyTwentyFivePliesAreWritten) {
  std::string moves;
  const char* cycle[] = {"Nf3", "Nf6", "Ng1", "Ng8"};
  for (int ply = 0; ply < 40; ++ply) {
    // A move number goes before every White ply: "1. Nf3 Nf6 2. Ng1 Ng8 ...", forty plies in all.
    if (ply % 2 == 0) moves += std::to_string(ply / 2 + 1) + ". ";
    moves += std::string(cycle[ply % 4]) + " ";
  }
  Build(Game("1/2-1/2", moves + "1/2-1/2"));
  std::string line;
  const char* text[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  for (int ply = 0; ply < BOOK_MAX_PLIES; ++ply) line += text[ply % 4];
  // The knights go out and back, so the line repeats the four texts for BOOK_MAX_PLIES plies, and
  // the draw fills both files.
  EXPECT_EQ(Read_file("bwhite"), "\n" + line + "\n");
  EXPECT_EQ(Read_file("bblack"), "\n" + line + "\n");
}

TEST_F(Builder_test, FirstGameWithoutResultWritesNothing) {
  Build("[Event \"x\"]\n\n1. e4 e5 *\n" + Game("0-1", "1. d4 d5 0-1"));
  // With no result known yet, the first game goes to neither file, and the 0-1 game goes only to
  // bblack.
  EXPECT_EQ(Read_file("bwhite"), "\n");
  EXPECT_EQ(Read_file("bblack"), "\nd2d4d7d5\n");
  // Move text alone, with no tag at all: its first word is the "1.".
  Build("1. e4 e5 *\n");
  // The second build only appends another empty line to each file.
  EXPECT_EQ(Read_file("bwhite"), "\n\n");
  EXPECT_EQ(Read_file("bblack"), "\nd2d4d7d5\n\n");
}

TEST_F(Builder_test, MissingPgnAndUnwritableFilesChangeNothing) {
  // A missing PGN stops the build before any output file is created.
  EXPECT_EQ(Output_of([] { Create_book("none.pgn"); }),
            "Creating BOOK!\nCan't find PGN: none.pgn\n");
  EXPECT_FALSE(File_exists("belvane.tmp"));
  EXPECT_FALSE(File_exists("bwhite"));
  EXPECT_FALSE(File_exists("bblack"));

  // A directory named belvane.tmp cannot be opened as a file, so the build stops before creating
  // bwhite.
  std::filesystem::create_directory("belvane.tmp");
  EXPECT_EQ(Build(FOUR_GAMES), "Creating BOOK!\nCan't write TMP: belvane.tmp\n");
  EXPECT_FALSE(File_exists("bwhite"));
  std::filesystem::remove("belvane.tmp");

  // With bblack unopenable, bwhite has already been created but stays empty.
  std::filesystem::create_directory("bblack");
  EXPECT_EQ(Build(FOUR_GAMES), "Creating BOOK!\nCan't write library bblack\n");
  EXPECT_EQ(Read_file("bwhite"), "");
}

TEST_F(Builder_test, GamePositionStaysAndHistoryIsEmptied) {
  ASSERT_TRUE(Load_fen(game_table, "4k3/8/8/8/8/8/8/4K2R w K - 0 1"));
  const Table before = game_table;
  Clear_game_history();
  // The value after clearing is the empty mark that the build must leave behind once the two
  // pushed entries are gone.
  const int empty_history = game_history_last;
  Push_game_history(game_table.side_to_move, game_table.Array, NO_RIGHTS);
  Push_game_history(game_table.side_to_move, game_table.Array, NO_RIGHTS);
  Move_list* const list_before = cur_move_list;
  Build(FOUR_GAMES);
  // Table_difference returns an empty string when the board after the build matches the board
  // before it.
  EXPECT_EQ(Table_difference(game_table, before), "");
  EXPECT_EQ(cur_move_list, list_before);
  EXPECT_EQ(game_history_last, empty_history);
}

}  // namespace
