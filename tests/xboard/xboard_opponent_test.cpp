// What xboard's debug log tells of the program beside the engine, on pieces of
// real logs: fairymax sent "computer", fairymax ending in a game, and the engine
// itself ending, which keeps a message of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/xboard/xboard_clock.h"
#include "tests/xboard/xboard_match.h"
#include "tests/xboard/xboard_session.h"

namespace {

// The start of a game as xboard logs it with -secondComputerString "": the
// empty send has no line end, so the next line follows it.
const std::string QUIET_START = R"(245 >second: force
287 <second: pong 1
New game (1): Belvane 3.0-Fairy-Max 5.0b (w)
270 >first : computer
270 >second: 271 >first : black
271 >first : time 200
271 >first : otim 200
271 >first : white
271 >first : go
303 <first : 1 28 0 21 d2d4 
567 <first : move e2e4 
567 >second: time 200
567 >second: otim 173
567 >second: e2e4
)";

// fairymax crashed on the "computer" sent to it; xboard found out as it wrote
// the engine's first move.
const std::string FAIRYMAX_CRASHED = R"(287 <second: pong 1
New game (1): Belvane 3.0-Fairy-Max 5.0b (w)
296 >first : computer
296 >second: computer
296 >first : black
296 >first : time 200
296 >first : otim 200
296 >first : white
book hit = (NULL)
296 >first : go
nps: w=-1, b=-1
478 <first : 8 6 17 453565 e2e4 e7e5 g1f3 d8e7 b1c3 g8f6 
567 <first : move e2e4 
567 >second: time 200
GameEnds(26, Error writing to second chess program, 2)
GE(26, Error writing to second chess program, 2) bare king k=16 color=0
Interrupting first
568 >first : result 1-0 {Error writing to second chess program}
568 >second: result 1-0 {Error writing to second chess program}
568 >first : quit
568 >second: quit
)";

// Game 1 ended; fairymax, sent nothing at the start of game 2, stopped
// answering before the engine moved.
const std::string FAIRYMAX_GONE_IN_GAME_2 = R"(New game (1): Belvane 3.0-Fairy-Max 5.0b (w)
300 >second: 301 >first : white
301 >first : go
900 <first : move e2e4 
38485 <first : move a5a6 
GameEnds(28, Xboard adjudication: long game, 4)
38506 >second: new
New game (2): Belvane 3.0-Fairy-Max 5.0b (b)
41497 >first : computer
41497 >second: 41499 >second: time 100
41499 >second: go
GameEnds(27, Error reading from second chess program, 2)
)";

// The engine ended while thinking.
const std::string ENGINE_GONE = R"(New game (1): Belvane 3.0-Fairy-Max 5.0b (w)
296 >first : go
567 <first : move e2e4 
900 <second: move e7e5
900 >first : e7e5
GameEnds(26, Error reading from first chess program, 2)
)";

TEST(Opponent_from_debug_log, FairymaxEndingOrSentComputerIsNamedAndTheEngineKeepsItsOwnMessage) {
  const std::string computer_sent =
      "xboard sent fairymax, the second program, \"computer\" (1 line of its debug log): fairymax takes the word "
      "for a move and can crash on it (-secondComputerString \"\" keeps it from being sent)";
  struct Case {
    const char* name;
    std::string log;
    std::vector<std::string> of_fairymax;
    std::vector<std::string> of_the_engine;
  };
  const std::vector<Case> cases = {
      {"a quiet start", QUIET_START, {}, {}},
      {"computer sent", "New game (1): Belvane 3.0-Fairy-Max 5.0b (w)\n296 >second: computer\n", {computer_sent}, {}},
      {"fairymax crashed",
       FAIRYMAX_CRASHED,
       {"fairymax ended during game 1, after 1 move of the engine (xboard: Error writing to second chess program)",
        computer_sent},
       {}},
      {"fairymax gone in game 2",
       FAIRYMAX_GONE_IN_GAME_2,
       {"fairymax ended during game 2, after 0 moves of the engine (xboard: Error reading from second chess "
        "program)"},
       {}},
      {"the engine gone", ENGINE_GONE, {}, {"xboard: GameEnds(26, Error reading from first chess program, 2)"}},
      {"a game number past an int",
       "New game (12345678901): Belvane 3.0-Fairy-Max 5.0b (w)\nGameEnds(26, Error writing to second chess program, 2)\n",
       {"fairymax ended during game 1, after 0 moves of the engine (xboard: Error writing to second chess program)"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Faults_of_fairymax(c.log, "second", "first"), c.of_fairymax);
    EXPECT_EQ(Faults_in_log_and_output(c.log, "", {"first"}), c.of_the_engine);
  }
}

TEST(Opponent_from_debug_log, AnEmptySendKeepsTheLineAfterIt) {
  // The engine's "black", "time" and "go" all reach the parser, so its clock at
  // the move is read from the "time" that follows the empty send.
  std::vector<std::string> first_sent;
  for (const Traffic_line& line : Traffic(QUIET_START))
    if (line.sent && line.role == "first") first_sent.push_back(line.text);
  EXPECT_EQ(first_sent, (std::vector<std::string>{"computer", "black", "time 200", "otim 200", "white", "go"}));
  const std::vector<Clock_at_move> clocks = Clocks_at_moves("New game (1)\n300 >second: 301 >first : time 200\n"
                                                            "305 >second: 306 <first : move e2e4 \n",
                                                            "first");
  ASSERT_EQ(clocks.size(), 1u);
  EXPECT_EQ(clocks[0].clock_at_start_ms, 2000);
  EXPECT_EQ(clocks[0].used_ms, 5);
  EXPECT_EQ(Times_sent(QUIET_START, "second", ""), 1);
  EXPECT_EQ(Times_sent(QUIET_START, "second", "computer"), 0);
}

}  // namespace
