// "analyze" plays its move on a copy: the game's own record of positions and
// of quiet plies must not learn of that move, or a later "go" claims a draw
// that the game never reached.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/play/play_env.h"

namespace {

bool Has_claim(const std::vector<std::string>& lines) {
  for (const std::string& l : lines)
    if (l.rfind("1/2-1/2", 0) == 0) return true;
  return false;
}

// Each analysis ends at the word after it and prints its move; then "go" moves.
void Expect_no_claim_up_to_the_move(Engine& engine, int analyses, const std::string& expected_move) {
  for (int i = 0; i <= analyses; ++i) {
    std::string last;
    const std::vector<std::string> lines = engine.Until_move(&last);
    ASSERT_EQ(last.rfind("move ", 0), 0u) << i << "\n" << engine.Process().All_output();
    EXPECT_FALSE(Has_claim(lines)) << i << "\n" << engine.Process().All_output();
    if (i == analyses && !expected_move.empty()) {
      EXPECT_EQ(Move_word(last), expected_move);
    }
  }
}

TEST(Analysis, TwoAnalysesOfOneMoveMakeNoRepetition) {
  // The position after e6d5 stands once in the game when "go" plays it.
  Engine engine;
  ASSERT_TRUE(engine.Started());
  engine.Send_all({"new", "force", "edit", "#", "Ke1", "Qd5", "Pa2", "ke8", "pe6", "pa7", ".", "black",
                   "analyze", ".", "analyze", ".", "sd 3", "go"});
  Expect_no_claim_up_to_the_move(engine, 2, "e6d5");
  EXPECT_EQ(engine.Sync(), std::vector<std::string>{});
  engine.Send("quit");
  EXPECT_EQ(engine.Process().Wait_exit(), 0) << engine.Process().Error_output();
}

TEST(Analysis, AQuietAnalysedMoveAtNinetyNinePliesMakesNoFiftyMoves) {
  const std::string rook_ending = "8/8/8/4k3/8/8/8/R3K3";
  // Black moves first, so that White analyses: Black has nothing but its king,
  // so whatever the analysis chooses is quiet.
  const std::vector<std::string> walk = Quiet_walk(rook_ending + " b - -", 99);
  ASSERT_EQ(walk.size(), 99u);
  Referee referee(rook_ending + " b - -");
  for (const std::string& w : walk) ASSERT_TRUE(referee.Play(w));
  for (const std::string& w : referee.Legal_words()) ASSERT_FALSE(referee.Resets_fifty(w)) << w;

  Engine engine;
  ASSERT_TRUE(engine.Started());
  engine.Send("new");
  engine.Send_all(Edit_script(rook_ending));
  engine.Send_all({"black", "force"});
  engine.Send_all(walk);
  engine.Send_all({"analyze", ".", "sd 2", "go"});
  // Still 99 quiet plies at "go", so it moves and claims nothing.
  Expect_no_claim_up_to_the_move(engine, 1, "");
  EXPECT_EQ(engine.Sync(), std::vector<std::string>{});
  engine.Send("quit");
  EXPECT_EQ(engine.Process().Wait_exit(), 0) << engine.Process().Error_output();
}

}  // namespace
