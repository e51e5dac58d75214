// "createbook" end to end: the library files it writes, read back byte for
// byte, and played from by the next start of the engine.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/bookplay/book_session.h"

namespace {

using Lines = std::vector<std::string>;

// A White win with a capture and castling, a Black win, a draw.
const char* const GAMES_PGN =
    "[Event \"Club\"]\n"
    "[Result \"1-0\"]\n"
    "\n"
    "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Bxc6 dxc6 5. O-O f6 1-0\n"
    "\n"
    "[Event \"Club\"]\n"
    "[Result \"0-1\"]\n"
    "\n"
    "1. d4 Nf6 2. c4 e6 3. Nc3 Bb4 0-1\n"
    "\n"
    "[Event \"Club\"]\n"
    "[Result \"1/2-1/2\"]\n"
    "\n"
    "1. e4 c5 2. Nf3 d6 3. d4 cxd4 4. Nxd4 Nf6 1/2-1/2\n";

const std::string WHITE_WIN = "e2e4e7e5g1f3b8c6f1b5a7a6b5c6d7c6e1g1f7f6";
const std::string BLACK_WIN = "d2d4g8f6c2c4e7e6b1c3f8b4";
const std::string DRAW = "e2e4c7c5g1f3d7d6d2d4c5d4f3d4g8f6";

// What one run appends: each game after a line end, and a line end to close.
const std::string WHITE_ADDED = "\n" + WHITE_WIN + "\n" + DRAW + "\n";
const std::string BLACK_ADDED = "\n" + BLACK_WIN + "\n" + DRAW + "\n";

const Lines CREATED = {"Creating BOOK!", "Done"};

class Create_book_play : public Book_session {};

TEST_F(Create_book_play, NewBookServesFromTheNextStart) {
  Begin({{"belvane.ini", PLAIN_INI}, {"games.pgn", GAMES_PGN}});
  ASSERT_FALSE(start_up_.empty());
  EXPECT_EQ(start_up_.back(), "Can not open library bwhite");
  New_game();
  const Engine_reply first = Move_after("e2e4");
  EXPECT_EQ(Candidate_lines(first.before), Lines{});
  EXPECT_TRUE(Has_thinking_line(first.before));
  const Lines board = Lines_after("table");

  EXPECT_EQ(Lines_after("createbook games.pgn"), CREATED);
  EXPECT_EQ(engine_->Read_file("bwhite"), WHITE_ADDED);
  EXPECT_EQ(engine_->Read_file("bblack"), BLACK_ADDED);
  EXPECT_TRUE(engine_->File_exists("belvane.tmp"));
  // The builder replays the games on a board of its own.
  EXPECT_EQ(Lines_after("table"), board);

  // The running engine keeps the library it loaded.
  New_game();
  const Engine_reply searched = Move_after("go");
  EXPECT_EQ(Candidate_lines(searched.before), Lines{});
  EXPECT_TRUE(Has_thinking_line(searched.before));
  Quit();

  Restart();
  EXPECT_EQ(Lines(start_up_.end() - 2, start_up_.end()),
            (Lines{"Find library bwhite", "Find library bblack"}));
  New_game();
  Engine_reply reply = Move_after("go");
  EXPECT_EQ(reply.before, Lines{Candidate_line(1, "e2e4", 2)});
  EXPECT_EQ(reply.move, "e2e4");
  reply = Move_after("c7c5");
  EXPECT_EQ(reply.before, Lines{Candidate_line(1, "g1f3", 1)});
  EXPECT_EQ(reply.move, "g1f3");

  New_game();
  reply = Move_after("d2d4");
  EXPECT_EQ(reply.before, Lines{Candidate_line(1, "g8f6", 1)});
  EXPECT_EQ(reply.move, "g8f6");
  reply = Move_after("c2c4");
  EXPECT_EQ(reply.before, Lines{Candidate_line(1, "e7e6", 1)});
  EXPECT_EQ(reply.move, "e7e6");

  // A second run appends the same lines again.
  EXPECT_EQ(Lines_after("createbook games.pgn"), CREATED);
  EXPECT_EQ(engine_->Read_file("bwhite"), WHITE_ADDED + WHITE_ADDED);
  EXPECT_EQ(engine_->Read_file("bblack"), BLACK_ADDED + BLACK_ADDED);
  Quit();
}

TEST_F(Create_book_play, AdditionsFollowTheLinesAlreadyInTheFiles) {
  Begin({{"belvane.ini", PLAIN_INI},
         {"games.pgn", GAMES_PGN},
         {"bwhite", "c2c4e7e5\n"},
         {"bblack", "g1f3d7d5\n"}});
  EXPECT_EQ(Lines_after("createbook games.pgn"), CREATED);
  EXPECT_EQ(engine_->Read_file("bwhite"), "c2c4e7e5\n" + WHITE_ADDED);
  EXPECT_EQ(engine_->Read_file("bblack"), "g1f3d7d5\n" + BLACK_ADDED);
  Quit();

  // The empty line between old and new lines proposes nothing.
  Restart();
  New_game();
  EXPECT_EQ(Move_after("go").before,
            (Lines{Candidate_line(1, "c2c4", 1), Candidate_line(2, "e2e4", 2)}));
  Quit();
}

TEST_F(Create_book_play, MissingPgnIsReportedAndNothingIsWritten) {
  Begin({{"belvane.ini", PLAIN_INI}, {"bwhite", "e2e4e7e5\n"}, {"bblack", "e2e4c7c5\n"}});
  EXPECT_EQ(Lines_after("createbook none.pgn"), (Lines{"Creating BOOK!", "Can't find PGN: none.pgn"}));
  EXPECT_FALSE(engine_->File_exists("belvane.tmp"));
  EXPECT_EQ(engine_->Read_file("bwhite"), "e2e4e7e5\n");
  EXPECT_EQ(engine_->Read_file("bblack"), "e2e4c7c5\n");

  // The engine goes on with its library as loaded.
  New_game();
  EXPECT_EQ(Move_after("go").move, "e2e4");
  Quit();
  EXPECT_EQ(Log(), engine_->All_output());
}

// A directory in place of one of the files: the run says which file failed
// and appends nothing to the library files that are there.
TEST_F(Create_book_play, FailedRunsSayWhyAndAppendNothing) {
  struct Failed_run {
    const char* directory;
    const char* pgn_name;
    const char* message;
  };
  const Failed_run runs[] = {
      {"games", "games", "Can't read PGN: games"},  // opens like a file, holds no games
      {"belvane.tmp", "games.pgn", "Can't write TMP: belvane.tmp"},
      {"bwhite", "games.pgn", "Can't write library bwhite"},
      {"bblack", "games.pgn", "Can't write library bblack"},
  };
  const std::map<std::string, std::string> library = {{"bwhite", "e2e4e7e5\n"}, {"bblack", "e2e4c7c5\n"}};
  for (const Failed_run& run : runs) {
    SCOPED_TRACE(run.directory);
    std::map<std::string, std::string> files = library;
    files.erase(run.directory);
    files["belvane.ini"] = PLAIN_INI;
    files["games.pgn"] = GAMES_PGN;
    Begin(files, {run.directory});
    EXPECT_EQ(Lines_after(std::string("createbook ") + run.pgn_name), (Lines{"Creating BOOK!", run.message}));
    for (const auto& [name, contents] : library) {
      if (name == run.directory) continue;
      EXPECT_EQ(engine_->Read_file(name), contents) << name;
    }
    Quit();
  }
}

}  // namespace
