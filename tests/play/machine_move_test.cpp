// The machine's move end to end: thinking lines, the clock, stops by input,
// analysis, hints, resignation, forced and impossible moves, library moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "tests/play/play_env.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::regex THINKING(R"(^(\d+) (-?\d+) (\d+) (\d+) ((?:[a-h][1-8][a-h][1-8][qrbn]? )*)$)");

struct Thinking_line {
  int depth;
  int score;
  int centiseconds;
  std::vector<std::string> pv;
};

bool Parse_thinking(const std::string& line, Thinking_line* out) {
  std::smatch m;
  if (!std::regex_match(line, m, THINKING)) return false;
  out->depth = std::stoi(m[1]);
  out->score = std::stoi(m[2]);
  out->centiseconds = std::stoi(m[3]);
  std::istringstream moves(m[5]);
  out->pv.clear();
  for (std::string w; moves >> w;) out->pv.push_back(w);
  return true;
}

// Every line must be a thinking line; returns them parsed.
std::vector<Thinking_line> Thinking_lines(const std::vector<std::string>& lines) {
  std::vector<Thinking_line> parsed;
  for (const std::string& l : lines) {
    Thinking_line t;
    EXPECT_TRUE(Parse_thinking(l, &t)) << "not a thinking line: '" << l << "'";
    parsed.push_back(t);
  }
  return parsed;
}

long Milliseconds_since(Clock::time_point start) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// White to move with the shuttle of the claim tests; after "force", "e2e4" Black moves.
const std::vector<std::string> BLACK_TO_MOVE = {"new", "force", "e2e4"};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class Machine : public testing::Test {
 protected:
  void Finish(Engine& engine) {
    engine.Send("quit");
    EXPECT_EQ(engine.Process().Wait_exit(), 0) << engine.Process().Error_output();
  }
};

TEST_F(Machine, ThinkingLinesForEveryDepthThenALegalMove) {
  Engine engine;
  ASSERT_TRUE(engine.Started());
  engine.Send_all({"new", "sd 3", "e2e4"});
  std::string last;
  const std::vector<Thinking_line> lines = Thinking_lines(engine.Until_move(&last));
  ASSERT_FALSE(lines.empty());
  int depth = 1;
  for (const Thinking_line& t : lines) {
    // A fail high prints a line of its own at the same depth.
    EXPECT_TRUE(t.depth == depth || t.depth == depth + 1) << t.depth;
    depth = t.depth;
  }
  EXPECT_EQ(lines.front().depth, 1);
  EXPECT_EQ(lines.back().depth, 3);
  Referee referee;
  referee.Play("e2e4");
  // The line of the last iteration is a playable line, and its first move is played.
  ASSERT_FALSE(lines.back().pv.empty());
  EXPECT_EQ(Move_word(last), lines.back().pv.front());
  Referee line = referee;
  for (const std::string& w : lines.back().pv) EXPECT_TRUE(line.Play(w)) << w;
  EXPECT_TRUE(referee.Play(Move_word(last))) << last;
  Finish(engine);
}

TEST_F(Machine, GoFromTheInitialPositionAndTheHint) {
  Engine engine("hash: 8\nlog: off\ncheck: on\n");
  ASSERT_TRUE(engine.Started());
  engine.Send_all({"new", "hint", "sd 3", "go"});
  std::string last;
  const std::vector<Thinking_line> lines = Thinking_lines(engine.Until_move(&last));
  Referee referee;
  ASSERT_TRUE(referee.Play(Move_word(last))) << last;
  ASSERT_GE(lines.back().pv.size(), 2u);
  // The hint is the expected reply, legal now.
  engine.Send("hint");
  EXPECT_EQ(engine.Sync(), std::vector<std::string>{"Hint: " + lines.back().pv[1] + " "});
  // After another reply the old hint names no legal move and is not shown.
  std::string other;
  for (const std::string& w : referee.Legal_words())
    if (w != lines.back().pv[1]) other = w;
  engine.Send_all({"force", other, "hint"});
  EXPECT_EQ(engine.Sync(), std::vector<std::string>{});
  Finish(engine);
}

