// In analysis mode xboard sends "." every few seconds and expects no answer:
// the analysis must take it in and go on searching, while any other word ends
// it as before and a "." anywhere else keeps its old meaning.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/engine_process.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int SEARCH_TIMEOUT_MS = 180000;
const std::string UNKNOWN = "Error (unknown command): ";

bool Starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool Is_thinking_line(const std::string& line) { return !line.empty() && line[0] >= '0' && line[0] <= '9'; }

// Answers unknown words, so that a "." the loop reads shows.
class Analysing_engine {
 public:
  Analysing_engine() : engine_(std::map<std::string, std::string>{{"belvane.ini", "check: on\nlog: off\n"}}) {
    started_ = engine_.Start();
    bool complete = false;
    engine_.Read_start_up(&complete);
    started_ = started_ && complete;
  }

  Engine_process& Process() { return engine_; }
  bool Started() const { return started_; }

  // Waits for the next thinking line; false when a move line or nothing came.
  bool Next_thinking_line(int timeout_ms = SEARCH_TIMEOUT_MS) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::string line;
    while (Clock::now() < deadline) {
      const int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
      if (!engine_.Read_line(&line, left > 0 ? left : 1)) return false;
      if (Starts_with(line, "move ")) return false;
      if (Is_thinking_line(line)) return true;
    }
    return false;
  }

  // The move line that ends the search must come.
  bool Move_line() {
    std::string line;
    engine_.Read_until_prefix("move ", &line, SEARCH_TIMEOUT_MS);
    return Starts_with(line, "move ");
  }

  // Sends each piece as it is, with a pause between them.
  bool Send_pieces(const std::vector<std::string>& pieces) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(300));
      if (!engine_.Send_raw(pieces[i])) return false;
    }
    return true;
  }

  // The analysis goes on: thinking lines up to the depth and no move line.
  bool Goes_on_to_depth(int depth) {
    std::string line;
    for (int reached = 0; reached < depth;) {
      if (!engine_.Read_line(&line, SEARCH_TIMEOUT_MS) || Starts_with(line, "move ")) return false;
      if (Is_thinking_line(line)) reached = std::stoi(line);
    }
    return true;
  }

  // What the loop answers afterwards: the unknown words, and then the features.
  void Expect_unknown(const std::vector<std::string>& words) {
    std::vector<std::string> answers;
    for (const std::string& word : words) answers.push_back(UNKNOWN + word);
    EXPECT_EQ(Lines_before_protover(), answers) << engine_.All_output();
  }

  std::vector<std::string> Lines_before_protover() {
    bool complete = false;
    std::vector<std::string> lines = engine_.Lines_before_protover_answer(&complete);
    EXPECT_TRUE(complete) << engine_.All_output();
    return lines;
  }

  void Quit() {
    engine_.Send("quit");
    EXPECT_EQ(engine_.Wait_exit(), 0) << engine_.Error_output();
    EXPECT_EQ(engine_.Read_to_end(1000), std::vector<std::string>{});
  }

 private:
  Engine_process engine_;
  bool started_ = false;
};

// What xboard does: "analyze", "." a second later and then every second. The
// analysis still prints thinking lines three seconds on, and only the next
// other word brings its move.
TEST(AnalysisStatus, PeriodicStatusRequestsLeaveTheAnalysisRunning) {
  Analysing_engine e;
  ASSERT_TRUE(e.Started()) << e.Process().All_output();
  Engine_process& engine = e.Process();
  const Clock::time_point start = Clock::now();
  ASSERT_TRUE(engine.Send("analyze"));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_TRUE(engine.Send("."));
  Clock::time_point last_request = Clock::now();
  bool late_thinking_line = false;
  std::string line;
  while (!late_thinking_line && Clock::now() - start < std::chrono::milliseconds(SEARCH_TIMEOUT_MS)) {
    if (Clock::now() - last_request >= std::chrono::seconds(1)) {
      ASSERT_TRUE(engine.Send("."));
      last_request = Clock::now();
    }
    if (!engine.Read_line(&line, 200)) continue;
    ASSERT_FALSE(Starts_with(line, "move ")) << "the analysis ended at a status request\n" << engine.All_output();
    late_thinking_line = Is_thinking_line(line) && Clock::now() - start >= std::chrono::seconds(3);
  }
  ASSERT_TRUE(late_thinking_line) << engine.All_output();
  ASSERT_TRUE(engine.Send("exit"));
  ASSERT_TRUE(e.Move_line()) << engine.All_output();
  // Not one of the requests reached the loop, and "exit" is known there.
  EXPECT_EQ(e.Lines_before_protover(), std::vector<std::string>{}) << engine.All_output();
  e.Quit();
}

