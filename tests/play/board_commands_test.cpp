// The inspection and test commands on the game position: table, all_moves,
// perft and perfttest.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/play/play_env.h"

namespace {

const std::regex PERFT_LINE(R"(^(\d) (\d+)  (\d+)  time: \d+( speed \d+)?$)");

struct Perft_figures {
  int depth;
  long leaves;
  long total;
};

bool Parse_perft(const std::string& line, Perft_figures* out) {
  std::smatch m;
  if (!std::regex_match(line, m, PERFT_LINE)) return false;
  *out = {std::stoi(m[1]), std::stol(m[2]), std::stol(m[3])};
  return true;
}

TEST(Inspect, TableShowsTheGamePositionAsPrinted) {
  Engine engine;
  ASSERT_TRUE(engine.Started());
  const std::vector<std::string> start = Printed_table(Fen_position(
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"));
  ASSERT_EQ(start.size(), 26u);
  // Before any "new" the game already stands at the initial position.
  EXPECT_EQ(engine.Table_lines(), start);
  engine.Send("new");
  EXPECT_EQ(engine.Table_lines(), start);
  engine.Send("quit");
  EXPECT_EQ(engine.Process().Wait_exit(), 0);
}

TEST(Inspect, AllMovesListsTheLegalMoves) {
  Engine engine;
  ASSERT_TRUE(engine.Started());
  engine.Send_all({"new", "all_moves"});
  std::vector<std::string> lines = engine.Sync();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "All 20 moves");
  engine.Send_all({"force", "e2e4", "e7e5", "all_moves"});
  lines = engine.Sync();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "All 29 moves");
  engine.Send("quit");
  EXPECT_EQ(engine.Process().Wait_exit(), 0);
}

TEST(Inspect, PerftOfTheGamePosition) {
  Engine engine;
  ASSERT_TRUE(engine.Started());
  engine.Send_all({"new", "perft"});
  const Perft_figures expected[] = {
      {1, 20, 20}, {2, 400, 420}, {3, 8902, 9322}, {4, 197281, 206603}, {5, 4865609, 5072212}};
  // Depth 7 takes long and perft reads no input meanwhile: five lines, then the engine is killed.
  for (const Perft_figures& e : expected) {
    std::string line;
    ASSERT_TRUE(engine.Process().Read_line(&line, 120000));
    Perft_figures got{};
    ASSERT_TRUE(Parse_perft(line, &got)) << line;
    EXPECT_EQ(got.depth, e.depth);
    EXPECT_EQ(got.leaves, e.leaves) << line;
    EXPECT_EQ(got.total, e.total) << line;
  }
  engine.Process().Kill();
}

TEST(Inspect, PerftAfterMovesCountsFromTheGamePosition) {
  Engine engine;
  ASSERT_TRUE(engine.Started());
  // After e2e4 Black has 20 moves and 600 replies follow them.
  engine.Send_all({"new", "force", "e2e4", "perft"});
  std::string line;
  Perft_figures got{};
  ASSERT_TRUE(engine.Process().Read_line(&line, 60000));
  ASSERT_TRUE(Parse_perft(line, &got)) << line;
  EXPECT_EQ(got.leaves, 20);
  ASSERT_TRUE(engine.Process().Read_line(&line, 60000));
  ASSERT_TRUE(Parse_perft(line, &got)) << line;
  EXPECT_EQ(got.leaves, 600);
  engine.Process().Kill();
}

// The counts of a perfttest run, one list per position; other lines must be the frame.
std::vector<std::vector<long>> Perft_test_counts(const std::string& name, const std::string& text) {
  Engine engine("hash: 8\nlog: off\n", {{name, text}});
  EXPECT_TRUE(engine.Started());
  engine.Send("perfttest " + name);
  std::vector<std::string> lines = engine.Sync();
  std::vector<std::vector<long>> counts;
  EXPECT_FALSE(lines.empty());
  if (lines.empty()) return counts;
  EXPECT_EQ(lines.front(), "PerftTest: " + name);
  EXPECT_EQ(lines.back(), "Perft -  done");
  std::vector<long> current;
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    Perft_figures f{};
    if (lines[i] == " ") {
      counts.push_back(current);
      current.clear();
    } else if (Parse_perft(lines[i], &f)) {
      current.push_back(f.leaves);
    } else {
      ADD_FAILURE() << "unexpected line '" << lines[i] << "'";
    }
  }
  engine.Send("quit");
  EXPECT_EQ(engine.Process().Wait_exit(), 0);
  return counts;
}

TEST(Inspect, PerftTestReadsLfAndCrLfFiles) {
  const std::string positions[] = {"4k3/8/8/8/8/8/8/4K2R w - -", "K7/8/8/8/8/8/8/7k w - -"};
  std::string lf, crlf;
  for (const std::string& p : positions) {
    lf += p + "\n";
    crlf += p + "\r\n";
  }
  const std::vector<std::vector<long>> from_lf = Perft_test_counts("suite_lf.txt", lf);
  const std::vector<std::vector<long>> from_crlf = Perft_test_counts("suite_crlf.txt", crlf);
  ASSERT_EQ(from_lf.size(), 2u);
  ASSERT_EQ(from_lf[0].size(), 6u);
  ASSERT_EQ(from_lf[1].size(), 6u);
  // Without castling rights the king has five moves and the rook nine; the
  // lone king in the corner has three.
  EXPECT_EQ(from_lf[0][0], 14);
  EXPECT_EQ(from_lf[1][0], 3);
  EXPECT_EQ(from_crlf, from_lf);
}

}  // namespace
