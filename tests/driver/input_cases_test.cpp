// Every kind of standard input the engine may be given, end to end: what stops
// a running search, what the loop reads afterwards, and how the engine ends.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/engine_process.h"
#include "tests/support/front_end_words.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::vector<std::string> FEATURES = {"feature myname=\"Belvane 3.0\"", "feature done=1"};
// Far longer than any answer may take, so that a move line shows a stopped search.
const std::string LONG_SEARCH = "new\nst 30\ngo\n";
const std::regex THINKING(R"(^(\d+) -?\d+ \d+ \d+ .*$)");

enum class Source { PIPE, FILE, DEV_NULL, CLOSED };
// What happens once the search has printed its first thinking line.
enum class During { NOTHING, WORD, QUIT, CLOSE };

struct Input_case {
  const char* name;
  Source source;
  std::string bytes;  // written at once after the start, or the file's contents
  During during;
  bool moves;         // the engine answers with a move line
  int deepest;        // the deepest thinking line allowed before it; 0: any
  std::vector<std::string> after;  // every line after the move line, to the end
};

void PrintTo(const Input_case& c, std::ostream* out) { *out << c.name; }

std::string Repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// Over 7000 bytes of commands that answer nothing: the words that follow lie
// beyond the first read of the file.
const std::string FILLER = Repeated("xboard\n", 1000);

const Input_case INPUT_CASES[] = {
    {"word_during_search", Source::PIPE, LONG_SEARCH, During::WORD, true, 0, FEATURES},
    {"quit_during_search", Source::PIPE, LONG_SEARCH, During::QUIT, true, 0, {}},
    {"input_closed_during_search", Source::PIPE, LONG_SEARCH, During::CLOSE, true, 0, {}},
    // The second command is waiting when the search begins: it stops at its
    // first poll, after the first iteration, which polls nothing.
    {"two_commands_in_one_write", Source::PIPE, LONG_SEARCH + "protover 2\n", During::NOTHING, true, 1,
     FEATURES},
    {"file", Source::FILE, LONG_SEARCH + "protover 2\n", During::NOTHING, true, 1, FEATURES},
    {"file_ending_at_go", Source::FILE, LONG_SEARCH, During::NOTHING, true, 1, {}},
    {"file_ending_inside_go", Source::FILE, "new\nst 30\ngo", During::NOTHING, true, 1, {}},
    {"file_longer_than_a_read", Source::FILE, FILLER + LONG_SEARCH + FILLER + "protover 2\n", During::NOTHING,
     true, 1, FEATURES},
    {"dev_null", Source::DEV_NULL, "", During::NOTHING, false, 0, {}},
    {"closed_descriptor", Source::CLOSED, "", During::NOTHING, false, 0, {}},
};

class Input_kinds : public testing::TestWithParam<Input_case> {};

TEST_P(Input_kinds, StopTheSearchAndEndAsBefore) {
  const Input_case& c = GetParam();
  Engine_process engine(std::map<std::string, std::string>{{"belvane.ini", "hash: 8\nlog: off\n"}});
  switch (c.source) {
    case Source::PIPE:
      ASSERT_TRUE(engine.Start());
      ASSERT_TRUE(engine.Send_raw(c.bytes));
      break;
    case Source::FILE:
      engine.Write_file("input", c.bytes);
      ASSERT_TRUE(engine.Start_with_input_from("input"));
      break;
    case Source::DEV_NULL:
      ASSERT_TRUE(engine.Start_with_input_from("/dev/null"));
      break;
    case Source::CLOSED:
      ASSERT_TRUE(engine.Start_with_input_from(""));
      break;
  }

  std::vector<std::string> before;
  std::string line;
  Clock::time_point acted = Clock::now();
  if (c.during != During::NOTHING) {
    while (engine.Read_line(&line) && !std::regex_match(line, THINKING)) continue;
    ASSERT_TRUE(std::regex_match(line, THINKING)) << engine.All_output();
    before.push_back(line);
    acted = Clock::now();
    if (c.during == During::WORD) engine.Send("protover 2");
    if (c.during == During::QUIT) engine.Send("quit");
    if (c.during == During::CLOSE) engine.Close_input();
  }

  if (c.moves) {
    std::vector<std::string> rest = engine.Read_until_prefix("move ", &line);
    before.insert(before.end(), rest.begin(), rest.end());
    ASSERT_EQ(line.rfind("move ", 0), 0u) << engine.All_output();
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - acted).count();
    EXPECT_LT(waited, 10000) << "the search was not stopped";
    int iterations = 0;
    for (const std::string& l : before) {
      std::smatch m;
      if (!std::regex_match(l, m, THINKING)) continue;
      ++iterations;
      if (c.deepest > 0) {
        EXPECT_LE(std::stoi(m[1]), c.deepest) << l;
      }
    }
    EXPECT_GE(iterations, 1);
  }

  // "quit" ends the engine with its input still open; everything else ends it
  // by the end of the input.
  const int status = c.during == During::QUIT ? engine.Wait_exit(10000) : engine.Finish(10000);
  EXPECT_EQ(status, 0) << engine.All_output() << engine.Error_output();
  std::vector<std::string> after = engine.Read_to_end();
  if (c.moves) {
    EXPECT_EQ(after, c.after);
  }
  EXPECT_NE(engine.All_output().find("Belvane version 3.0"), std::string::npos);
  EXPECT_EQ(engine.Error_output(), "");
  EXPECT_EQ(Lines_a_front_end_refuses(Split_lines(engine.All_output())), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Input, Input_kinds, testing::ValuesIn(INPUT_CASES),
                         [](const testing::TestParamInfo<Input_case>& info) { return info.param.name; });

}  // namespace
