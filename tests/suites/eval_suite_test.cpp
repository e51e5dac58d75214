// The evaluation symmetry test: its file handling and report, and its verdict
// over many varied positions, which is the strongest check that the static
// evaluation and the quiescence search treat both colours alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "position/geometry.h"
#include "search/search_globals.h"
#include "suites/eval_suite.h"
#include "tests/suites/suites_env.h"
#include "tests/support/engine_process.h"
#include "tests/support/fen.h"
#include "tests/support/search_env.h"

namespace {

// The evaluation scores only the first of its four trapped-bishop patterns, so a
// position holding patterns of both colours is not symmetric by design.
bool Has_trapped_bishop_pattern(const Table& pos) {
  const auto at = [&](const char* name) { return pos.Array[Square_from_name(name)]; };
  return (at("h2") == BLACK_BISHOP && at("g3") == WHITE_PAWN) ||
         (at("a2") == BLACK_BISHOP && at("b3") == WHITE_PAWN) ||
         (at("h7") == WHITE_BISHOP && at("g6") == BLACK_PAWN) ||
         (at("a7") == WHITE_BISHOP && at("b6") == BLACK_PAWN);
}

// Positions of seeded random games: every kind of man, captures hanging
// everywhere, kings in the open, promotions. Only those the test can judge are
// kept: Black, not to move in the first twin, out of check, and no trapped
// bishop pattern.
std::vector<std::string> Random_game_positions(int games, int plies) {
  std::vector<std::string> lines;
  uint32_t seed = 12345;
  for (int g = 0; g < games; ++g) {
    Table pos;
    pos.Set_start_position();
    for (int p = 0; p < plies; ++p) {
      Move_list list;
      cur_move_list = &list;
      pos.Gen_legal_moves(pos.side_to_move);
      if (list.count == 0) break;
      seed = seed * 1103515245u + 12345u;
      const Move m = list.moves[1 + (seed >> 8) % list.count];
      pos.Make_move(m.posFrom, m.posTo, m.posInfo);
      pos.side_to_move ^= 1;
      if (p % 3 == 0 && !pos.In_check(BLACK) && !Has_trapped_bishop_pattern(pos))
        lines.push_back(Fen_of(pos) + " - - 0 1");
    }
  }
  return lines;
}

// Set-up positions with castling rights, promotions and en passant in the air.
std::vector<std::string> Perft_suite_positions() {
  std::vector<std::string> lines;
  std::ifstream in(BELVANE_DATA_DIR "/perftsuite.epd");
  std::string line;
  while (std::getline(in, line)) {
    Table pos;
    if (!Load_fen(pos, line) || pos.In_check(BLACK) || Has_trapped_bishop_pattern(pos)) continue;
    lines.push_back(line);
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Both colours' trapped-bishop patterns at once: only the first is scored, so
// the twins differ by 260. The pawns are guarded, so that no capture helps
// either side and the quiescence search stands on the evaluation too.
constexpr const char* ASYMMETRIC_LINE = "4k3/5p1B/6p1/8/8/6P1/5P1b/4K3 w - - 0 1";

class Eval_test : public Suite_test {};

TEST_F(Eval_test, VariedPositionsScoreAlikeForBothColours) {
  std::vector<std::string> lines = Random_game_positions(40, 120);
  const std::vector<std::string> suite = Perft_suite_positions();
  lines.insert(lines.end(), suite.begin(), suite.end());
  ASSERT_GT(lines.size(), 1500u);
  Write_file("varied.epd", Joined(lines));
  for (int flag : {EVAL_TEST_STATIC, EVAL_TEST_QUIESCE}) {
    const std::string out = Output_of([&] { Run_eval_test("varied.epd", flag); });
    EXPECT_EQ(out, "Testing Evaluate function: varied.epd\nOk!\n") << "flag " << flag;
  }
}

TEST_F(Eval_test, OneDifferingPositionAmongTen) {
  std::vector<std::string> lines = Random_game_positions(1, 40);
  lines.resize(9);
  lines.insert(lines.begin() + 4, ASYMMETRIC_LINE);
  Write_file("ten.epd", Joined(lines));
  for (int flag : {EVAL_TEST_STATIC, EVAL_TEST_QUIESCE}) {
    const std::vector<std::string> out = Split_lines(Output_of([&] { Run_eval_test("ten.epd", flag); }));
    ASSERT_GE(out.size(), 4u) << "flag " << flag;
    EXPECT_EQ(out.front(), "Testing Evaluate function: ten.epd");
    EXPECT_EQ(out[1], std::string("Position: ") + ASYMMETRIC_LINE);
    EXPECT_EQ(std::count(out.begin(), out.end(), "ERROR!"), 1);
    EXPECT_EQ(out[out.size() - 3], "ERROR!");
    EXPECT_EQ(out[out.size() - 2], "Fail!");
    EXPECT_EQ(out.back(), "Erros: 1/10");
  }
}

TEST_F(Eval_test, ReportShowsBothTwinsAndTheirScores) {
  const std::string line = "4k3/B7/1p6/8/8/6P1/7b/4K3 w - - 0 1";
  int result = -2;
  const std::vector<std::string> out =
      Split_lines(Output_of([&] { result = Eval_symmetry_test(line.c_str(), EVAL_TEST_STATIC); }));
  EXPECT_EQ(result, EVAL_TEST_DIFFERENT);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out[0], "Position: " + line);
  // The first board is the line as written; the twin has the bishops on h7 and
  // a2 with the pawns in front of them.
  std::vector<std::string> boards;
  std::vector<std::string> scores;
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i].rfind("Evaluate: ", 0) == 0) scores.push_back(out[i]);
    if (out[i] == ". . . . k . . . ") boards.push_back(out[i + 1] + "|" + out[i + 5] + "|" + out[i + 6]);
  }
  ASSERT_EQ(boards.size(), 2u);
  EXPECT_EQ(boards[0], "B . . . . . . . |. . . . . . P . |. . . . . . . b ");
  EXPECT_EQ(boards[1], ". . . . . . . B |. P . . . . . . |b . . . . . . . ");
  ASSERT_EQ(scores.size(), 2u);
  EXPECT_NE(scores[0], scores[1]);
}

