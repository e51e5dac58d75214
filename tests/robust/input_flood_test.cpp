// Floods of separators, many times what the engine's input queue holds, sent
// while an analysis searches: the words behind them must still end the
// analysis and arrive whole, even when a write boundary cuts them in two.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "position/constants.h"
#include "tests/support/engine_process.h"

namespace {

constexpr std::size_t FLOOD_BYTES = 512 * 1024;
constexpr int ANSWER_TIMEOUT_MS = 60000;
constexpr std::size_t LONG_WORD_LENGTH = 3000;
// Where a write boundary cuts the long word: inside the part that the engine
// echoes in its answer.
constexpr std::size_t LONG_WORD_CUT = 200;

const std::string FEATURE_NAME = "feature myname=\"Belvane 3.0\"";
const std::string UNKNOWN = "Error (unknown command): ";

struct Flood {
  const char* name;
  std::string unit;  // repeated up to FLOOD_BYTES
};

void PrintTo(const Flood& f, std::ostream* out) { *out << f.name; }

const Flood FLOODS[] = {
    {"line_ends", "\n"},
    {"blanks", " "},
    {"tabs", "\t"},
    {"zero_bytes", std::string(1, '\0')},
    {"mixed", std::string("\r\n \t\v\f\0 \n\n", 10)},
};

std::string Repeated(const std::string& unit) {
  std::string text;
  text.reserve(FLOOD_BYTES + unit.size());
  while (text.size() < FLOOD_BYTES) text += unit;
  return text;
}

// Letters in no order a fault could restore by chance.
std::string Long_word() {
  std::string word;
  for (std::size_t i = 0; i < LONG_WORD_LENGTH; ++i) word += static_cast<char>('a' + (i * 7 + i / 26) % 26);
  return word;
}

class Input_flood : public testing::TestWithParam<Flood> {};

TEST_P(Input_flood, WordsBehindTheFloodEndTheAnalysisAndArriveWhole) {
  const std::string flood = Repeated(GetParam().unit);
  const std::string word = Long_word();
  // Every word but the first and last touches a flood, and three of them are
  // cut by a write boundary.
  const std::vector<std::string> pieces = {
      flood + "ex",
      "it" + flood + "protover" + flood + "2" + flood.substr(0, FLOOD_BYTES / 2),
      flood.substr(FLOOD_BYTES / 2) + word.substr(0, LONG_WORD_CUT),
      word.substr(LONG_WORD_CUT) + flood + "quit\n",
  };

  Engine_process engine(std::map<std::string, std::string>{{"belvane.ini", "check: on\nlog: off\n"}});
  ASSERT_TRUE(engine.Start());
  bool complete = false;
  engine.Read_start_up(&complete);
  ASSERT_TRUE(complete) << engine.All_output() << engine.Error_output();
  ASSERT_TRUE(engine.Send("analyze"));
  std::string line;
  ASSERT_TRUE(engine.Read_line(&line, ANSWER_TIMEOUT_MS)) << "the analysis prints nothing";

  // From a thread of its own: an engine that no longer takes input then shows
  // as a missing answer instead of a write that never returns.
  bool written = false;
  std::thread writer([&engine, &pieces, &written] {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (!engine.Send_raw(pieces[i])) return;
    }
    written = true;
  });
  engine.Read_until_prefix("move ", &line, ANSWER_TIMEOUT_MS);
  const bool ended = line.rfind("move ", 0) == 0;
  if (!ended) engine.Send_signal(SIGKILL);
  writer.join();
  ASSERT_TRUE(ended) << "the analysis did not end";
  EXPECT_TRUE(written);

  const std::vector<std::string> expected = {FEATURE_NAME, "feature done=1",
                                             UNKNOWN + word.substr(0, STROKA_SIZE - 1)};
  EXPECT_EQ(engine.Read_to_end(ANSWER_TIMEOUT_MS), expected);
  EXPECT_EQ(engine.Wait_exit(ANSWER_TIMEOUT_MS), 0) << engine.Error_output();
}

INSTANTIATE_TEST_SUITE_P(Floods, Input_flood, testing::ValuesIn(FLOODS),
                         [](const testing::TestParamInfo<Flood>& info) { return std::string(info.param.name); });

}  // namespace
