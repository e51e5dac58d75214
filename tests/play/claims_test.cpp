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

// The kings step out and back: the board after 1...e5 comes back twice, but
// without the castlings it had then.
const std::vector<std::string> KINGS_OUT_AND_BACK = {"e2e4", "e7e5", "e1e2", "e8e7", "e2e1",
                                                     "e7e8", "e1e2", "e8e7", "e2e1", "e7e8"};
// The board after 3.e4 comes back twice, but without the pawn to take en passant.
const std::vector<std::string> AFTER_A_DOUBLE_STEP = {"g1f3", "d7d5", "f3g1", "d5d4", "e2e4", "g8f6", "g1f3",
                                                      "f6g8", "f3g1", "g8f6", "g1f3", "f6g8", "f3g1"};
// The knights go out and back twice after 1.e4 (Black to move; no black pawn
// can take en passant, so the position after 1.e4 is the one after 3.Ng1), or
// after 1.e3.
const std::vector<std::string> KNIGHTS_AFTER_E4 = {"e2e4", "g8f6", "g1f3", "f6g8", "f3g1",
                                                   "g8f6", "g1f3", "f6g8", "f3g1"};
const std::vector<std::string> KNIGHTS_AFTER_E3 = {"e2e3", "g8f6", "g1f3", "f6g8", "f3g1",
                                                   "g8f6", "g1f3", "f6g8", "f3g1"};
// The start position, castlings open, three times.
const std::vector<std::string> KNIGHTS_OUT_AND_BACK = {"g1f3", "g8f6", "f3g1", "f6g8",
                                                       "g1f3", "g8f6", "f3g1", "f6g8"};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<std::string> First(const std::vector<std::string>& moves, std::size_t count) {
  return std::vector<std::string>(moves.begin(), moves.begin() + count);
}

std::vector<std::string> Claims_in(const std::vector<std::string>& lines) {
  std::vector<std::string> claims;
  for (const std::string& l : lines)
    if (l.rfind("1/2-1/2", 0) == 0) claims.push_back(l);
  return claims;
}

