// Fixed cases for the faults the fuzzers found: each one the smallest input
// that showed the fault, in process where the fault lies in one function and
// end to end where it needs the whole engine.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "driver/edit_mode.h"
#include "position/globals.h"
#include "search/search_globals.h"
#include "tests/robust/game_mirror.h"
#include "tests/support/engine_process.h"
#include "tests/support/search_env.h"

namespace {

constexpr int E5_SQUARE = 55;
constexpr int F5_SQUARE = 56;
constexpr int F6_SQUARE = 46;

std::vector<std::string> Legal_words(const Table& pos) {
  Table scratch = pos;
  Move_list list;
  cur_move_list = &list;
  scratch.Gen_legal_moves(scratch.side_to_move);
  std::vector<std::string> words;
  for (int i = 1; i <= list.count; ++i) words.push_back(Move_word(list.moves[i]));
  return words;
}

bool Contains(const std::vector<std::string>& words, const std::string& word) {
  for (const std::string& w : words)
    if (w == word) return true;
  return false;
}

void Edit(Table& pos, const std::vector<std::string>& words) {
  int capitals_black = 0;
  for (const std::string& word : words) Apply_edit_word(pos, word.c_str(), &capitals_black);
  Finish_editing(pos);
}

// An engine past its start-up that answers unknown words.
std::unique_ptr<Engine_process> Started_engine() {
  auto engine = std::make_unique<Engine_process>(std::map<std::string, std::string>{{"belvane.ini", "check: on\n"}});
  EXPECT_TRUE(engine->Start());
  bool complete = false;
  engine->Read_start_up(&complete);
  EXPECT_TRUE(complete) << engine->All_output() << engine->Error_output();
  return engine;
}

std::vector<std::string> Lines_before_protover(Engine_process& engine) {
  bool complete = false;
  std::vector<std::string> lines = engine.Lines_before_protover_answer(&complete);
  EXPECT_TRUE(complete) << engine.All_output() << engine.Error_output();
  return lines;
}

void Expect_quiet_quit(Engine_process& engine) {
  engine.Send("quit");
  EXPECT_EQ(engine.Wait_exit(), 0) << engine.Error_output();
  EXPECT_EQ(engine.Error_output(), "");
}

// After Black's f7f5 the pawn on e5 may take en passant on f6; a man placed on
// f6 by editing takes that right away, or the pawn would "capture" onto it.
TEST(Regression, EditingOntoThePassedSquareEndsEnPassant) {
  Prepare_engine();
  const Table before = Position("rnbqkbnr/ppppp1pp/8/4Pp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3");
  ASSERT_TRUE(Contains(Legal_words(before), "e5f6"));

  for (const char* man : {"Nf6", "Bf6"}) {
    Table pos = before;
    Edit(pos, {man});
    EXPECT_EQ(pos.ep_flag, 0) << man;
    EXPECT_FALSE(Contains(Legal_words(pos), "e5f6")) << man;
  }

  // A black man there is taken as any capture; the pawn beside it stays.
  Table taken = before;
  Edit(taken, {"pf6"});
  EXPECT_EQ(taken.ep_flag, 0);
  taken.Make_move(E5_SQUARE, F6_SQUARE, 0);
  EXPECT_EQ(taken.Array[F5_SQUARE], BLACK_PAWN);
  EXPECT_EQ(taken.Array[F6_SQUARE], WHITE_PAWN);

  // Editing elsewhere keeps the right.
  Table pos = before;
  Edit(pos, {"Na3"});
  EXPECT_EQ(pos.ep_flag, 1);
  EXPECT_TRUE(Contains(Legal_words(pos), "e5f6"));
}

TEST(Regression, EnPassantOntoAnEditedManIsRefusedEndToEnd) {
  auto engine = Started_engine();
  for (const char* word : {"force", "e2e4", "d7d5", "e4e5", "f7f5", "edit", "Nf6", ".", "e5f6"})
    engine->Send(word);
  EXPECT_EQ(Lines_before_protover(*engine), std::vector<std::string>{"Illegal move: e5f6"});
  Expect_quiet_quit(*engine);
}

// The library's hint follows the move string, which editing leaves alone: a
// hint of a man no longer on the board must not be given.
TEST(Regression, LibraryHintOfAnEditedBoardIsWithheld) {
  Engine_process engine({{"belvane.ini", "check: on\n"}, {"bwhite", "e2e4e7e5\n"}, {"bblack", "e2e4e7e5g1f3b8c6\n"}});
  ASSERT_TRUE(engine.Start());
  bool complete = false;
  engine.Read_start_up(&complete);
  ASSERT_TRUE(complete) << engine.All_output();
  for (const char* word : {"force", "e2e4", "e7e5", "hint"}) engine.Send(word);
  EXPECT_EQ(Lines_before_protover(engine), std::vector<std::string>{"Hint: g1f3 "});
  for (const char* word : {"edit", "#", "Ke1", "ke8", ".", "hint"}) engine.Send(word);
  EXPECT_EQ(Lines_before_protover(engine), std::vector<std::string>{});
  Expect_quiet_quit(engine);
}

// "analyze" and the word that ends it in one write: the second word waits in
// the stream's buffer, and the analysis must still see it and stop.
TEST(Regression, AnalysisStopsForAWordThatArrivedWithIt) {
  auto engine = Started_engine();
  ASSERT_TRUE(engine->Send_raw("analyze\nexit\n"));
  std::string line;
  engine->Read_until_prefix("move ", &line);
  EXPECT_EQ(line.compare(0, 5, "move "), 0) << engine->All_output();
  EXPECT_EQ(Lines_before_protover(*engine), std::vector<std::string>{});
  Expect_quiet_quit(*engine);
}

// Thirty-two queens give a capture tree that no quiescence search finishes:
// input must still end the analysis, which then plays a legal move.
TEST(Regression, AnalysisOfAHugeCaptureTreeStopsForInput) {
  Prepare_engine();
  std::vector<std::string> men = {"#", "Ka1"};
  for (char file = 'a'; file <= 'h'; ++file)
    for (char rank : {'2', '3'}) men.push_back(std::string("Q") + file + rank);
  men.insert(men.end(), {"c", "Kh8"});
  for (char file = 'a'; file <= 'h'; ++file)
    for (char rank : {'6', '7'}) men.push_back(std::string("Q") + file + rank);
  Table pos;
  pos.Set_start_position();
  Edit(pos, men);

  auto engine = Started_engine();
  std::string edit = "edit";
  for (const std::string& man : men) edit += " " + man;
  engine->Send(edit + " .");
  engine->Send("analyze");
  engine->Send("exit");
  std::string line;
  engine->Read_until_prefix("move ", &line);
  ASSERT_EQ(line.compare(0, 5, "move "), 0) << engine->All_output();
  std::string word = line.substr(5);
  while (!word.empty() && word.back() == ' ') word.pop_back();
  EXPECT_TRUE(Contains(Legal_words(pos), word)) << line;
  EXPECT_EQ(Lines_before_protover(*engine), std::vector<std::string>{});
  Expect_quiet_quit(*engine);
}

// Standard input replaced by a pipe that holds a word, for the object's lifetime.
class Waiting_input {
 public:
  Waiting_input() : saved_(dup(0)) {
    if (pipe(fds_) != 0 || write(fds_[1], "quit\n", 5) != 5) ADD_FAILURE() << "no pipe";
    dup2(fds_[0], 0);
  }
  ~Waiting_input() {
    dup2(saved_, 0);
    close(saved_);
    close(fds_[0]);
    close(fds_[1]);
  }

