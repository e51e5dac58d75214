// Run_epd_test called directly: the edges of a suite that must neither overflow
// nor divide by zero, and what the test leaves in the shared state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "book/library.h"
#include "search/search_globals.h"
#include "suites/epd_suite.h"
#include "tests/suites/suites_env.h"
#include "tests/support/engine_process.h"

namespace {

std::vector<std::string> Lines_starting(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  return found;
}

// Stalemate and mate: no legal move either way.
constexpr const char* STALEMATE = "7k/5Q2/6K1/8/8/8/8/8 b - - bm Kh7;";
constexpr const char* MATED = "R5k1/5ppp/8/8/8/8/8/6K1 b - - bm Kh8;";
// White has one move only: Kh1-g1 is all that is left.
constexpr const char* ONE_MOVE = "8/8/8/8/8/6k1/7r/7K w - - bm Kg1;";

class Epd_run : public Suite_test {};

TEST_F(Epd_run, PositionsWithoutLegalMovesAreErrorsWithAnEmptyMove) {
  Write_file("none.epd", std::string(STALEMATE) + "\n" + MATED + "\n");
  const std::vector<std::string> out = Split_lines(Output_of([] { Run_epd_test(1, "none.epd"); }));
  EXPECT_EQ(Lines_starting(out, "move: "),
            (std::vector<std::string>{"move: Error Speed: 0 KNodes/sec", "move: Error Speed: 0 KNodes/sec"}));
  EXPECT_EQ(Lines_starting(out, "All "), (std::vector<std::string>{"All 0 moves", "All 0 moves"}));
  EXPECT_EQ(Lines_starting(out, "Errors: "), std::vector<std::string>{"Errors: 2"});
  EXPECT_EQ(out.back(), "1 2 ");
}

TEST_F(Epd_run, SingleMoveIsJudgedWithoutSearching) {
  Write_file("one.epd", std::string(ONE_MOVE) + "\n");
  const std::vector<std::string> out = Split_lines(Output_of([] { Run_epd_test(5, "one.epd"); }));
  EXPECT_EQ(Lines_starting(out, "move: "), std::vector<std::string>{"move: h1g1 Ok Speed: 0 KNodes/sec"});
  EXPECT_EQ(Lines_starting(out, "1 8/"), std::vector<std::string>{std::string("1 ") + ONE_MOVE});
  EXPECT_EQ(std::find(out.begin(), out.end(), "zapuskaem analiz.........") + 2,
            std::find(out.begin(), out.end(), "move: h1g1 Ok Speed: 0 KNodes/sec") + 1);
}

// With no time at all the first root search stops at once: no depth line, and
// the move judged is the first legal one in generation order.
TEST_F(Epd_run, NoTimeJudgesTheFirstGeneratedMove) {
  Write_file("start.epd",
             "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 bm Na3;\n"
             "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1 bm e5;\n");
  for (int seconds : {0, -7}) {
    const std::vector<std::string> out = Split_lines(Output_of([&] { Run_epd_test(seconds, "start.epd"); }));
    EXPECT_EQ(time_limit, 0u);
    EXPECT_EQ(Lines_starting(out, "Time:"), std::vector<std::string>{"Time:" + std::to_string(seconds)});
    const std::vector<std::string> verdicts = Lines_starting(out, "move: ");
    ASSERT_EQ(verdicts.size(), 2u);
    EXPECT_EQ(verdicts[0].rfind("move: b1a3 Ok ", 0), 0u) << verdicts[0];
    EXPECT_EQ(verdicts[1].rfind("move: b8a6 Error ", 0), 0u) << verdicts[1];
    const auto after_start = std::find(out.begin(), out.end(), "zapuskaem analiz.........") + 1;
    EXPECT_EQ(after_start->rfind("move: ", 0), 0u) << *after_start;
    EXPECT_EQ(engine_side, BLACK);
  }
}

TEST_F(Epd_run, SideFieldSetsTheEngineSide) {
  Write_file("white.epd", std::string(ONE_MOVE) + "\n");
  Write_file("black.epd", std::string(STALEMATE) + "\n");
  engine_side = BLACK;
  Output_of([] { Run_epd_test(1, "white.epd"); });
  EXPECT_EQ(engine_side, WHITE);
  Output_of([] { Run_epd_test(1, "black.epd"); });
  EXPECT_EQ(engine_side, BLACK);
}

TEST_F(Epd_run, HugeSecondsAreClampedNotWrapped) {
  Write_file("none.epd", std::string(STALEMATE) + "\n");
  Output_of([] { Run_epd_test(2, "none.epd"); });
  EXPECT_EQ(time_limit, 2000u);
  Output_of([] { Run_epd_test(5000000, "none.epd"); });
  EXPECT_EQ(time_limit, UINT32_MAX);
  Output_of([] { Run_epd_test(INT32_MAX, "none.epd"); });
  EXPECT_EQ(time_limit, UINT32_MAX);
}

// A placement that cannot be set up is named, keeps its number and counts as
// an error, so the numbers of the summary still match the file's positions.
TEST_F(Epd_run, RefusedPlacementCountsAsAnError) {
  Write_file("bad.epd", std::string("4k3/8/8/8/8/8/8/4K2 w - - bm Kd2;\n") + ONE_MOVE + "\n");
  const std::vector<std::string> out = Split_lines(Output_of([] { Run_epd_test(1, "bad.epd"); }));
  EXPECT_EQ(Lines_starting(out, "Bad test position").size(), 1u);
  EXPECT_EQ(Lines_starting(out, "move: "),
            (std::vector<std::string>{"move: Error Speed: 0 KNodes/sec", "move: h1g1 Ok Speed: 0 KNodes/sec"}));
  EXPECT_EQ(out[out.size() - 4], "2 ");
  EXPECT_EQ(out.back(), "1 ");
}

// The pawn on d5 would take its own knight en passant: the position is refused
// before any move list is printed, and counts as an error.
TEST_F(Epd_run, EnPassantOverItsOwnManIsRefused) {
  Write_file("ep.epd", "4k3/8/4N3/3Pp3/8/8/8/4K3 w - e6 bm dxe6;\n");
  const std::string printed = Output_of([] { Run_epd_test(1, "ep.epd"); });
  const std::vector<std::string> out = Split_lines(printed);
  EXPECT_EQ(Lines_starting(out, "Bad test position"),
            std::vector<std::string>{"Bad test position (the en-passant square or the pawn's start square is not "
                                     "empty): 4k3/8/4N3/3Pp3/8/8/8/4K3"});
  EXPECT_EQ(printed.find("d5e6"), std::string::npos) << printed;
  EXPECT_EQ(Lines_starting(out, "move: "), std::vector<std::string>{"move: Error Speed: 0 KNodes/sec"});
}

TEST_F(Epd_run, LongLinesAndManySolutionWords) {
  std::string line = ONE_MOVE;
  for (int i = 0; i < 200; ++i) line += " " + std::string(80, 'e');
  Write_file("long.epd", line + "\n");
  const std::vector<std::string> out = Split_lines(Output_of([] { Run_epd_test(1, "long.epd"); }));
  EXPECT_EQ(Lines_starting(out, "move: "), std::vector<std::string>{"move: h1g1 Ok Speed: 0 KNodes/sec"});
}

TEST_F(Epd_run, PositionsBeyondTheLimitAreNotTested) {
  // Placements without a white king: refused at once, so the run stays short.
  std::string suite;
  for (int i = 0; i <= EPD_MAX_POSITIONS; ++i) suite += "k7/8/8/8/8/8/8/8 w - - bm Kb8;\n";
  Write_file("many.epd", suite);
  const std::vector<std::string> out = Split_lines(Output_of([] { Run_epd_test(1, "many.epd"); }));
  EXPECT_EQ(Lines_starting(out, "Only the first "),
            std::vector<std::string>{"Only the first " + std::to_string(EPD_MAX_POSITIONS) + " positions are tested"});
  EXPECT_EQ(Lines_starting(out, "Total: "), std::vector<std::string>{"Total: " + std::to_string(EPD_MAX_POSITIONS)});
  EXPECT_EQ(out.back().substr(out.back().size() - 11), " 9998 9999 ");
}

}  // namespace
