// How the EPD test reads a line: the solution words with their character filter,
// the loose matching of a move against them, and the en-passant square.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "position/geometry.h"
#include "position/globals.h"
#include "suites/epd_suite.h"
#include "tests/suites/suites_env.h"
#include "tests/support/search_env.h"

namespace {

std::vector<std::string> Words_of(const std::string& line) {
  Epd_solutions solutions;
  Extract_solutions(line.c_str(), &solutions);
  return std::vector<std::string>(solutions.words, solutions.words + solutions.count);
}

TEST(EpdSolutions, FilterKeepsNamesAndDoublesEquals) {
  EXPECT_EQ(Words_of("8/8/8/8/8/8/8/8 w - - bm exd8=Q Nxf7+; O-O 0-0-0 Bb5#;"),
            (std::vector<std::string>{"ed8==Q", "Nf7", "", "", "Bb5"}));
  EXPECT_EQ(Words_of("8/8/8/8/8/8/8/8 w - - bm e8=Q;"), std::vector<std::string>{"e8==Q"});
  // Everything after the moves is read too: the id opcode leaves "d", its value
  // whatever survives the filter.
  EXPECT_EQ(Words_of("8/8/8/8/8/8/8/8 w - - bm Qg6; id \"WAC.001\";"),
            (std::vector<std::string>{"Qg6", "d", "1"}));
  EXPECT_EQ(Words_of("8/8/8/8/8/8/8/8 w - - bm  e4"), (std::vector<std::string>{"", "e4"}));
}

TEST(EpdSolutions, NoBestMoveOpcodeMeansNoSolution) {
  EXPECT_TRUE(Words_of("8/8/8/8/8/8/8/8 w - - am e4; id \"x\";").empty());
  EXPECT_TRUE(Words_of("8/8/8/8/8/8/8/8 w - - bm").empty());
}

TEST(EpdSolutions, TooManyOrTooLongWordsAreCut) {
  std::string line = "8/8/8/8/8/8/8/8 w - - bm";
  for (int i = 0; i < EPD_MAX_SOLUTIONS + 20; ++i) line += " e4";
  EXPECT_EQ(Words_of(line).size(), static_cast<size_t>(EPD_MAX_SOLUTIONS));

  const std::vector<std::string> words = Words_of("8/8/8/8/8/8/8/8 w - - bm " + std::string(300, '=') + " e4");
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0], std::string(EPD_SOLUTION_SIZE - 1, '='));
  EXPECT_EQ(words[1], "e4");
}

struct Match_case {
  const char* fen;
  const char* move;
  int promotion;
  const char* word;  // as written after "bm "
  bool match;
};

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w";
constexpr const char* QUEENS = "4k3/8/8/8/3Q4/8/8/4K3 w";
constexpr const char* BLACK_QUEEN_ON_D4 = "4k3/8/8/8/3q4/8/8/7K b";
constexpr const char* KNIGHT_TAKES = "4k3/5p2/8/3p2N1/4P3/2N5/8/4K3 w";
constexpr const char* BISHOP_OR_PAWN = "4k3/8/1p6/8/1P6/8/6b1/4K3 b";
constexpr const char* PROMOTIONS = "3rk3/4P3/8/8/8/8/4p3/1K6 w";
constexpr const char* CASTLING = "r3k2r/8/8/8/8/8/8/R3K2R w";
constexpr const char* TWO_KNIGHTS = "1n5k/8/5n2/8/8/4R3/8/3KR3 b";

