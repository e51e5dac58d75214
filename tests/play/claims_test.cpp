// Draw claims after user moves and on "go", end to end. The machine answers
// every user move outside force mode, so each script either reads its reply
// or puts the machine where it has a single legal move.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/play/play_env.h"

namespace {

const std::string INSUFFICIENT = "1/2-1/2 {Draw by insufficient material}";
const std::string FIFTY = "1/2-1/2 {Draw by the 50 moves rule}";
const std::string REPETITION = "1/2-1/2 {Draw by repetition}";
const std::string GO_FIFTY = "1/2-1/2 {50 moves}";

// White to move; Black's king can only step between h8 and g8, so every reply
// is forced and played without a search.
const std::string SHUTTLE = "7k/R7/8/8/8/B7/8/2K3N1";
// White to move; Black's king can only step between h8 and h7 while the rook
// steps between g1 and g2.
const std::string ROOK_SHUTTLE = "7k/8/8/5N2/8/8/8/3K2R1";
const std::string ROOK_ENDING = "8/8/8/4k3/8/8/8/R3K3";

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<std::string> Claims_in(const std::vector<std::string>& lines) {
  std::vector<std::string> claims;
  for (const std::string& l : lines)
    if (l.rfind("1/2-1/2", 0) == 0) claims.push_back(l);
  return claims;
}

class Claims : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine_.Started());
    engine_.Send("new");
    engine_.Send("sd 2");
  }
  void TearDown() override {
    engine_.Send("quit");
    EXPECT_EQ(engine_.Process().Wait_exit(), 0) << engine_.Process().Error_output();
  }
  // A user move and the lines up to the machine's reply, which must be legal.
  std::vector<std::string> Move_and_reply(Referee& referee, const std::string& word) {
    EXPECT_TRUE(referee.Play(word)) << word;
    engine_.Send(word);
    std::string last;
    std::vector<std::string> lines = engine_.Until_move(&last);
    EXPECT_EQ(last.rfind("move ", 0), 0u) << engine_.Process().All_output();
    EXPECT_TRUE(referee.Play(Move_word(last))) << last;
    return lines;
  }
  Engine engine_;
};

struct Material_case {
  const char* fen;
  const char* user_move;
  bool claim;
};

TEST_F(Claims, InsufficientMaterialIsClaimedAndPlayGoesOn) {
  const Material_case cases[] = {
      {"4k3/8/8/8/8/8/3n4/4K3 w - -", "e1d2", true},       // the capture leaves bare kings
      {"4k3/8/8/8/8/8/8/2B1K3 w - -", "c1d2", true},       // a lone bishop
      {"1n2k3/8/8/8/8/8/8/1N2K3 w - -", "b1c3", false},    // a knight each
      {"4k3/8/8/8/8/8/P7/4K3 w - -", "a2a3", false},       // a pawn
      {"4k3/8/8/8/8/8/8/R3K3 w - -", "a1a2", false},       // a rook
  };
  for (const Material_case& c : cases) {
    SetUp();
    Referee referee(c.fen);
    engine_.Send_all(Edit_script(std::string(c.fen).substr(0, std::string(c.fen).find(' '))));
    std::vector<std::string> lines = Move_and_reply(referee, c.user_move);
    ASSERT_FALSE(lines.empty() && c.claim) << c.fen;
    if (c.claim) {
      EXPECT_EQ(lines.front(), INSUFFICIENT) << c.fen;
      // The machine's own move keeps the material as it is and claims again.
      EXPECT_EQ(Claims_in(lines), (std::vector<std::string>{INSUFFICIENT, INSUFFICIENT})) << c.fen;
      // And again after the next user move.
      const std::string next = referee.Legal_words().front();
      std::vector<std::string> again = Move_and_reply(referee, next);
      ASSERT_FALSE(again.empty());
      EXPECT_EQ(again.front(), INSUFFICIENT) << c.fen;
    } else {
      EXPECT_EQ(Claims_in(lines), std::vector<std::string>{}) << c.fen;
    }
    EXPECT_EQ(engine_.Sync(), std::vector<std::string>{});
  }
}

TEST_F(Claims, ThreefoldRepetitionByKnightMoves) {
  engine_.Send_all(Edit_script(SHUTTLE));
  const char* user[] = {"g1f3", "f3g1", "g1f3", "f3g1"};
  const char* forced[] = {"h8g8", "g8h8", "h8g8", "g8h8"};
  for (int i = 0; i < 4; ++i) {
    engine_.Send(user[i]);
    std::string last;
    // A single legal move is played without a search and without a thinking line.
    EXPECT_EQ(engine_.Until_move(&last), std::vector<std::string>{}) << i;
    EXPECT_EQ(last, std::string("move ") + forced[i] + " ");
  }
  engine_.Send("g1f3");
  EXPECT_EQ(engine_.Sync(), std::vector<std::string>{REPETITION});
}

