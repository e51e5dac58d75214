// The library end to end: loading bwhite and bblack at start-up, library moves
// in games against the front end, leaving the library, and the library hint.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "book/library.h"
#include "tests/bookplay/book_session.h"

namespace {

using Lines = std::vector<std::string>;

const std::string LEFT_LIBRARY = "OPEN BOOK DO NOT";

std::string Repeat(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

Lines Start_up_lines(const Lines& library_lines) {
  Lines lines = {"Belvane version 3.0", "", "FileEGTB = ", "I have found no Endgame Table Basec",
                 "Hashsize 16777216 bytes"};
  lines.insert(lines.end(), library_lines.begin(), library_lines.end());
  return lines;
}

// Whether the lines stand one after the other somewhere in the text.
bool Has_run_of_lines(const std::string& text, const Lines& run) {
  const Lines lines = Split_lines(text);
  for (std::size_t start = 0; start + run.size() <= lines.size(); ++start) {
    bool same = true;
    for (std::size_t i = 0; i < run.size() && same; ++i) same = lines[start + i] == run[i];
    if (same) return true;
  }
  return false;
}

class Library_play : public Book_session {
 protected:
  // The first move of the engine's legal move list: a reply that is legal
  // whatever the search played.
  std::string Some_legal_move() {
    const Lines lines = Lines_after("all_moves");
    std::smatch match;
    static const std::regex first("1\\. ([a-h][1-8][a-h][1-8]) .*");
    if (lines.empty() || !std::regex_match(lines[0], match, first)) {
      ADD_FAILURE() << "no legal move listed: " << engine_->All_output();
      return "";
    }
    return match[1];
  }

  // The engine's reply is searched: thinking, and no library candidates.
  void Expect_searched(const Engine_reply& reply) {
    EXPECT_TRUE(Has_thinking_line(reply.before)) << engine_->All_output();
    EXPECT_EQ(Candidate_lines(reply.before), Lines{}) << engine_->All_output();
  }

  // The engine's reply is the library's only candidate.
  void Expect_library_move(const Engine_reply& reply, const std::string& move) {
    EXPECT_EQ(reply.before, Lines{Candidate_line(1, move, 1)}) << engine_->All_output();
    EXPECT_EQ(reply.move, move);
  }

  // Plays a whole library line as the given side: the engine's moves come
  // from the library, the other side's are sent as the user's moves.
  void Play_line(const std::string& line, int engine_side) {
    const std::vector<std::string> moves = Moves_of(line);
    for (std::size_t i = 0; i < moves.size(); ++i) {
      if (static_cast<int>(i % 2) != engine_side) continue;
      const std::string command = i == 0 ? "go" : moves[i - 1];
      SCOPED_TRACE("ply " + std::to_string(i));
      Expect_library_move(Move_after(command), moves[i]);
    }
  }
};

struct Start_up_case {
  const char* name;
  std::optional<std::string> white;  // none: no such file
  std::optional<std::string> black;
  Lines printed;
  Lines logged;  // a run of lines in the log, with the diagnostics on
};

void PrintTo(const Start_up_case& c, std::ostream* out) { *out << c.name; }

// Lines count only with their line end; a carriage return before it is no character of the line.
const std::string WHITE_BOOK = "e2e4e7e5\ne2e4c7c5\nd2d4d7d5\ng1f3";
const std::string BLACK_BOOK = "e2e4c7c5\r\nd2d4g8f6\r\n";

const Start_up_case START_UP_CASES[] = {
    {"both_files", WHITE_BOOK, BLACK_BOOK, {"Find library bwhite", "Find library bblack"},
     {"Find library bwhite", "Find lines:3", "Find library bblack", "Find lines:2"}},
    {"empty_files", std::string(""), std::string(""), {"Find library bwhite", "Find library bblack"},
     {"Find library bwhite", "Find lines:0", "Find library bblack", "Find lines:0"}},
    {"no_files", std::nullopt, std::nullopt, {"Can not open library bwhite"},
     {"Hashsize 16777216 bytes", "Can not open library bwhite"}},
    {"no_black_file", WHITE_BOOK, std::nullopt, {"Can not open library bblack"},
     {"Hashsize 16777216 bytes", "Can not open library bblack"}},
    {"no_white_file", std::nullopt, BLACK_BOOK, {"Can not open library bwhite"},
     {"Hashsize 16777216 bytes", "Can not open library bwhite"}},
};

class Library_start_up : public Library_play, public testing::WithParamInterface<Start_up_case> {};

TEST_P(Library_start_up, ReportsTheFilesAndPlaysFromThemOnlyWhenBothOpened) {
  const Start_up_case& c = GetParam();
  std::map<std::string, std::string> files = {{"belvane.ini", DIAGNOSTIC_INI}};
  if (c.white) files["bwhite"] = *c.white;
  if (c.black) files["bblack"] = *c.black;
  Begin(files);
  EXPECT_EQ(start_up_, Start_up_lines(c.printed));

  // One missing file leaves both libraries empty: the engine searches at once, as either side.
  New_game();
  const Engine_reply reply = Move_after("go");
  const bool loaded = c.white && c.black && !c.white->empty();
  if (loaded) {
    EXPECT_EQ(reply.before, (Lines{Candidate_line(1, "e2e4", 2), Candidate_line(2, "d2d4", 1)}));
  } else {
    Expect_searched(reply);
  }
  New_game();
  const Engine_reply as_black = Move_after("e2e4");
  if (loaded) {
    Expect_library_move(as_black, "c7c5");
  } else {
    Expect_searched(as_black);
  }
  Quit();
  EXPECT_TRUE(Has_run_of_lines(Log(), c.logged)) << Log();
  EXPECT_EQ(Count_lines(Log(), LEFT_LIBRARY), loaded ? 0 : 2) << Log();
}

INSTANTIATE_TEST_SUITE_P(Files, Library_start_up, testing::ValuesIn(START_UP_CASES),
                         [](const testing::TestParamInfo<Start_up_case>& info) {
                           return std::string(info.param.name);
                         });

// A name that opens but cannot be read, such as a directory, is no library:
// both stay empty, as for a missing file.
TEST_F(Library_play, UnreadableFileCountsAsMissing) {
  const std::string white_book = Repeat("e2e4e7e5\n", 3);
  struct Unreadable {
    const char* directory;
    Lines printed;
  };
  for (const Unreadable& c : {Unreadable{"bwhite", {"Can not open library bwhite"}},
                              Unreadable{"bblack", {"Find library bwhite", "Can not open library bblack"}}}) {
    SCOPED_TRACE(c.directory);
    std::map<std::string, std::string> files = {
        {"belvane.ini", PLAIN_INI}, {"bwhite", white_book}, {"bblack", ""}};
    files.erase(c.directory);
    Begin(files, {c.directory});
    EXPECT_EQ(start_up_, Start_up_lines(c.printed));
    New_game();
    Expect_searched(Move_after("go"));
    Quit();
  }
}

// Twelve lines open e2e4 and four d2d4; the hint comes from bblack, and every
// candidate and hint line goes to the log as it goes to the front end.
TEST_F(Library_play, GoPrintsTheCandidatesThenPlaysOneAndFollowsItsLine) {
  Begin({{"belvane.ini", PLAIN_INI},
         {"bwhite", Repeat("e2e4e7e5g1f3\n", 12) + Repeat("d2d4d7d5c2c4\n", 4)},
         {"bblack", "e2e4e7e5\nd2d4d7d5\n"}});
  New_game();
  const Engine_reply first = Move_after("go");
  EXPECT_EQ(first.before, (Lines{"1 e2e4  12 ", "2 d2d4  4 "}));
  ASSERT_TRUE(first.move == "e2e4" || first.move == "d2d4") << first.move;

  // The library move joined the game's moves: the next lookup continues it.
  const bool king_pawn = first.move == "e2e4";
  const std::string reply = king_pawn ? "e7e5" : "d7d5";
  EXPECT_EQ(Lines_after("hint"), Lines{"Hint: " + reply + " "});
  const Engine_reply second = Move_after(reply);
  EXPECT_EQ(second.before, Lines{Candidate_line(1, king_pawn ? "g1f3" : "c2c4", king_pawn ? 12 : 4)});
  EXPECT_EQ(second.move, king_pawn ? "g1f3" : "c2c4");
  Quit();
  EXPECT_EQ(Log(), engine_->All_output());
}

TEST_F(Library_play, EngineAsBlackAnswersFromBblackAlone) {
  Begin({{"belvane.ini", PLAIN_INI},
         {"bwhite", "e2e4e7e5g1f3\nd2d4d7d5\n"},
         {"bblack", "e2e4c7c5g1f3d7d6\nd2d4g8f6\n"}});
  New_game();
  Expect_library_move(Move_after("e2e4"), "c7c5");
  Expect_library_move(Move_after("g1f3"), "d7d6");
  Expect_searched(Move_after("d2d4"));

  New_game();
  Expect_library_move(Move_after("d2d4"), "g8f6");

  // A front end may also make the first move in force mode and then say "go".
  New_game();
  EXPECT_EQ(Lines_after("force"), Lines{});
  EXPECT_EQ(Lines_after("e2e4"), Lines{});
  Expect_library_move(Move_after("go"), "c7c5");
  Quit();
}

struct Castling_case {
  const char* name;
  int engine_side;
  const char* line;  // the engine castles, then moves the castled rook
  int rank_row;      // row of the "table" board that shows the castled back rank
  const char* back_rank;
};

void PrintTo(const Castling_case& c, std::ostream* out) { *out << c.name; }

const Castling_case CASTLING_CASES[] = {
    {"white_short", 0, "e2e4e7e5g1f3b8c6f1c4f8c5e1g1g8f6f1e1", 8, "R N B Q R . K . "},
    {"white_long", 0, "d2d4d7d5b1c3b8c6c1f4c8f5d1d2d8d7e1c1e8c8d1e1", 8, ". . K . R B N R "},
    {"black_short", 1, "e2e4e7e5g1f3b8c6f1c4f8c5e1g1g8f6d2d3e8g8c2c3f8e8", 1, "r . b q r . k . "},
    {"black_long", 1, "d2d4d7d5b1c3b8c6c1f4c8f5d1d2d8d7e1c1e8c8d1e1d8e8", 1, ". . k . r b n r "},
};

class Library_castling : public Library_play, public testing::WithParamInterface<Castling_case> {};

// A library line writes castling as the king's two-square move; the rook must
// come along, or the rook move after it would be refused.
TEST_P(Library_castling, KingMoveOfTheLineIsPlayedAsCastling) {
  const Castling_case& c = GetParam();
  const std::string book = std::string(c.line) + "\n";
  Begin({{"belvane.ini", DIAGNOSTIC_INI},
         {"bwhite", c.engine_side == 0 ? book : ""},
         {"bblack", c.engine_side == 1 ? book : ""}});
  New_game();
  Play_line(c.line, c.engine_side);
  const Lines board = Lines_after("table");
  ASSERT_GT(board.size(), static_cast<std::size_t>(c.rank_row));
  EXPECT_EQ(board[c.rank_row], c.back_rank) << engine_->All_output();
  Quit();
  EXPECT_EQ(Count_lines(Log(), LEFT_LIBRARY), 0) << Log();
}

INSTANTIATE_TEST_SUITE_P(Lines, Library_castling, testing::ValuesIn(CASTLING_CASES),
                         [](const testing::TestParamInfo<Castling_case>& info) {
                           return std::string(info.param.name);
                         });

// Of a 26-move line 91 characters are kept: 22 moves and three characters of
// the 23rd, which is never proposed.
TEST_F(Library_play, LongLineIsServedUpToItsCutThenTheEngineSearches) {
  const std::string line =
      "e2e4e7e5g1f3b8c6f1b5a7a6b5a4g8f6e1g1f8e7f1e1b7b5a4b3d7d6c2c3e8g8h2h3c6b8d2d4b8d7c3c4c7c6"
      "c4b5a6b5b1c3c8b7";
  ASSERT_EQ(line.size(), 104u);
  Begin({{"belvane.ini", DIAGNOSTIC_INI}, {"bwhite", line + "\n"}, {"bblack", ""}});
  New_game();
  Play_line(line.substr(0, 22 * 4), 0);
  Expect_searched(Move_after(Moves_of(line)[21]));
  Quit();
  EXPECT_EQ(Count_lines(Log(), LEFT_LIBRARY), 1) << Log();
}

// Once no line continues the game it stays out of the library, whatever its
// later moves, and "new" brings the library back.
TEST_F(Library_play, GameThatLeftTheLibrarySearchesUntilNew) {
  Begin({{"belvane.ini", DIAGNOSTIC_INI}, {"bwhite", "e2e4e7e5g1f3\ne2e4g8f6\n"}, {"bblack", ""}});
  New_game();
  EXPECT_EQ(Move_after("go").move, "e2e4");
  Expect_searched(Move_after("c7c5"));
  Expect_searched(Move_after(Some_legal_move()));
  Expect_searched(Move_after(Some_legal_move()));
  EXPECT_EQ(Count_lines(engine_->Read_file("belvane.log"), LEFT_LIBRARY), 1);

  New_game();
  EXPECT_EQ(Move_after("go").before, Lines{Candidate_line(1, "e2e4", 2)});
  Expect_searched(Move_after("g8f6"));  // the line ends here
  Quit();
  EXPECT_EQ(Count_lines(Log(), LEFT_LIBRARY), 2) << Log();
}

struct Refused_case {
  const char* name;
  const char* white;
  const char* black;
  std::vector<const char*> before;  // commands that set the game up
  const char* trigger;              // the command that asks for the machine's move
  const char* refused;              // the library's move, which is no legal move
};

void PrintTo(const Refused_case& c, std::ostream* out) { *out << c.name; }

const Refused_case REFUSED_CASES[] = {
    // A damaged line: the pawn cannot go three squares.
    {"damaged_line", "e2e5\n", "", {}, "go", "e2e5"},
    // "black" gives the start position to Black, for whom White's first move is no move.
    {"side_changed", "", "e2e4e7e5\n", {"black"}, "go", "e2e4"},
    // An edited board keeps the game's moves, which no longer fit it.
    {"board_edited", "", "e2e4e7e5\n",
     {"force", "e2e4", "edit", "#", "Ke1", "ke8", "pd7", "."}, "go", "e7e5"},
};

class Library_refused : public Library_play, public testing::WithParamInterface<Refused_case> {};

TEST_P(Library_refused, IllegalLibraryMoveLeavesTheLibraryAndTheEngineSearches) {
  const Refused_case& c = GetParam();
  Begin({{"belvane.ini", DIAGNOSTIC_INI}, {"bwhite", c.white}, {"bblack", c.black}});
  New_game();
  for (const char* command : c.before) engine_->Send(command);
  const Engine_reply reply = Move_after(c.trigger);
  EXPECT_EQ(Candidate_lines(reply.before), Lines{Candidate_line(1, c.refused, 1)});
  EXPECT_TRUE(Has_thinking_line(reply.before)) << engine_->All_output();
  EXPECT_NE(reply.move, c.refused);
  EXPECT_FALSE(reply.move.empty());

  // The move made was a legal one: the board still answers to the same legal moves.
  EXPECT_NE(Some_legal_move(), "");
  Quit();
  EXPECT_EQ(Count_lines(Log(), LEFT_LIBRARY), 1) << Log();
}

INSTANTIATE_TEST_SUITE_P(Lines, Library_refused, testing::ValuesIn(REFUSED_CASES),
                         [](const testing::TestParamInfo<Refused_case>& info) {
                           return std::string(info.param.name);
                         });

// The hint shows the first continuation of the library of the side the
// engine did not last play, which "new" leaves as it was.
TEST_F(Library_play, HintShowsTheOtherSidesLibrary) {
  Begin({{"belvane.ini", PLAIN_INI}, {"bwhite", "d2d4d7d5\n"}, {"bblack", "e2e4c7c5\nc2c4e7e5\n"}});
  New_game();
  EXPECT_EQ(Lines_after("hint"), Lines{"Hint: e2e4 "});

  Expect_library_move(Move_after("e2e4"), "c7c5");
  EXPECT_EQ(Lines_after("hint"), Lines{});  // bwhite has no line after e2e4 c7c5

  New_game();
  EXPECT_EQ(Lines_after("hint"), Lines{"Hint: d2d4 "});
  Quit();
  EXPECT_EQ(Log(), engine_->All_output());
}

}  // namespace