 private:
  int saved_;
  int fds_[2] = {-1, -1};
};

// The quiescence search hears input at the nodes its clock skips, unless the
// evaluation test, which polls no input, has switched that off.
TEST(Regression, QuiescenceHearsInputOnlyWhenAllowed) {
  Prepare_engine();
  Table pos;
  pos.Set_start_position();
  Waiting_input input;

  Reset_search_state(1);
  TotalNodes = 2047;
  EXPECT_EQ(pos.Quiesce(pos, -123, 456), -123);
  EXPECT_EQ(stop_search, 1);

  Reset_search_state(1);
  TotalNodes = 2047;
  quiesce_hears_input = 0;
  EXPECT_EQ(pos.Quiesce(pos, -1000, 1000), pos.Evaluate(0, 0));
  quiesce_hears_input = 1;
  EXPECT_EQ(stop_search, 0);
}

// A line end split by the word reader ("go" and "\r", then "\n") is no input:
// the search must not stop for it.
TEST(Regression, RestOfALineEndDoesNotStopTheSearch) {
  auto engine = Started_engine();
  engine->Send("sd 3");
  ASSERT_TRUE(engine->Send_raw("go\r\n"));
  std::string line;
  std::vector<std::string> thinking = engine->Read_until_prefix("move ", &line);
  EXPECT_EQ(line.compare(0, 5, "move "), 0) << engine->All_output();
  ASSERT_FALSE(thinking.empty());
  EXPECT_EQ(thinking.back().compare(0, 2, "3 "), 0) << thinking.back();
  Expect_quiet_quit(*engine);
}

}  // namespace