struct Arrival {
  const char* name;
  // Sent in pieces, with a pause between them, once the analysis prints.
  std::vector<std::string> pieces;
  // The analysis goes on after them (the test then sends "exit").
  bool goes_on;
  // The words the loop reads afterwards and answers as unknown.
  std::vector<std::string> unknown;
};

void PrintTo(const Arrival& a, std::ostream* out) { *out << a.name; }

const Arrival ARRIVALS[] = {
    {"one_request", {".\n"}, true, {}},
    {"several_in_a_row", {".\n.\n.\n"}, true, {}},
    {"between_every_separator", {std::string(". .\t.\r\n.\v.\f.\0.  \n", 18)}, true, {}},
    {"line_end_later", {".", "\n"}, true, {}},
    {"glued_to_the_next_word", {". \nexit\n"}, false, {}},
    {"two_dots", {"..\n"}, false, {".."}},
    {"a_dot_that_starts_a_word", {".", "x\n"}, false, {".x"}},
    {"a_dot_that_ends_a_word", {"x.\n"}, false, {"x."}},
    {"a_request_then_a_word", {".\nhard\n"}, false, {}},
    // The analysis ends at "exit", and the "." that ends the editing after it
    // must reach the editing, or "protover" goes to the editing too.
    {"an_edit_behind_the_word_that_ends_it", {"exit\nforce\nedit\n#\nKe1\nke8\n.\n"}, false, {}},
    // The analysis ends at "exit" while the "." after it is still unknown: it
    // stays, and the loop reads it once its line end comes.
    {"a_dot_behind_the_last_word", {"exit\n.", "\n"}, false, {"."}},
};

class Status_arrivals : public testing::TestWithParam<Arrival> {};

TEST_P(Status_arrivals, OnlyAWholeDotIsTakenIn) {
  const Arrival& a = GetParam();
  Analysing_engine e;
  ASSERT_TRUE(e.Started()) << e.Process().All_output();
  Engine_process& engine = e.Process();
  ASSERT_TRUE(engine.Send("analyze"));
  // Now the analysis searches: what follows arrives during it.
  ASSERT_TRUE(e.Next_thinking_line()) << engine.All_output();
  ASSERT_TRUE(e.Send_pieces(a.pieces));
  if (a.goes_on) {
    ASSERT_TRUE(e.Next_thinking_line()) << "the analysis ended\n" << engine.All_output();
    ASSERT_TRUE(engine.Send("exit"));
  }
  ASSERT_TRUE(e.Move_line()) << engine.All_output();
  e.Expect_unknown(a.unknown);
  e.Quit();
}

INSTANTIATE_TEST_SUITE_P(Arrivals, Status_arrivals, testing::ValuesIn(ARRIVALS),
                         [](const testing::TestParamInfo<Arrival>& info) { return std::string(info.param.name); });

// Status requests that were waiting when the analysis began, sent in one write
// with "analyze" or right behind it: taken in like the later ones, while any
// other word waiting still ends the analysis at once and reaches the loop.
// Here the first piece holds "analyze".
const Arrival WAITING[] = {
    {"in_the_same_write", {"analyze\n.\n"}, true, {}},
    {"several_in_the_same_write", {"analyze\n.\n. .\r\n"}, true, {}},
    {"its_line_end_later", {"analyze\n.", "\n"}, true, {}},
    {"right_behind_it", {"analyze\n", ".\n"}, true, {}},
    {"before_another_word", {"analyze\n.\nhard\n"}, false, {}},
    {"before_a_word_and_a_dot", {"analyze\n.\nbogus\n.\n"}, false, {"bogus", "."}},
    {"two_dots", {"analyze\n..\n"}, false, {".."}},
    {"a_dot_that_starts_a_word", {"analyze\n.", "x\n"}, false, {".x"}},
};

