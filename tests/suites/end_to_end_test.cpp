// The test commands driven through the engine as a front end or a script would:
// standard input stays open, and the next command goes only after the summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/engine_process.h"

namespace {

// Two mates in one, one for each colour, and a queen sacrifice for nothing that
// no search plays.
const std::string THREE_POSITIONS =
    "6k1/5ppp/8/8/8/8/8/R5K1 w - - bm Ra8#; id \"mate.white\";\n"
    "r5k1/8/8/8/8/8/5PPP/6K1 b - - bm Ra1#; id \"mate.black\";\n"
    "4k3/8/2p5/3p4/8/8/3Q4/4K3 w - - bm Qxd5; id \"blunder\";\n";

class Test_commands : public testing::Test {
 protected:
  void Begin(const std::map<std::string, std::string>& files) {
    std::map<std::string, std::string> all = files;
    all["belvane.ini"] = "log: off\n";
    engine_ = std::make_unique<Engine_process>(all);
    ASSERT_TRUE(engine_->Start());
    bool complete = false;
    engine_->Read_start_up(&complete);
    ASSERT_TRUE(complete) << engine_->All_output() << engine_->Error_output();
  }

  // Every line a command that does not search printed: "protover" goes after
  // it, and the loop reads it only once the command is done.
  std::vector<std::string> Output_of(const std::string& command) {
    engine_->Send(command);
    return Lines_before_protover();
  }

  // A searching test is stopped by any input, so the script waits for the end
  // of the summary before it sends anything.
  std::vector<std::string> Output_of_search(const std::string& command) {
    engine_->Send(command);
    bool found = false;
    std::vector<std::string> lines = engine_->Read_until("NoSolitions", &found, 120000);
    EXPECT_TRUE(found) << engine_->All_output() << engine_->Error_output();
    lines.push_back("NoSolitions");
    const std::vector<std::string> last = engine_->Read_lines(1);
    lines.insert(lines.end(), last.begin(), last.end());
    EXPECT_EQ(Lines_before_protover(), std::vector<std::string>{});
    return lines;
  }

  std::vector<std::string> Lines_before_protover() {
    bool complete = false;
    std::vector<std::string> lines = engine_->Lines_before_protover_answer(&complete, 60000);
    EXPECT_TRUE(complete) << engine_->All_output() << engine_->Error_output();
    return lines;
  }

  void Finish() {
    engine_->Send("quit");
    EXPECT_EQ(engine_->Wait_exit(), 0) << engine_->Error_output();
    EXPECT_EQ(engine_->Error_output(), "");
  }

  std::unique_ptr<Engine_process> engine_;
};

std::vector<std::string> Lines_starting(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  return found;
}

std::vector<std::string> Tail(const std::vector<std::string>& lines, size_t count) {
  if (lines.size() < count) return lines;
  return std::vector<std::string>(lines.end() - static_cast<long>(count), lines.end());
}

TEST_F(Test_commands, EpdSuiteOfThreePositions) {
  Begin({{"three.epd", THREE_POSITIONS}});
  const std::vector<std::string> out = Output_of_search("epdtest three.epd 1");
  ASSERT_GE(out.size(), 14u);
  EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + 4),
            (std::vector<std::string>{"EPD-Test: three.epd", "Time:1", "", ""}));
  EXPECT_EQ(Lines_starting(out, "1 6k1/"),
            std::vector<std::string>{"1 " + THREE_POSITIONS.substr(0, THREE_POSITIONS.find('\n'))});

  const std::vector<std::string> verdicts = Lines_starting(out, "move: ");
  ASSERT_EQ(verdicts.size(), 3u);
  EXPECT_EQ(verdicts[0].rfind("move: a1a8 Ok Speed: ", 0), 0u) << verdicts[0];
  EXPECT_EQ(verdicts[1].rfind("move: a8a1 Ok Speed: ", 0), 0u) << verdicts[1];
  EXPECT_EQ(verdicts[2].rfind("move: ", 0), 0u);
  EXPECT_EQ(verdicts[2].find("d2d5"), std::string::npos) << verdicts[2];
  EXPECT_NE(verdicts[2].find(" Error Speed: "), std::string::npos) << verdicts[2];
  for (const std::string& verdict : verdicts)
    EXPECT_EQ(verdict.substr(verdict.size() - 11), " KNodes/sec") << verdict;

  // A depth line per finished iteration: depth, score, milliseconds, nodes, line.
  const std::vector<std::string> first_depths = Lines_starting(out, "1 599999 ");
  ASSERT_EQ(first_depths.size(), 2u);
  EXPECT_EQ(first_depths[0].substr(first_depths[0].size() - 5), "a1a8 ");
  EXPECT_EQ(first_depths[1].substr(first_depths[1].size() - 5), "a8a1 ");
  EXPECT_EQ(std::count(out.begin(), out.end(), "zapuskaem analiz........."), 3);

  const std::vector<std::string> summary = Tail(out, 11);
  EXPECT_EQ(summary[0], "Total: 3");
  EXPECT_EQ(summary[1], "Solutions: 2");
  EXPECT_EQ(summary[2], "Errors: 1");
  EXPECT_EQ(summary[3].rfind("MaxSpeed: ", 0), 0u);
  EXPECT_EQ(summary[4].rfind("MinSpeed: ", 0), 0u);
  EXPECT_EQ(summary[5].rfind("Speed: ", 0), 0u);
  EXPECT_EQ(std::vector<std::string>(summary.begin() + 6, summary.end()),
            (std::vector<std::string>{"Solitions", "1 2 ", "", "NoSolitions", "3 "}));
  Finish();
}

