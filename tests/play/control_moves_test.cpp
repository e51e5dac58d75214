// The moves of a conventional control count as the front end counts them: every
// move the side to move has made since the last "level", "new" or set-up,
// whoever entered it, so that a game started from a loaded opening plans for
// the moves really left before the clock is refilled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/play/play_env.h"

namespace {

// The opening a tester loads: four moves a side, entered in force mode.
const std::vector<std::string> LOADED = {"d2d4", "f7f5", "g2g3", "c7c5", "d4d5", "g8f6", "f1h3", "g7g6"};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Control_case {
  const char* what;
  std::vector<std::string> script;  // before the clock's words and "go"
  int moves_made;
  int allotment_ms;  // of a 20 s clock
};

// The last allotment's figures in the log: the moves made and the milliseconds planned.
void Last_allotment(const std::vector<std::string>& log, int* moves_made, int* allotment_ms) {
  const std::string line = ">>>>>>> Time for analyze: ";
  const std::string made = line + "make_moves_game = ";
  const std::string clock = line + "Time=";
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i].rfind(made, 0) == 0) *moves_made = std::stoi(log[i].substr(made.size()));
    if (log[i].rfind(clock, 0) == 0 && i + 1 < log.size() && log[i + 1].rfind(line, 0) == 0)
      *allotment_ms = std::stoi(log[i + 1].substr(line.size()));
  }
}

TEST(Control_moves, CountEveryMoveOfTheSideSinceTheControlBegan) {
  const std::vector<std::string> level_40 = {"new", "level 40 0:20 0", "force"};
  const std::vector<std::string> level_5 = {"new", "level 5 0:20 0", "force"};
  const Control_case cases[] = {
      {"a loaded opening of four moves a side", Join(level_40, LOADED), 4, 20000 / 37},
      {"Black after four moves of its own", Join(Join(level_40, LOADED), {"b1c3"}), 4, 20000 / 37},
      {"the last move of a control", Join(level_5, LOADED), 4, 20000 / 2},
      {"the first move after the control's",
       Join(Join(level_5, LOADED), {"b1c3", "b8c6"}), 0, 20000 / 6},
      {"a level given after the moves starts the count",
       Join(Join({"new", "force"}, LOADED), {"level 40 0:20 0"}), 0, 20000 / 41},
      {"a set-up position starts the count",
       Join(Join(level_40, LOADED), Edit_script("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR")), 0,
       20000 / 41},
      {"an analysis makes no move of the game",
       Join(level_40, {"d2d4", "f7f5", "g2g3", "c7c5", "analyze", "exit"}), 2, 20000 / 39},
  };
  for (const Control_case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine engine("hash: 8\nlog: on\nadd_info_in_log: on\n");
    ASSERT_TRUE(engine.Started());
    engine.Send_all(Join(c.script, {"time 2000", "otim 2000", "sd 1"}));
    engine.Sync();
    engine.Send("go");
    std::string last;
    engine.Until_move(&last);
    ASSERT_EQ(last.rfind("move ", 0), 0u) << last;
    engine.Send("quit");
    ASSERT_EQ(engine.Process().Wait_exit(), 0);
    int moves_made = -1;
    int allotment_ms = -1;
    Last_allotment(Split_lines(engine.Process().Read_file("belvane.log")), &moves_made, &allotment_ms);
    EXPECT_EQ(moves_made, c.moves_made);
    EXPECT_EQ(allotment_ms, c.allotment_ms);
  }
}

// The engine's own moves and the moves entered for it count alike, each side
// its own: after a move entered for White and two of the engine's, with
// Black's replies between, White has made three.
TEST(Control_moves, TheEnginesOwnMovesAndEnteredOnesCountAlike) {
  Engine engine("hash: 8\nlog: on\nadd_info_in_log: on\n");
  ASSERT_TRUE(engine.Started());
  engine.Send_all({"new", "level 40 0:20 0", "sd 1", "time 2000", "otim 2000", "force", "d2d4", "d7d5"});
  Referee referee;
  referee.Play("d2d4");
  referee.Play("d7d5");
  // No move of White's in two can stop these: a knight's development, which
  // also blocks the one check that White can give by then.
  for (const char* reply : {"g8f6", "b8c6"}) {
    engine.Send("go");
    std::string last;
    engine.Until_move(&last);
    ASSERT_EQ(last.rfind("move ", 0), 0u) << last;
    ASSERT_TRUE(referee.Play(Move_word(last))) << last;
    ASSERT_TRUE(referee.Play(reply)) << reply << " after " << last;
    engine.Send_all({"force", reply});
  }
  engine.Sync();
  engine.Send("go");
  std::string last;
  engine.Until_move(&last);
  engine.Send("quit");
  ASSERT_EQ(engine.Process().Wait_exit(), 0);
  int moves_made = -1;
  int allotment_ms = -1;
  Last_allotment(Split_lines(engine.Process().Read_file("belvane.log")), &moves_made, &allotment_ms);
  EXPECT_EQ(moves_made, 3);
  EXPECT_EQ(allotment_ms, 20000 / 38);
}

}  // namespace