TEST_F(Machine, FixedSecondPerMove) {
  Engine engine;
  ASSERT_TRUE(engine.Started());
  engine.Send_all({"new", "st 1"});
  engine.Sync();
  const Clock::time_point start = Clock::now();
  engine.Send("go");
  std::string last;
  const std::vector<Thinking_line> lines = Thinking_lines(engine.Until_move(&last, 30000));
  const long elapsed = Milliseconds_since(start);
  ASSERT_EQ(last.rfind("move ", 0), 0u);
  EXPECT_TRUE(Referee().Play(Move_word(last)));
  // The second less the reserve's floor, which leaves the front end's flag room;
  // the coarse clock may start its count a few milliseconds late.
  EXPECT_GE(elapsed, 780);
  EXPECT_LE(elapsed, 20000);
  ASSERT_FALSE(lines.empty());
  // Iterations end by the clock: none is reported finished well after the second.
  EXPECT_LE(lines.back().centiseconds, 150);
  std::cout << "st 1 answered after " << elapsed << " ms, " << lines.size() << " thinking lines\n";
  Finish(engine);
}

TEST_F(Machine, WaitingInputStopsTheSearch) {
  Engine engine;
  ASSERT_TRUE(engine.Started());
  engine.Send_all({"new", "st 30"});
  engine.Sync();
  engine.Send("go");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const Clock::time_point sent = Clock::now();
  engine.Send("hard");
  std::string last;
  Thinking_lines(engine.Until_move(&last, 30000));
  const long latency = Milliseconds_since(sent);
  ASSERT_EQ(last.rfind("move ", 0), 0u);
  EXPECT_TRUE(Referee().Play(Move_word(last)));
  EXPECT_LE(latency, 5000);
  std::cout << "the move came " << latency << " ms after the input\n";
  // The word that stopped the search is read afterwards like any other.
  EXPECT_EQ(engine.Sync(), std::vector<std::string>{});
  Finish(engine);
}

TEST_F(Machine, AnalysisRunsUntilInputAndLeavesThePosition) {
  Engine engine;
  ASSERT_TRUE(engine.Started());
  engine.Send_all({"new", "force", "e2e4", "e7e5"});
  const std::vector<std::string> before = engine.Table_lines();
  engine.Send("analyze");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  engine.Send("table");
  std::string last;
  Thinking_lines(engine.Until_move(&last, 30000));
  ASSERT_EQ(last.rfind("move ", 0), 0u);
  Referee referee;
  referee.Play("e2e4");
  referee.Play("e7e5");
  EXPECT_TRUE(referee.Play(Move_word(last))) << last;
  std::vector<std::string> after;
  std::string line;
  while (engine.Process().Read_line(&line, 30000)) {
    after.push_back(line);
    if (line.rfind("Kol_figur", 0) == 0) break;
  }
  EXPECT_EQ(after, before);
  Finish(engine);
}

// A fixed time per move is for play: an analysis after it still runs until
// input arrives, and the next move of the game takes the fixed time again.
TEST_F(Machine, AnalysisOutlastsAFixedTimePerMoveThatHoldsAgainAfterIt) {
  Engine engine;
  ASSERT_TRUE(engine.Started());
  engine.Send_all({"new", "st 2"});
  engine.Sync();
  engine.Send("analyze");
  std::string line;
  const Clock::time_point start = Clock::now();
  while (Milliseconds_since(start) < 4000) {
    if (!engine.Process().Read_line(&line, 100)) continue;
    ASSERT_NE(line.rfind("move ", 0), 0u) << "the analysis ended by itself after " << Milliseconds_since(start)
                                          << " ms";
  }
  engine.Send("exit");
  std::string last;
  Thinking_lines(engine.Until_move(&last, 30000));
  ASSERT_EQ(last.rfind("move ", 0), 0u) << last;
  EXPECT_TRUE(Referee().Play(Move_word(last))) << last;
  EXPECT_EQ(engine.Sync(), std::vector<std::string>{});

  const Clock::time_point sent = Clock::now();
  engine.Send("go");
  Thinking_lines(engine.Until_move(&last, 30000));
  const long elapsed = Milliseconds_since(sent);
  ASSERT_EQ(last.rfind("move ", 0), 0u) << last;
  // Two seconds less the reserve's floor; a move of the clock's allotment (40
  // moves in 300 s) would take seven.
  EXPECT_GE(elapsed, 1780);
  EXPECT_LT(elapsed, 6500);
  Finish(engine);
}

