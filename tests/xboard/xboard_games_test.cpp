// Whole games under the real xboard, the front end the engine is made for, with
// its own legality and claim checks on, and the engine's clock read at each of
// its moves: against another engine with the colours alternating, at 40 moves
// in 20 s and at an increment, against itself out of its book, from a position
// set up through "edit" and from an opening whose positions come back without
// their rights; and an analysis as xboard runs one. In CI the programs must be
// there; elsewhere the sessions are skipped without them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "tests/xboard/xboard_analysis.h"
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
    GTEST_SKIP() << "not installed: " << missing << "; the sessions under xboard are skipped";
  }

  Match_outcome Play(const Match_setup& setup) {
    const Match_outcome outcome = Play_xboard_match(tools_, setup);
    for (std::size_t i = 0; i < outcome.games.size(); ++i) {
      const Game_record& g = outcome.games[i];
      std::cout << "game " << i + 1 << ": " << g.tags.at("White") << " - " << g.tags.at("Black") << " "
                << g.tags.at("Result") << " {" << g.ending << "} after " << g.full_moves << " moves\n";
    }
    for (const auto& [role, clocks] : outcome.clocks)
      if (const Clock_at_move* lowest = Lowest_clock(clocks))
        std::cout << "the lowest clock of the " << role << " program at a move: " << Clock_text(*lowest) << "\n";
    std::cout << "the match took " << outcome.milliseconds / 1000.0 << " s\n";
    EXPECT_EQ(outcome.faults, std::vector<std::string>{})
        << "the end of xboard's debug log:\n" << outcome.debug_log_end;
    return outcome;
  }

  Xboard_tools tools_;
};

TEST_F(Under_xboard, TwoGamesAgainstFairymaxWithTheColoursAlternating) {
  Match_setup setup;
  setup.games = 2;
  const Match_outcome outcome = Play(setup);
  ASSERT_EQ(outcome.games.size(), 2u);
  EXPECT_EQ(outcome.games[0].tags.at("White"), outcome.games[1].tags.at("Black"));
}

TEST_F(Under_xboard, GamesAtAnIncrementAgainstFairymaxKeepTimeOnTheClock) {
  // A clock of 1 s and 0.5 s a move begins near one increment: spending the
  // increment and a share of the clock on every move brings the clock to
  // nothing within some twenty moves, and again every twenty moves or so, where
  // any delay loses on time. Play must leave every move of the engine time on
  // its clock (Play checks that), colours alternating.
  Match_setup setup;
  setup.games = 2;
  setup.base_time = "0:01";
  setup.increment = "0.5";
  setup.pause_between_games_ms = 3000;
  setup.deadline_seconds = 240;
  const Match_outcome outcome = Play(setup);
  ASSERT_EQ(outcome.games.size(), 2u);
  EXPECT_EQ(outcome.games[0].tags.at("White"), outcome.games[1].tags.at("Black"));
  // The clock was read at moves of both games.
  const std::vector<Clock_at_move>& clocks = outcome.clocks.at("first");
  ASSERT_FALSE(clocks.empty());
  EXPECT_EQ(clocks.front().game, 1);
  EXPECT_EQ(clocks.back().game, 2);
}

TEST_F(Under_xboard, AGameAtOneSecondAMoveAgainstItself) {
  // xboard's fixed time per move sends "st 1" and then "time 100" before every
  // move, which replaces the second: the engine must end each move with time
  // to spare (Play checks that at both programs' moves). fairymax loses on
  // time at this control, so the engine plays itself.
  Match_setup setup;
  setup.against_itself = true;
  setup.time_per_move = "0:01";
  setup.draw_after_moves = 40;
  setup.deadline_seconds = 240;
  const Match_outcome outcome = Play(setup);
  ASSERT_EQ(outcome.games.size(), 1u);
  for (const char* role : {"first", "second"}) {
    const std::vector<Clock_at_move>& clocks = outcome.clocks.at(role);
    EXPECT_GE(clocks.size(), 10u) << role;
    // Each move had the second, as xboard sent it.
    for (const Clock_at_move& c : clocks) EXPECT_EQ(c.clock_at_start_ms, 1000) << role << " " << Clock_text(c);
  }
}

TEST_F(Under_xboard, AGameAgainstItselfOutOfItsBook) {
  // Both sides follow the one line of the book, castling included, until it ends.
  const std::string line = "e2e4e7e5g1f3b8c6f1c4f8c5e1g1g8f6\n";
  const std::map<std::string, std::string> books = {{"bwhite", line}, {"bblack", line}};
  Match_setup setup;
  setup.against_itself = true;
  setup.first_files = setup.second_files = books;
  const Match_outcome outcome = Play(setup);
  ASSERT_EQ(outcome.games.size(), 1u);
  EXPECT_EQ(outcome.games[0].moves.rfind("1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. O-O Nf6 ", 0), 0u)
      << outcome.games[0].moves;
}