// Input stops the search of every position still to come, as it stops any
// search; the suite then ends with its summary long before its time is up.
TEST_F(Test_commands, InputDuringTheSuiteStopsItsSearches) {
  Begin({{"three.epd", THREE_POSITIONS}});
  engine_->Send("epdtest three.epd 1000");
  std::string line;
  engine_->Read_until_prefix("zapuskaem", &line);
  bool complete = false;
  const std::vector<std::string> out = engine_->Lines_before_protover_answer(&complete, 60000);
  ASSERT_TRUE(complete) << engine_->All_output();
  EXPECT_EQ(Lines_starting(out, "Total: "), std::vector<std::string>{"Total: 3"});
  EXPECT_EQ(Lines_starting(out, "move: ").size(), 3u);
  Finish();
}

TEST_F(Test_commands, EpdMissingFilePrintsOnlyItsLine) {
  Begin({});
  EXPECT_EQ(Output_of("epdtest missing.epd 1"),
            (std::vector<std::string>{"EPD-Test: missing.epd", "Time:1", "", "Can't find test missing.epd"}));
  Finish();
}

TEST_F(Test_commands, EpdEmptyFileGivesAZeroSummary) {
  Begin({{"empty.epd", ""}});
  EXPECT_EQ(Output_of("test empty.epd 2"),
            (std::vector<std::string>{"EPD-Test: empty.epd", "Time:2", "", "Total: 0", "Solutions: 0", "Errors: 0",
                                      "MaxSpeed: 0 KNodes/sec", "MinSpeed: 0 KNodes/sec", "Speed: 0 KNodes/sec",
                                      "Solitions", "", "", "NoSolitions", ""}));
  Finish();
}

TEST_F(Test_commands, EpdWithoutSecondsRunsNothing) {
  Begin({{"three.epd", THREE_POSITIONS}});
  EXPECT_EQ(Output_of("epdtest three.epd soon"),
            std::vector<std::string>{"EPD-Test: no number of seconds after three.epd"});
  Finish();
}

TEST_F(Test_commands, EvalTestsOverAFileAndAMissingOne) {
  Begin({{"positions.epd",
          "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n"
          "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8\n"
          "8/5pk1/6p1/3P4/2K5/8/5PP1/8 b - - 0 40\n"}});
  for (const std::string command : {"evaltest", "qevaltest"}) {
    EXPECT_EQ(Output_of(command + " positions.epd"),
              (std::vector<std::string>{"Testing Evaluate function: positions.epd", "Ok!"}));
    EXPECT_EQ(Output_of(command + " nowhere.epd"),
              (std::vector<std::string>{"Testing Evaluate function: nowhere.epd",
                                        "Sory! I cannot find or access to test!nowhere.epd"}));
  }
  Finish();
}

}  // namespace