TEST_F(Machine, ResignsWhenMatedByForceAndTheTurnStillPasses) {
  Engine engine("hash: 8\nlog: off\ncheck: on\nresign: on\n");
  ASSERT_TRUE(engine.Started());
  // Black to move; every move is met by Rb8 mate.
  engine.Send_all(Join(BLACK_TO_MOVE, Edit_script("7k/p7/6K1/8/8/8/8/1R6")));
  engine.Send_all({"sd 3", "go"});
  std::string last;
  const std::vector<Thinking_line> lines = Thinking_lines(engine.Until_move(&last));
  EXPECT_EQ(last, "resign");
  ASSERT_FALSE(lines.empty());
  EXPECT_LT(lines.back().score, -50000);
  // White is to move now; the mate leaves the machine without a move, and it prints nothing.
  engine.Send("b1b8");
  EXPECT_EQ(engine.Sync(), std::vector<std::string>{});
  Finish(engine);
}

TEST_F(Machine, WithoutResignTheLostSidePlaysOn) {
  Engine engine;
  ASSERT_TRUE(engine.Started());
  engine.Send_all(Join(BLACK_TO_MOVE, Edit_script("7k/p7/6K1/8/8/8/8/1R6")));
  engine.Send_all({"sd 3", "go"});
  std::string last;
  Thinking_lines(engine.Until_move(&last));
  EXPECT_TRUE(Referee("7k/p7/6K1/8/8/8/8/1R6 b - -").Play(Move_word(last))) << last;
  Finish(engine);
}

TEST_F(Machine, ASingleLegalMoveIsPlayedWithoutThinking) {
  Engine engine;
  ASSERT_TRUE(engine.Started());
  engine.Send_all(Join(BLACK_TO_MOVE, Edit_script("7k/R7/8/8/8/B7/8/2K3N1")));
  engine.Send("go");
  std::string last;
  EXPECT_EQ(engine.Until_move(&last), std::vector<std::string>{});
  EXPECT_EQ(last, "move h8g8 ");
  Finish(engine);
}

TEST_F(Machine, NoLegalMovePrintsNothing) {
  struct Case {
    const char* placement;
    const char* white_move;  // legal once the turn has passed to White
  };
  const Case cases[] = {{"R5k1/5ppp/8/8/8/8/8/6K1", "g1h1"}, {"7k/5Q2/6K1/8/8/8/8/8", "g6h6"}};
  for (const Case& c : cases) {
    Engine engine("hash: 8\nlog: off\ncheck: on\n");
    ASSERT_TRUE(engine.Started());
    engine.Send_all(Join(BLACK_TO_MOVE, Edit_script(c.placement)));
    engine.Send("go");
    EXPECT_EQ(engine.Sync(), std::vector<std::string>{}) << c.placement;
    engine.Send_all({"force", c.white_move});
    EXPECT_EQ(engine.Sync(), std::vector<std::string>{}) << c.placement;
    Finish(engine);
  }
}

// Whatever the position, a move line names a legal move, and there is one
// exactly when the side to move has a legal move.
void Expect_move_when_possible(Engine& engine, Referee& referee, const std::string& what) {
  engine.Send("go");
  std::vector<std::string> lines = engine.Sync();
  std::vector<std::string> moves;
  for (const std::string& l : lines)
    if (l.rfind("move ", 0) == 0) moves.push_back(Move_word(l));
  if (!referee.Has_legal_move()) {
    EXPECT_EQ(moves, std::vector<std::string>{}) << what;
    referee.Pass();
    return;
  }
  ASSERT_EQ(moves.size(), 1u) << what;
  EXPECT_TRUE(referee.Play(moves[0])) << what << " " << moves[0];
}