TEST_F(Under_xboard, GamesFromASetUpPositionWithCastlingRights) {
  // Black to move, which xboard sets up with a pawn move before "edit"; both
  // sides may still castle either way, which reaches the engine only through
  // the men on their squares. Against fairymax, colours alternating.
  const std::string fen = "r3k2r/pppq1ppp/2npbn2/4p3/4P3/2NPBN2/PPPQ1PPP/R3K2R b KQkq - 0 1";
  Match_setup setup;
  setup.games = 2;
  setup.start_fen = fen;
  Match_outcome outcome = Play(setup);
  ASSERT_EQ(outcome.games.size(), 2u);
  for (Game_record& game : outcome.games) EXPECT_EQ(game.tags["FEN"], fen);
}

TEST_F(Under_xboard, GamesFromAnOpeningWhosePositionsComeBackWithoutTheirRights) {
  // After 1.e4 e5 2.Ke2 Ke7 3.Ke1 Ke8 4.Ke2 Ke7 5.Ke1 Ke8 the board and the side
  // to move stand for the third time, but the first time both sides could still
  // castle (and e6 was the en-passant square): xboard counts two occurrences and
  // forfeits a program that claims a draw by repetition there. With the colours
  // alternating, the engine is White to move in that very position in game 1,
  // and Black to move one step before it in game 2, where 5...Ke8 leads to it.
  // Both games go on against fairymax from where the file leaves them.
  const std::vector<std::string> white_to_move = {"e2e4", "e7e5", "e1e2", "e8e7", "e2e1",
                                                  "e7e8", "e1e2", "e8e7", "e2e1", "e7e8"};
  const std::vector<std::string> black_to_move(white_to_move.begin(), white_to_move.end() - 1);
  const std::string openings =
      "[Event \"The engine White to move\"]\n[Result \"*\"]\n\n"
      "1. e4 e5 2. Ke2 Ke7 3. Ke1 Ke8 4. Ke2 Ke7 5. Ke1 Ke8 *\n\n"
      "[Event \"The engine Black to move\"]\n[Result \"*\"]\n\n"
      "1. e4 e5 2. Ke2 Ke7 3. Ke1 Ke8 4. Ke2 Ke7 5. Ke1 *\n";
  Match_setup setup;
  setup.games = 2;
  setup.openings_pgn = openings;
  // A false claim comes at once; some moves more show the games going on.
  setup.draw_after_moves = 15;
  // At this clock the programs think under a second on a move.
  setup.pause_between_games_ms = 3000;
  setup.deadline_seconds = 110;
  const Match_outcome outcome = Play(setup);
  ASSERT_EQ(outcome.games.size(), 2u);
  EXPECT_EQ(outcome.games[0].tags.at("White").rfind("Belvane", 0), 0u);
  EXPECT_EQ(outcome.games[1].tags.at("Black").rfind("Belvane", 0), 0u);
  EXPECT_EQ(outcome.games[0].moves.rfind("1. e4 e5 2. Ke2 Ke7 3. Ke1 Ke8 4. Ke2 Ke7 5. Ke1 Ke8", 0), 0u)
      << outcome.games[0].moves;
  EXPECT_EQ(outcome.games[1].moves.rfind("1. e4 e5 2. Ke2 Ke7 3. Ke1 Ke8 4. Ke2 Ke7 5. Ke1", 0), 0u)
      << outcome.games[1].moves;
  // The engine had the opening as moves, so its game history holds them, and
  // was asked to move right at its end.
  const std::vector<std::vector<std::string>> sent = Moves_sent_before_go(outcome.debug_log, "first");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], white_to_move);
  EXPECT_EQ(sent[1], black_to_move);
}

TEST_F(Under_xboard, AnAnalysisGoesOnThroughThePeriodicStatusRequests) {
  // xboard started in analysis mode with its settings as they come: it sends "."
  // about two seconds after "analyze" and every two seconds on. The analysis
  // must take no "." as the end of its search. Kings behind locked pawns: each
  // iteration takes about twice the one before, so that the first thinking line
  // after ten seconds comes before twenty however loaded the machine, and the
  // depth limit lies far beyond.
  Analysis_setup setup;
  setup.start_fen = "4k3/8/8/p1p1p1p1/P1P1P1P1/8/8/4K3 w - - 0 1";
  const Analysis_outcome outcome = Analyse_under_xboard(tools_, setup);
  std::cout << "status requests sent at";
  for (long at : outcome.log.status_requests) std::cout << " " << at / 1000.0;
  std::cout << " s; " << outcome.log.thinking.size() << " thinking lines, the last at "
            << (outcome.log.thinking.empty() ? 0.0 : outcome.log.thinking.back().first / 1000.0)
            << " s; the session took " << outcome.milliseconds / 1000.0 << " s\n";
  EXPECT_EQ(outcome.faults, std::vector<std::string>{})
      << "the end of xboard's debug log:\n" << outcome.debug_log_end;
}

}  // namespace