const Match_case match_cases[] = {
    // Pawn moves by the target square alone.
    {START, "e2e4", 0, "e4", true},
    {START, "e2e3", 0, "e3", true},
    {START, "e2e4", 0, "e4;", true},
    {START, "e2e4", 0, "e3", false},
    {START, "g1f3", 0, "f3", false},
    {START, "g1f3", 0, "Nf3", true},
    {START, "g1f3", 0, "nf3", false},
    // Check and mate signs and capture marks are dropped.
    {QUEENS, "d4d1", 0, "Qd1+", true},
    {QUEENS, "d4d1", 0, "Qd1#", true},
    {QUEENS, "d4d1", 0, "qd1", false},
    {BLACK_QUEEN_ON_D4, "d4d1", 0, "Qd1+", true},
    {BLACK_QUEEN_ON_D4, "d4d1", 0, "qd1", true},
    {KNIGHT_TAKES, "g5f7", 0, "Nxf7+", true},
    {KNIGHT_TAKES, "g5f7", 0, "Bxf7", false},
    {KNIGHT_TAKES, "e4d5", 0, "exd5", true},
    {KNIGHT_TAKES, "e4d5", 0, "d5", true},
    {KNIGHT_TAKES, "c3d5", 0, "exd5", false},
    {KNIGHT_TAKES, "c3d5", 0, "Nxd5", true},
    {KNIGHT_TAKES, "c3d5", 0, "d5", false},
    // A lower-case b is a black bishop or a pawn of the b-file.
    {BISHOP_OR_PAWN, "g2c6", 0, "bc6", true},
    {BISHOP_OR_PAWN, "g2c6", 0, "Bc6", true},
    {BISHOP_OR_PAWN, "b6b5", 0, "b5", true},
    {BISHOP_OR_PAWN, "g2b7", 0, "b7", false},
    {BISHOP_OR_PAWN, "b6c5", 0, "bxc5", true},
    {BISHOP_OR_PAWN, "b6c5", 0, "Bxc5", false},
    {"4k3/8/1p6/8/1P6/8/6b1/4K3 w", "b4c5", 0, "bxc5", true},
    // Promotions: the long form checks the file, the short one does not; without
    // the equals sign the word never matches a promotion.
    {PROMOTIONS, "e7d8", WHITE_QUEEN, "exd8=Q", true},
    {PROMOTIONS, "e7d8", WHITE_QUEEN, "exd8=Q+", true},
    {PROMOTIONS, "e7d8", WHITE_KNIGHT, "exd8=Q", false},
    {PROMOTIONS, "e7d8", WHITE_KNIGHT, "exd8=N", true},
    {PROMOTIONS, "e7d8", WHITE_QUEEN, "cxd8=Q", false},
    {PROMOTIONS, "e7d8", WHITE_QUEEN, "exd8Q", false},
    {PROMOTIONS, "e7e8", WHITE_QUEEN, "e8=Q", true},
    {PROMOTIONS, "e7e8", WHITE_ROOK, "e8=R", true},
    {PROMOTIONS, "e7e8", WHITE_QUEEN, "e8=q", false},
    {PROMOTIONS, "e7e8", WHITE_QUEEN, "e8Q", false},
    {PROMOTIONS, "e7e8", WHITE_QUEEN, "e8", true},
    {PROMOTIONS, "e2e1", BLACK_QUEEN, "e1=Q", true},
    {PROMOTIONS, "e2e1", BLACK_QUEEN, "e1=q", true},
    {PROMOTIONS, "e2e1", BLACK_KNIGHT, "e1=n", true},
    {PROMOTIONS, "e2e1", BLACK_KNIGHT, "e1=Q", false},
    // Castling: written as castling it never matches; as a king move it does.
    {CASTLING, "e1g1", 0, "O-O", false},
    {CASTLING, "e1g1", 0, "0-0", false},
    {CASTLING, "e1g1", 0, "Kg1", true},
    {CASTLING, "e1c1", 0, "O-O-O", false},
    {CASTLING, "e1c1", 0, "Kc1", true},
    {CASTLING, "e8g8", 0, "Kg8", true},
    {CASTLING, "e8g8", 0, "kg8", true},
    {CASTLING, "e1g1", 0, "kg1", false},
    // Disambiguation by file or by rank, for any man, the king included.
    {TWO_KNIGHTS, "b8d7", 0, "Nbd7", true},
    {TWO_KNIGHTS, "f6d7", 0, "Nbd7", false},
    {TWO_KNIGHTS, "f6d7", 0, "Nfd7", true},
    {TWO_KNIGHTS, "f6d7", 0, "N6d7", true},
    {TWO_KNIGHTS, "b8d7", 0, "N6d7", false},
    {TWO_KNIGHTS, "b8d7", 0, "N8d7", true},
    {TWO_KNIGHTS, "b8d7", 0, "Nb8d7", false},
    {"1n5k/8/5n2/8/8/4R3/8/3KR3 w", "e1e2", 0, "R1e2", true},
    {"1n5k/8/5n2/8/8/4R3/8/3KR3 w", "e3e2", 0, "R1e2", false},
    {"1n5k/8/5n2/8/8/4R3/8/3KR3 w", "e3e2", 0, "R3e2", true},
    {"1n5k/8/5n2/8/8/4R3/8/3KR3 w", "d1e2", 0, "Kde2", true},
    // Words after the moves: the id opcode leaves "d", which names no move; an
    // id value that is a move name is a solution like any other.
    {START, "d2d4", 0, "id", false},
    {START, "d2d4", 0, "\"d4\";", true},
};

class Epd_matching : public ::testing::TestWithParam<Match_case> {
 protected:
  void SetUp() override { Prepare_engine(); }
};

TEST_P(Epd_matching, MoveAgainstSolutionWord) {
  const Match_case& c = GetParam();
  const Table pos = Position(c.fen);
  const Move m = Move_of(c.move, c.promotion);
  ASSERT_NE(m.posFrom, 0) << c.move;
  ASSERT_NE(pos.Array[m.posFrom], EMPTY) << c.fen << " " << c.move;
  Epd_solutions solutions;
  Extract_solutions((std::string(c.fen) + " - - bm " + c.word).c_str(), &solutions);
  EXPECT_EQ(Move_matches_any(pos, m, solutions), c.match ? 1 : 0) << c.fen << " " << c.move << " " << c.word;
}

INSTANTIATE_TEST_SUITE_P(Table, Epd_matching, ::testing::ValuesIn(match_cases));