TEST_F(Machine, EditedPositionsWithoutAKingOrWithTwoArePlayedSafely) {
  const char* placements[] = {"4k3/8/8/8/8/8/8/3Q4", "8/8/8/8/8/8/8/3QK3", "4k3/8/8/8/8/8/4K3/3QK3",
                              "k3k3/8/8/8/8/8/8/4K2R", "8/8/8/3q4/8/8/8/3Q4", "8/8/8/8/8/8/8/8"};
  for (const char* placement : placements) {
    for (const char* side : {"w", "b"}) {
      Engine engine;
      ASSERT_TRUE(engine.Started());
      std::vector<std::string> script = side[0] == 'w' ? std::vector<std::string>{"new"} : BLACK_TO_MOVE;
      engine.Send_all(Join(script, Edit_script(placement)));
      engine.Send_all({"sd 3", "all_moves"});
      engine.Sync();
      Referee referee(std::string(placement) + " " + side + " - -");
      const std::string what = std::string(placement) + " " + side;
      for (int turn = 0; turn < 4; ++turn) Expect_move_when_possible(engine, referee, what);
      Finish(engine);
    }
  }
}

TEST_F(Machine, TheGameStringCarriesUserAndLibraryMoves) {
  Engine engine("hash: 8\nlog: off\n",
                {{"bwhite", "d2d4d7d5\n"}, {"bblack", "e2e4c7c5g1f3d7d6\ne2e4c7c5b1c3b8c6\n"}});
  ASSERT_TRUE(engine.Started());
  engine.Send_all({"new", "e2e4"});
  std::string last;
  EXPECT_EQ(engine.Until_move(&last), std::vector<std::string>{"1 c7c5  2 "});
  EXPECT_EQ(last, "move c7c5 ");
  engine.Send("g1f3");
  EXPECT_EQ(engine.Until_move(&last), std::vector<std::string>{"1 d7d6  1 "});
  EXPECT_EQ(last, "move d7d6 ");
  Finish(engine);
}

TEST_F(Machine, AnalysisCountsAPlyOfTheGame) {
  // After "analyze" the game counts one ply more, so the library no longer
  // matches the empty game and the machine searches.
  Engine engine("hash: 8\nlog: off\n", {{"bwhite", "e2e4e7e5\n"}, {"bblack", "e2e4e7e5\n"}});
  ASSERT_TRUE(engine.Started());
  engine.Send_all({"new", "sd 2", "analyze"});
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  engine.Send("hard");
  std::string last;
  Thinking_lines(engine.Until_move(&last, 30000));
  ASSERT_EQ(last.rfind("move ", 0), 0u);
  engine.Send("go");
  const std::vector<Thinking_line> lines = Thinking_lines(engine.Until_move(&last));
  EXPECT_FALSE(lines.empty());
  EXPECT_TRUE(Referee().Play(Move_word(last))) << last;
  Finish(engine);
}

TEST_F(Machine, DiagnosticLinesGoToTheLog) {
  Engine engine("hash: 8\nlog: on\nadd_info_in_log: on\n");
  ASSERT_TRUE(engine.Started());
  engine.Send_all({"new", "sd 2", "go", "st 5", "go"});
  std::string last;
  engine.Until_move(&last);
  engine.Until_move(&last);
  engine.Sync();
  Finish(engine);
  const std::vector<std::string> log = Split_lines(engine.Process().Read_file("belvane.log"));
  auto find_from = [&](size_t from, const std::string& prefix) {
    for (size_t i = from; i < log.size(); ++i)
      if (log[i].rfind(prefix, 0) == 0) return i;
    ADD_FAILURE() << "no log line '" << prefix << "' after line " << from;
    return log.size();
  };
  size_t at = find_from(0, "OPEN BOOK DO NOT");
  at = find_from(at, ">>>>>>> Time for analyze: time_begin = ");
  const std::string allotment[] = {
      ">>>>>>> Time for analyze: all_moves_game = 40", ">>>>>>> Time for analyze: make_moves_game = 0",
      ">>>>>>> Time for analyze:  time_plus = 0",     "",
      ">>>>>>> Time for analyze: Time=300000",        ">>>>>>> Time for analyze: 7317",
      ">>>>>>> Time for analyze: not DWORD0"};
  for (const std::string& line : allotment) {
    ASSERT_LT(at + 1, log.size());
    EXPECT_EQ(log[++at], line);
  }
  at = find_from(at, std::string(41, ' ') + ">>>>>>> RootAlpha = -60000001 -  RootBeta = 60000001");
  at = find_from(at, ">>>>>>> Used time: ");
  at = find_from(at, "ST_MODE IN Table::Mashine_chod()");
  ASSERT_LT(at + 1, log.size());
  // 5 s a move, less the reserve's floor.
  EXPECT_EQ(log[at + 1], "4800");
  // The second move is Black's, and each side counts its own moves of the control.
  EXPECT_EQ(log[at + 3], ">>>>>>> Time for analyze: make_moves_game = 0");
}