// What the machine may claim after its move in the referee's game: a
// repetition when the position stands for the third time as a front end counts.
std::vector<std::string> True_repetition_claims(const Referee& referee) {
  if (referee.Occurrences() >= 3) return {REPETITION};
  return {};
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
  // The machine's move after the commands: the lines before its move line, the
  // move itself (checked against the referee's game), the lines after it.
  struct Reply {
    std::vector<std::string> before;
    std::string move;
    std::vector<std::string> after;
  };
  Reply Machine_reply(Referee& referee, const std::vector<std::string>& commands) {
    engine_.Send_all(commands);
    Reply reply;
    std::string last;
    reply.before = engine_.Until_move(&last);
    EXPECT_EQ(last.rfind("move ", 0), 0u) << engine_.Process().All_output();
    reply.move = Move_word(last);
    EXPECT_TRUE(referee.Play(reply.move)) << last;
    reply.after = engine_.Sync();
    return reply;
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

// A front end counts a position as the same one only when its castlings and
// en-passant square agree too, and rules a claim false that counts otherwise.
TEST_F(Claims, GoClaimsOnlyWhenCastlingsAndEnPassantAgree) {
  struct Case {
    const char* what;
    const std::vector<std::string>& moves;
    bool claim;
  };
  const Case cases[] = {
      {"castlings open the first time", KINGS_OUT_AND_BACK, false},
      {"a pawn to take en passant the first time", AFTER_A_DOUBLE_STEP, false},
      {"the start position three times", KNIGHTS_OUT_AND_BACK, true},
      {"1.e4 with no pawn to take en passant", KNIGHTS_AFTER_E4, true},
      {"1.e3", KNIGHTS_AFTER_E3, true},
  };
  for (const Case& c : cases) {
    SetUp();
    Referee referee;
    for (const std::string& m : c.moves) ASSERT_TRUE(referee.Play(m)) << c.what << " " << m;
    ASSERT_EQ(referee.Occurrences() >= 3, c.claim) << c.what;
    engine_.Send("force");
    engine_.Send_all(c.moves);
    if (c.claim) {
      engine_.Send("go");
      EXPECT_EQ(engine_.Sync(), std::vector<std::string>{REPETITION}) << c.what;
    } else {
      const Reply reply = Machine_reply(referee, {"go"});
      EXPECT_EQ(Claims_in(reply.before), std::vector<std::string>{}) << c.what;
      EXPECT_EQ(reply.after, True_repetition_claims(referee)) << c.what << " after " << reply.move;
    }
  }
}

// Black's king steps back to e8, where it stood twice before: the third time
// on the board, the second without castlings. White's king then steps out to
// e2 for the third time, the second without Black's castlings.
TEST_F(Claims, TheKingsWayBackIsNoRepetitionForTheMachineNorTheUser) {
  Referee referee;
  const std::vector<std::string> moves = First(KINGS_OUT_AND_BACK, 9);
  for (const std::string& m : moves) ASSERT_TRUE(referee.Play(m));
  engine_.Send("force");
  engine_.Send_all(moves);
  const Reply machine = Machine_reply(referee, {"go"});
  // At this depth the search takes the way back that counts as a draw for it;
  // without it the case would test nothing.
  ASSERT_EQ(machine.move, "e7e8");
  EXPECT_EQ(Claims_in(machine.before), std::vector<std::string>{});
  EXPECT_EQ(machine.after, std::vector<std::string>{});

  ASSERT_TRUE(referee.Play("e1e2"));
  ASSERT_EQ(referee.Occurrences(), 2);
  const Reply user = Machine_reply(referee, {"e1e2"});
  EXPECT_EQ(Claims_in(user.before), std::vector<std::string>{});
  EXPECT_EQ(user.after, True_repetition_claims(referee)) << "after " << user.move;
}

// White's king shuttles between b1 and a1 while Black's, hemmed in by the rook
// on f1 and the pawns on g6 and h6, can only step between g8 and h8: every
// machine move is forced. The position with White's king on b1 and Black's on
// g8 first stands after the black pawn's double step, or, as a control, after
// a king step with the pawn already on d5. The double step is a right only
// with a white pawn beside it on e5, ready to take.
TEST_F(Claims, AMachineMoveBackToAPositionThatHadEnPassantIsNoRepetition) {
  const std::vector<std::string> shuttle = {"b1a1", "g8h8", "a1b1", "h8g8", "b1a1", "g8h8", "a1b1", "go"};
  struct Case {
    const char* what;
    std::vector<std::string> script;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"first after the double step beside a white pawn",
       Join(Join(Edit_script("6k1/3p4/6PP/4P3/3P4/8/8/1K3R2"), {"black", "force", "d7d5"}), shuttle), {}},
      {"first after the double step with no pawn to take",
       Join(Join(Edit_script("6k1/3p4/6PP/8/3P4/8/8/1K3R2"), {"black", "force", "d7d5"}), shuttle), {REPETITION}},
      {"first after a king step",
       Join(Join(Edit_script("7k/8/6PP/3p4/3P4/8/8/1K3R2"), {"black", "force", "h8g8"}), shuttle), {REPETITION}},
  };
  for (const Case& c : cases) {
    SetUp();
    engine_.Send_all(c.script);
    std::string last;
    // A single legal move is played without a search.
    EXPECT_EQ(engine_.Until_move(&last), std::vector<std::string>{}) << c.what;
    EXPECT_EQ(last, "move h8g8 ") << c.what;
    EXPECT_EQ(engine_.Sync(), c.after) << c.what;
  }
}

// White, the user, steps a pawn twice and then shuttles a knight; Black's king
// can only step between h8 and g8, and Black's pawn on d4, blocked by d3, may
// take en passant only in law: while the king stands on h8 the bishop on b2
// pins it. The user's third knight move back to g1 brings back the board after
// the double step for the third time, the second without the pawn to take en
// passant: the machine answers, and its answer makes a true third occurrence,
// claimed after its move line. The next knight move out is a third occurrence
// too, claimed instead of an answer.
TEST_F(Claims, AUserMoveBackToAPositionThatHadEnPassantIsNoRepetition) {
  engine_.Send_all(Edit_script("7k/R7/8/8/3p4/B2P4/1B2P3/2K3N1"));
  const char* user[] = {"e2e4", "g1f3", "f3g1", "g1f3"};
  const char* forced[] = {"h8g8", "g8h8", "h8g8", "g8h8"};
  for (int i = 0; i < 4; ++i) {
    engine_.Send(user[i]);
    std::string last;
    EXPECT_EQ(engine_.Until_move(&last), std::vector<std::string>{}) << user[i];
    EXPECT_EQ(last, std::string("move ") + forced[i] + " ") << user[i];
  }
  engine_.Send("f3g1");
  std::string last;
  EXPECT_EQ(engine_.Until_move(&last), std::vector<std::string>{});
  EXPECT_EQ(last, "move h8g8 ");
  EXPECT_EQ(engine_.Sync(), std::vector<std::string>{REPETITION});
  engine_.Send("g1f3");
  EXPECT_EQ(engine_.Sync(), std::vector<std::string>{REPETITION});
}

}  // namespace