TEST(EpdSolutions, AnyWordOfTheLineSolves) {
  Prepare_engine();
  const Table pos = Position(START);
  Epd_solutions solutions;
  Extract_solutions("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm Nf3 e4 d4; id \"opening\";",
                    &solutions);
  EXPECT_EQ(Move_matches_any(pos, Move_of("e2e4"), solutions), 1);
  EXPECT_EQ(Move_matches_any(pos, Move_of("d2d4"), solutions), 1);
  EXPECT_EQ(Move_matches_any(pos, Move_of("g1f3"), solutions), 1);
  EXPECT_EQ(Move_matches_any(pos, Move_of("c2c4"), solutions), 0);
}

// ---------------------------------------------------------------- en passant

struct En_passant_case {
  const char* line;
  const char* pawn;  // the square ep_square must name, or nullptr for none
};

const En_passant_case en_passant_cases[] = {
    {"4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1 bm dxe6;", "e5"},
    {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1 bm dxe3;", "e4"},
    {"4k3/8/8/Pp6/8/8/8/4K3 w - b6 bm axb6;", "b5"},
    {"4k3/8/8/8/6Pp/8/8/4K3 b - g3", "g4"},
    // The square must be on the rank the side to move takes on, behind a pawn of
    // the other colour.
    {"4k3/8/8/8/3pP3/8/8/4K3 w - e3 0 1 bm Kd2;", nullptr},
    {"4k3/8/8/3Pp3/8/8/8/4K3 b - e6 0 1 bm Kd7;", nullptr},
    {"4k3/8/8/3P4/8/8/8/4K3 w - e6 0 1 bm Kd2;", nullptr},
    {"4k3/8/8/3PP3/8/8/8/4K3 w - e6 0 1 bm Kd2;", nullptr},
    {"4k3/8/8/8/3p4/4p3/8/4K3 b - e3 0 1 bm Kd7;", nullptr},
    {"4k3/8/8/3Pp3/8/8/8/4K3 w - e5 0 1 bm Kd2;", nullptr},
    // The first square name decides; none is read from "bm " on.
    {"4k3/8/8/3Pp3/8/8/8/4K3 w - a1 e6 bm Kd2;", nullptr},
    {"4k3/8/8/3Pp3/8/8/8/4K3 w - - 0 1 bm Kd2; id \"e6\";", nullptr},
    {"4k3/8/8/3Pp3/8/8/8/4K3 w - - 0 1 bm e6", nullptr},
    {"4k3/8/8/3Pp3/8/8/8/4K3 w", nullptr},
};

class Epd_en_passant : public ::testing::TestWithParam<En_passant_case> {
 protected:
  void SetUp() override { Prepare_engine(); }
};

TEST_P(Epd_en_passant, SquareFromTheLine) {
  const En_passant_case& c = GetParam();
  Table pos = Position(c.line);
  pos.ep_flag = 0;
  pos.ep_square = 0;
  const std::string line = c.line;
  Set_en_passant_from_line(c.line, static_cast<int>(line.find(' ')) + 1, pos);
  if (c.pawn == nullptr) {
    EXPECT_EQ(pos.ep_flag, 0) << c.line;
  } else {
    EXPECT_EQ(pos.ep_flag, 1) << c.line;
    EXPECT_EQ(pos.ep_square, Square_from_name(c.pawn)) << c.line;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Epd_en_passant, ::testing::ValuesIn(en_passant_cases));

// A pawn behind the square that cannot have just passed it: a man on the square
// itself or on the one it came from. The whole position is refused, so that no
// move list offers a pawn taking its own man.
TEST(EpdEnPassant, DoubleStepOverAManRefusesThePosition) {
  Prepare_engine();
  const char* const lines[] = {
      "4k3/8/4N3/3Pp3/8/8/8/4K3 w - e6",
      "4k3/4n3/8/3Pp3/8/8/8/4K3 w - e6 bm Kd2;",
      "4k3/8/8/8/3pP3/4n3/8/4K3 b - e3",
      "4k3/8/8/8/3pP3/8/4N3/4K3 b - e3 bm Kd7;",
  };
  for (const char* line : lines) {
    Table pos = Position(line);
    const std::string text = line;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(Set_en_passant_from_line(line, static_cast<int>(text.find(' ')) + 1, pos), 0) << line;
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Bad test position (the en-passant square or the pawn's start square is not empty): " +
                  text.substr(0, text.find(' ')) + "\n");
    EXPECT_EQ(pos.ep_flag, 0) << line;
  }
}

// The square found is one the generators can take on.
TEST(EpdEnPassant, DerivedSquareGivesTheCapture) {
  Prepare_engine();
  const char* line = "4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1 bm dxe6;";
  Table pos = Position(line);
  pos.ep_flag = 0;
  Set_en_passant_from_line(line, static_cast<int>(std::string(line).find(' ')) + 1, pos);
  Move_list list;
  cur_move_list = &list;
  pos.Gen_legal_moves(WHITE);
  bool found = false;
  for (int i = 1; i <= list.count; ++i)
    if (list.moves[i].posFrom == Square_from_name("d5") && list.moves[i].posTo == Square_from_name("e6")) found = true;
  EXPECT_TRUE(found);
}

}  // namespace