// xboard sends the increment as the user set it: "level 0 0:10 0.5" gives half
// a second a move, read whole, and no word of it is left over for the loop.
TEST_F(Machine, FractionalIncrementCountsInTheAllotment) {
  Engine engine("hash: 8\nlog: on\nadd_info_in_log: on\ncheck: on\n");
  ASSERT_TRUE(engine.Started());
  engine.Send_all({"new", "level 0 0:10 0.5", "time 6000", "sd 2", "go"});
  std::string last;
  for (const std::string& line : engine.Until_move(&last)) EXPECT_EQ(line.rfind("Error", 0), std::string::npos) << line;
  EXPECT_EQ(last.rfind("move ", 0), 0u) << last;
  EXPECT_EQ(engine.Sync(), std::vector<std::string>{});
  Finish(engine);
  const std::vector<std::string> log = Split_lines(engine.Process().Read_file("belvane.log"));
  // 60 s left in sudden death: a thirtieth of it and the half second.
  for (const std::string& line : {std::string(">>>>>>> Time for analyze:  time_plus = 0.5"),
                                  std::string(">>>>>>> Time for analyze: 2500")})
    EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;
}

// 50 ms on the clock is all reserve: the allotment is nothing, and still the
// first iteration runs whole, on its limit of half the clock, so the hanging
// queen is taken rather than the first move generated played. With nothing or
// less on the clock, as a front end that lets a game go on past the flag may
// send, the limit's floor still gives that iteration. The first search of a
// process pays for its first touches of the hash table (ten milliseconds under
// the sanitizers), so the position is searched once before, and the clock's
// words go out once the engine is idle: the move's time runs from them.
// A machine that keeps the engine off the processor for longer than the limit
// (25 ms, or the floor's 10) cuts the iteration, as the clock then says it
// must: such a try is made again, up to three times. An engine without the
// limit stops before its first root move on every try.
TEST_F(Machine, AClockOfOnlyReserveOrNothingStillFinishesTheFirstIteration) {
  constexpr int TRIES = 3;
  Engine engine("hash: 8\nlog: on\nadd_info_in_log: on\n");
  ASSERT_TRUE(engine.Started());
  const std::vector<std::string> position = Join({"new", "force"}, Edit_script("4k3/8/8/8/3q4/8/8/3QK3"));
  engine.Send_all(Join(position, {"sd 1", "go"}));
  std::string last;
  engine.Until_move(&last);
  ASSERT_EQ(last, "move d1d4 ");
  int moves = 0;
  for (const char* clock : {"5", "0", "-30"}) {
    SCOPED_TRACE(std::string("time ") + clock);
    std::vector<Thinking_line> lines;
    for (int attempt = 1; attempt <= TRIES && lines.empty(); ++attempt) {
      engine.Send_all(Join(position, {"level 0 0:10 0"}));
      engine.Sync();
      ASSERT_TRUE(engine.Process().Send_raw(std::string("time ") + clock + "\notim 5\ngo\n"));
      lines = Thinking_lines(engine.Until_move(&last));
      ASSERT_EQ(last.rfind("move ", 0), 0u) << last;
      ++moves;
    }
    ASSERT_FALSE(lines.empty()) << "no depth-1 line in " << TRIES << " tries";
    EXPECT_EQ(lines.front().depth, 1);
    EXPECT_EQ(last, "move d1d4 ");
  }
  Finish(engine);
  const std::vector<std::string> log = Split_lines(engine.Process().Read_file("belvane.log"));
  EXPECT_EQ(std::count(log.begin(), log.end(), ">>>>>>> Time for analyze: 0"), moves);
}

