// Whole games under the real xboard, the front end the engine is made for, with
// its own legality and claim checks on: against another engine with the colours
// alternating, against itself out of its book, and from a position set up through
// "edit". In CI the programs must be there; elsewhere the games are skipped
// without them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "tests/xboard/xboard_match.h"

namespace {

bool In_ci() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::strcmp(ci, "true") == 0;
}

std::string Joined(const std::vector<std::string>& parts, const std::string& between) {
  std::string text;
  for (const std::string& p : parts) text += (text.empty() ? "" : between) + p;
  return text;
}

class Under_xboard : public testing::Test {
 protected:
  void SetUp() override {
    tools_ = Find_xboard_tools();
    if (tools_.missing.empty()) return;
    const std::string missing = Joined(tools_.missing, ", ");
    if (In_ci()) FAIL() << "not installed: " << missing;
    GTEST_SKIP() << "not installed: " << missing << "; the games under xboard are skipped";
  }

  Match_outcome Play(const Match_setup& setup) {
    const Match_outcome outcome = Play_xboard_match(tools_, setup);
    for (std::size_t i = 0; i < outcome.games.size(); ++i) {
      const Game_record& g = outcome.games[i];
      std::cout << "game " << i + 1 << ": " << g.tags.at("White") << " - " << g.tags.at("Black") << " "
                << g.tags.at("Result") << " {" << g.ending << "} after " << g.full_moves << " moves\n";
    }
    std::cout << "the match took " << outcome.milliseconds / 1000.0 << " s\n";
    EXPECT_EQ(outcome.faults, std::vector<std::string>{})
        << "the end of xboard's debug log:\n" << outcome.debug_log_end;
    return outcome;
  }

  Xboard_tools tools_;
};

TEST_F(Under_xboard, TwoGamesAgainstFairymaxWithTheColoursAlternating) {
  const Match_outcome outcome = Play({BELVANE_EXE, 2, false, {}, {}, "", 170});
  ASSERT_EQ(outcome.games.size(), 2u);
  EXPECT_EQ(outcome.games[0].tags.at("White"), outcome.games[1].tags.at("Black"));
}

TEST_F(Under_xboard, AGameAgainstItselfOutOfItsBook) {
  // Both sides follow the one line of the book, castling included, until it ends.
  const std::string line = "e2e4e7e5g1f3b8c6f1c4f8c5e1g1g8f6\n";
  const std::map<std::string, std::string> books = {{"bwhite", line}, {"bblack", line}};
  const Match_outcome outcome = Play({BELVANE_EXE, 1, true, books, books, "", 170});
  ASSERT_EQ(outcome.games.size(), 1u);
  EXPECT_EQ(outcome.games[0].moves.rfind("1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. O-O Nf6 ", 0), 0u)
      << outcome.games[0].moves;
}

TEST_F(Under_xboard, GamesFromASetUpPositionWithCastlingRights) {
  // Black to move, which xboard sets up with a pawn move before "edit"; both
  // sides may still castle either way, which reaches the engine only through
  // the men on their squares. Against fairymax, colours alternating.
  const std::string fen = "r3k2r/pppq1ppp/2npbn2/4p3/4P3/2NPBN2/PPPQ1PPP/R3K2R b KQkq - 0 1";
  Match_outcome outcome = Play({BELVANE_EXE, 2, false, {}, {}, fen, 170});
  ASSERT_EQ(outcome.games.size(), 2u);
  for (Game_record& game : outcome.games) EXPECT_EQ(game.tags["FEN"], fen);
}

}  // namespace