// A front end checks a claim against the position it has, so a draw that the
// machine's own move brings about is claimed after its move line.
TEST_F(Claims, ADrawTheMachinesMoveBringsAboutFollowsItsMoveLine) {
  struct Case {
    const char* what;
    std::vector<std::string> script;  // Black to move, the machine's move forced
    const char* move;
    std::string claim;
  };
  // The first position after h8 stands once before the shuttle starts, so the
  // machine's forced h8 makes its third occurrence while the position it moves
  // from has stood only twice.
  const Case cases[] = {
      {"repetition",
       Join(Edit_script("6k1/R7/8/8/8/B7/8/2K3N1"),
            {"black", "force", "g8h8", "g1f3", "h8g8", "f3g1", "g8h8", "g1f3", "h8g8", "f3g1", "go"}),
       "move g8h8 ", REPETITION},
      {"capture down to a lone knight", Join(Edit_script("4k3/4R3/4N3/8/8/8/8/K7"), {"black", "go"}),
       "move e8e7 ", INSUFFICIENT},
  };
  for (const Case& c : cases) {
    SetUp();
    engine_.Send_all(c.script);
    std::string last;
    EXPECT_EQ(engine_.Until_move(&last), std::vector<std::string>{}) << c.what;
    EXPECT_EQ(last, c.move) << c.what;
    EXPECT_EQ(engine_.Sync(), std::vector<std::string>{c.claim}) << c.what;
  }
}

TEST_F(Claims, ForceModeRecordsMovesWithoutClaimsOrReplies) {
  engine_.Send("force");
  engine_.Send_all({"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8", "g1f3"});
  // Black is to move after nine plies; the capture that leaves two bare kings is White's.
  engine_.Send_all(Edit_script("4k3/8/8/8/8/8/3n4/4K3"));
  engine_.Send("white");
  engine_.Send("e1d2");
  EXPECT_EQ(engine_.Sync(), std::vector<std::string>{});
}

TEST_F(Claims, GoClaimsRepetitionWithoutMovingAndLeavesForceMode) {
  engine_.Send("force");
  engine_.Send_all({"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"});
  engine_.Send("go");
  EXPECT_EQ(engine_.Sync(), std::vector<std::string>{REPETITION});
  // White is still to move, and the machine now answers.
  Referee referee;
  for (const char* w : {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"}) referee.Play(w);
  std::vector<std::string> lines = Move_and_reply(referee, "e2e4");
  EXPECT_EQ(Claims_in(lines), std::vector<std::string>{});
}

TEST_F(Claims, FiftyMovesComeBeforeRepetition) {
  // 99 plies in force mode bring the count to 99 with the position standing
  // many times; "go" claims the repetition and leaves force mode, and the next
  // user move, the hundredth ply, claims the fifty moves only.
  const char* cycle[] = {"g1g2", "h8h7", "g2g1", "h7h8"};
  engine_.Send_all(Edit_script(ROOK_SHUTTLE));
  engine_.Send("force");
  for (int ply = 0; ply < 99; ++ply) engine_.Send(cycle[ply % 4]);
  engine_.Send("go");
  EXPECT_EQ(engine_.Sync(), std::vector<std::string>{REPETITION});
  engine_.Send("h7h8");
  EXPECT_EQ(engine_.Sync(), std::vector<std::string>{FIFTY});
}

TEST_F(Claims, GoClaimsFiftyMovesWithoutMoving) {
  const std::vector<std::string> walk = Quiet_walk(ROOK_ENDING + " w - -", 100);
  ASSERT_EQ(walk.size(), 100u);
  engine_.Send_all(Edit_script(ROOK_ENDING));
  engine_.Send("force");
  engine_.Send_all(walk);
  engine_.Send("go");
  EXPECT_EQ(engine_.Sync(), std::vector<std::string>{GO_FIFTY});
}

TEST_F(Claims, FiftyMovesFromAnEditedRookEnding) {
  // 98 quiet plies in force mode, the machine's quiet reply, then the user's
  // hundredth quiet ply.
  const std::vector<std::string> walk = Quiet_walk(ROOK_ENDING + " w - -", 98);
  ASSERT_EQ(walk.size(), 98u);
  Referee referee(ROOK_ENDING + " w - -");
  for (const std::string& w : walk) ASSERT_TRUE(referee.Play(w));
  engine_.Send_all(Join(Edit_script(ROOK_ENDING), {"force"}));
  engine_.Send_all(walk);
  engine_.Send("go");
  std::string last;
  std::vector<std::string> lines = engine_.Until_move(&last);
  EXPECT_EQ(Claims_in(lines), std::vector<std::string>{});
  ASSERT_TRUE(referee.Play(Move_word(last))) << last;
  std::string quiet;
  for (const std::string& w : referee.Legal_words())
    if (!referee.Resets_fifty(w)) quiet = w;
  ASSERT_FALSE(quiet.empty());
  engine_.Send(quiet);
  EXPECT_EQ(engine_.Sync(), std::vector<std::string>{FIFTY});
}

}  // namespace