// Eight queens a side: a first iteration here takes minutes, so the clock must
// stop it. Any wait for the move of more than some seconds is no load but a
// first iteration run to its end.
TEST_F(Machine, TheClockStopsAFirstIterationThatWouldTakeMinutes) {
  const std::string placement = "rnb2bkr/qqqqqqqq/6n1/8/8/6N1/QQQQQQQQ/RNB2BKR";
  for (const char* clock : {"0", "5", "100"}) {
    SCOPED_TRACE(std::string("time ") + clock);
    Engine engine;
    ASSERT_TRUE(engine.Started());
    std::vector<std::string> script = Join({"new", "force"}, Edit_script(placement));
    script = Join(script, {"level 0 0:10 0", std::string("time ") + clock, std::string("otim ") + clock, "go"});
    engine.Send_all(script);
    std::string last;
    engine.Until_move(&last, 10000);
    ASSERT_EQ(last.rfind("move ", 0), 0u) << "no move within 10 s";
    Referee referee(placement + " w - - 0 1");
    EXPECT_TRUE(referee.Play(Move_word(last))) << last;
    Finish(engine);
  }
}

// The front end's clock runs from the word that asks for the move, also while
// the loop is still busy with a command before it: words that waited behind a
// perft have used its time. The log's "Used time" counts from their arrival.
TEST_F(Machine, AMovesTimeRunsFromTheArrivalOfItsWord) {
  Engine engine("hash: 8\nlog: on\nadd_info_in_log: on\n");
  ASSERT_TRUE(engine.Started());
  std::vector<std::string> script = Join({"new", "force"}, Edit_script("4k3/8/8/8/8/8/8/R3K3"));
  // In one write: the clock's words wait in the input while the perft runs.
  script = Join(script, {"perft", "level 0 0:10 0", "time 100000", "otim 100000", "sd 1", "go"});
  std::string bytes;
  for (const std::string& word : script) bytes += word + "\n";
  ASSERT_TRUE(engine.Process().Send_raw(bytes));
  std::string last;
  long perft_ms = -1;
  const std::regex depth_seven(R"(^7 \d+  \d+  time: (\d+)( speed \d+)?$)");
  for (const std::string& line : engine.Until_move(&last)) {
    std::smatch m;
    if (std::regex_match(line, m, depth_seven)) perft_ms = std::stol(m[1]);
  }
  ASSERT_EQ(last.rfind("move ", 0), 0u) << last;
  ASSERT_GE(perft_ms, 0) << "no perft line of depth 7";
  Finish(engine);
  const std::vector<std::string> log = Split_lines(engine.Process().Read_file("belvane.log"));
  long used_ms = -1;
  for (const std::string& line : log)
    if (line.rfind(">>>>>>> Used time: ", 0) == 0) used_ms = std::stol(line.substr(19));
  ASSERT_GE(used_ms, 0);
  EXPECT_GE(used_ms, perft_ms) << "the move's time, counted from its word, is less than the perft before it";
}

// A write of a row, after a pause.
struct Timed_write {
  std::string bytes;
  int pause_ms;
};

// What keeps the loop from the words behind it: a front end that does not read
// what the engine prints, in the middle of commands still waiting, or in the
// middle of a command read whole, whose read has no byte left in the input.
enum class Held_by { WAITING_TABLES, FINISHED_READ };

struct Arrival_case {
  const char* what;
  Held_by hold;
  std::vector<Timed_write> writes;
  std::size_t asking_write;  // the write that ends "go", and so asks for the move
};

// White is stalemated: every depth counts nothing at once, and each position
// still prints its lines.
const char* const STALEMATE_LINE = "k7/8/8/8/8/8/2q5/K7 w - - 0 1\n";
constexpr int STALEMATE_LINES = 1500;  // their lines fill a pipe twice over