class Waiting_requests : public testing::TestWithParam<Arrival> {};

TEST_P(Waiting_requests, ADotThatCameWithTheCommandIsARequestToo) {
  const Arrival& a = GetParam();
  Analysing_engine e;
  ASSERT_TRUE(e.Started()) << e.Process().All_output();
  Engine_process& engine = e.Process();
  ASSERT_TRUE(e.Send_pieces(a.pieces));
  if (a.goes_on) {
    ASSERT_TRUE(e.Goes_on_to_depth(5)) << "the analysis ended\n" << engine.All_output();
    ASSERT_TRUE(engine.Send("exit"));
  }
  ASSERT_TRUE(e.Move_line()) << engine.All_output();
  e.Expect_unknown(a.unknown);
  e.Quit();
}

INSTANTIATE_TEST_SUITE_P(Waiting, Waiting_requests, testing::ValuesIn(WAITING),
                         [](const testing::TestParamInfo<Arrival>& info) { return std::string(info.param.name); });

// A "." just before the input ends is a whole word: the analysis ends with the
// input, and the engine with it, without answering the request.
TEST(AnalysisStatus, ARequestAtTheEndOfTheInput) {
  Analysing_engine e;
  ASSERT_TRUE(e.Started()) << e.Process().All_output();
  Engine_process& engine = e.Process();
  ASSERT_TRUE(engine.Send("analyze"));
  ASSERT_TRUE(e.Next_thinking_line()) << engine.All_output();
  ASSERT_TRUE(engine.Send_raw("."));
  engine.Close_input();
  EXPECT_EQ(engine.Wait_exit(SEARCH_TIMEOUT_MS), 0) << engine.All_output();
  bool moved = false;
  for (const std::string& line : Split_lines(engine.All_output())) {
    EXPECT_NE(line, UNKNOWN + ".");
    moved = moved || Starts_with(line, "move ");
  }
  EXPECT_TRUE(moved) << engine.All_output();
}

// Outside an analysis "." is what it always was: it stops a search like any
// word, the loop answers it as unknown, and it still ends "edit".
TEST(AnalysisStatus, ADotElsewhereKeepsItsMeaning) {
  Analysing_engine e;
  ASSERT_TRUE(e.Started()) << e.Process().All_output();
  Engine_process& engine = e.Process();
  ASSERT_TRUE(engine.Send("."));
  EXPECT_EQ(e.Lines_before_protover(), std::vector<std::string>{UNKNOWN + "."});

  // A game search that the clock would not end for a long time.
  for (const char* c : {"new", "st 1000", "go"}) ASSERT_TRUE(engine.Send(c));
  ASSERT_TRUE(e.Next_thinking_line()) << engine.All_output();
  ASSERT_TRUE(engine.Send("."));
  ASSERT_TRUE(e.Move_line()) << engine.All_output();
  EXPECT_EQ(e.Lines_before_protover(), std::vector<std::string>{UNKNOWN + "."}) << engine.All_output();

  // After an analysis has ended, the requests are words again.
  ASSERT_TRUE(engine.Send("analyze"));
  ASSERT_TRUE(e.Next_thinking_line()) << engine.All_output();
  ASSERT_TRUE(engine.Send("exit"));
  ASSERT_TRUE(e.Move_line()) << engine.All_output();
  for (const char* c : {".", "force", "edit", "#", "Ke1", "ke8", ".", "table"}) ASSERT_TRUE(engine.Send(c));
  const std::vector<std::string> lines = e.Lines_before_protover();
  ASSERT_GE(lines.size(), 1u) << engine.All_output();
  EXPECT_EQ(lines[0], UNKNOWN + ".");
  // The editing ended at its ".": "table" printed the two kings' board.
  bool printed_board = false;
  for (const std::string& line : lines) printed_board = printed_board || line == "Kol_figur  is  2";
  EXPECT_TRUE(printed_board) << engine.All_output();
  e.Quit();
}

}  // namespace