TEST_F(Eval_test, SideFieldIsIgnored) {
  const std::string white = ASYMMETRIC_LINE;
  std::string black = white;
  black[black.find(" w ") + 1] = 'b';
  std::string out_white = Output_of([&] { Eval_symmetry_test(white.c_str(), EVAL_TEST_STATIC); });
  std::string out_black = Output_of([&] { Eval_symmetry_test(black.c_str(), EVAL_TEST_STATIC); });
  out_white.erase(0, out_white.find('\n'));
  out_black.erase(0, out_black.find('\n'));
  EXPECT_EQ(out_white, out_black);
  EXPECT_NE(out_white, "");
}

TEST_F(Eval_test, EqualTwinsPrintNothing) {
  for (const char* line : {"4k3/8/8/8/8/8/4P3/4K3", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"}) {
    int result = -2;
    EXPECT_EQ(Output_of([&] { result = Eval_symmetry_test(line, EVAL_TEST_QUIESCE); }), "");
    EXPECT_EQ(result, EVAL_TEST_EQUAL) << line;
  }
}

TEST_F(Eval_test, EmptyFileAndShortLinesGiveOk) {
  Write_file("empty.epd", "");
  Write_file("short.epd", "8/8/8\n\nabc\n123456\n");
  for (const char* name : {"empty.epd", "short.epd"}) {
    EXPECT_EQ(Output_of([&] { Run_eval_test(name, EVAL_TEST_STATIC); }),
              std::string("Testing Evaluate function: ") + name + "\nOk!\n");
  }
}

TEST_F(Eval_test, MissingFile) {
  for (int flag : {EVAL_TEST_STATIC, EVAL_TEST_QUIESCE}) {
    EXPECT_EQ(Output_of([&] { Run_eval_test("no_such.epd", flag); }),
              "Testing Evaluate function: no_such.epd\nSory! I cannot find or access to test!no_such.epd\n");
  }
}

// A position the test cannot judge is named and not counted.
TEST_F(Eval_test, RefusedPlacementIsNotCounted) {
  Write_file("mixed.epd", std::string("4k3/8/8/8/8/8/8/4K2X w\n4k3/4R3/8/8/8/8/8/4K3 w\n") + ASYMMETRIC_LINE + "\n");
  const std::vector<std::string> out = Split_lines(Output_of([&] { Run_eval_test("mixed.epd", EVAL_TEST_STATIC); }));
  ASSERT_GE(out.size(), 3u);
  EXPECT_EQ(out.back(), "Erros: 1/1");
}

// An earlier search stopped deep in its tree leaves ply high, stop_search set and
// a line to follow; the quiescence twins must not see any of it.
TEST_F(Eval_test, LeftoverSearchStateDoesNotSkewTheQuiescenceTwins) {
  std::vector<std::string> lines = Random_game_positions(6, 80);
  Write_file("busy.epd", Joined(lines));
  ply = MAX_PLY - 2;
  stop_search = 1;
  follow_pv = 1;
  for (int k = 0; k < MAX_PLY; ++k) vetka[0][k] = Move_of("e2e4");
  const std::string out = Output_of([&] { Run_eval_test("busy.epd", EVAL_TEST_QUIESCE); });
  EXPECT_EQ(out, "Testing Evaluate function: busy.epd\nOk!\n");
  EXPECT_EQ(ply, 0);
}

}  // namespace