std::string Holding_bytes(Held_by hold) {
  if (hold == Held_by::FINISHED_READ) return "perfttest stalemates.epd\n";
  std::string tables;
  for (int i = 0; i < 500; ++i) tables += "table\n";
  return tables;
}

std::vector<Arrival_case> Arrival_cases() {
  constexpr int GAP_MS = 1500;
  std::vector<Timed_write> behind_many;
  for (int i = 0; i < 200; ++i) behind_many.push_back({"otim 100\n", 15});
  behind_many.push_back({"go\n", 15});
  std::vector<Arrival_case> cases = {
      {"go in its own write, then one more", Held_by::WAITING_TABLES, {{"go\n", 0}, {"otim 100\n", GAP_MS}}, 0},
      {"go split over two writes", Held_by::WAITING_TABLES, {{"g", 0}, {"o\n", GAP_MS}}, 1},
      {"go behind 200 reads", Held_by::WAITING_TABLES, behind_many, 200},
  };
  // The finished read and "go" hold two of the 64 marks: from 63 reads on the
  // oldest two are told as one, and the finished read must not be one of them.
  const std::pair<const char*, int> behind_finished[] = {{"go behind a finished read, then 63 reads", 63},
                                                         {"go behind a finished read, then 64 reads", 64},
                                                         {"go behind a finished read, then 70 reads", 70}};
  for (const auto& [what, reads_after] : behind_finished) {
    Arrival_case c = {what, Held_by::FINISHED_READ, {{"go\n", GAP_MS}}, 0};
    for (int i = 0; i < reads_after; ++i) c.writes.push_back({"otim 100\n", 15});
    cases.push_back(c);
  }
  return cases;
}

// Words that reach the engine while its loop is held (here in a write of its
// own, behind a front end that does not read) each keep the time they came
// at, however many reads wait: the move's time runs from the read that ended
// its "go". The rows' other times lie more than a second away from that one.
TEST_F(Machine, EachWaitingReadKeepsItsOwnArrival) {
  constexpr int32_t MARGIN_MS = 500;
  std::string stalemates;
  for (int i = 0; i < STALEMATE_LINES; ++i) stalemates += STALEMATE_LINE;
  for (const Arrival_case& c : Arrival_cases()) {
    SCOPED_TRACE(c.what);
    Engine engine("hash: 8\nlog: on\nadd_info_in_log: on\n", {{"stalemates.epd", stalemates}});
    ASSERT_TRUE(engine.Started());
    engine.Send_all(Join(Join({"new", "force"}, Edit_script("4k3/8/8/8/8/8/8/R3K3")),
                         {"level 0 0:10 0", "time 100000", "otim 100000", "sd 1"}));
    engine.Sync();
    ASSERT_TRUE(engine.Process().Send_raw(Holding_bytes(c.hold)));
    ASSERT_TRUE(engine.Process().Wait_for_full_output());
    std::vector<uint32_t> sent;
    for (const Timed_write& w : c.writes) {
      std::this_thread::sleep_for(std::chrono::milliseconds(w.pause_ms));
      sent.push_back(Tick_count());
      ASSERT_TRUE(engine.Process().Send_raw(w.bytes));
    }
    std::string last;
    engine.Until_move(&last);
    ASSERT_EQ(last.rfind("move ", 0), 0u) << last;
    Finish(engine);
    const std::string begin_line = ">>>>>>> Time for analyze: time_begin = ";
    long long time_begin = -1;
    for (const std::string& line : Split_lines(engine.Process().Read_file("belvane.log")))
      if (line.rfind(begin_line, 0) == 0) time_begin = std::stoll(line.substr(begin_line.size()));
    ASSERT_GE(time_begin, 0);
    const int32_t after_write = static_cast<int32_t>(static_cast<uint32_t>(time_begin) - sent[c.asking_write]);
    EXPECT_GE(after_write, 0);
    EXPECT_LE(after_write, MARGIN_MS);
  }
}

}  // namespace
