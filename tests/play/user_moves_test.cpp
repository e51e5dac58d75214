// Move words, promotions, castling and board editing driven end to end, each
// script checked by the engine's own printout of the position it reached.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/play/play_env.h"

namespace {

const std::string START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Script_case {
  const char* name;
  std::vector<std::string> script;  // after "new"; unrecognised words are answered
  std::vector<std::string> printed;  // what the script prints
  const char* fen;                   // the position "table" then shows
};

void PrintTo(const Script_case& c, std::ostream* out) { *out << c.name; }

const std::vector<std::string> PROMOTION_SETUP = Join({"force"}, Edit_script("8/4P3/8/8/8/7k/8/K7"));
// Black to move: a white move before the editing hands the turn over.
const std::vector<std::string> BLACK_PROMOTION_SETUP =
    Join({"force", "e2e4"}, Edit_script("k7/8/8/8/8/8/3p4/7K"));

const Script_case SCRIPT_CASES[] = {
    {"e2e4", {"force", "e2e4"}, {}, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -"},
    // A fifth letter is no part of a move that is no promotion: the word names no legal move.
    {"e2e4_with_letter_is_refused", {"force", "e2e4q"}, {"Illegal move: e2e4q"}, START.c_str()},
    {"letters_after_moves_that_are_no_promotion",
     {"force", "e2e4q", "e2e4x", "e2e5x", "e2e4", "h7h5q", "h7h5Q", "g8f6n"},
     {"Illegal move: e2e4q", "Illegal move: e2e4x", "Illegal move: e2e5x", "Illegal move: h7h5q",
      "Illegal move: h7h5Q", "Illegal move: g8f6n"},
     "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -"},
    {"upper_case_squares_unrecognised", {"force", "E2E4"}, {"Error (unknown command): E2E4"}, START.c_str()},
    {"illegal_and_malformed_words",
     {"force", "e2e5", "e7e5", "z9z9", "e2", "e2e4e4", "e2e", "a1a1"},
     {"Illegal move: e2e5", "Illegal move: e7e5", "Error (unknown command): z9z9",
      "Error (unknown command): e2", "Error (unknown command): e2e4e4", "Error (unknown command): e2e",
      "Illegal move: a1a1"},
     START.c_str()},
    {"e7e8q_queen", Join(PROMOTION_SETUP, {"e7e8q"}), {}, "4Q3/8/8/8/8/7k/8/K7 b - -"},
    {"e7e8N_knight", Join(PROMOTION_SETUP, {"e7e8N"}), {}, "4N3/8/8/8/8/7k/8/K7 b - -"},
    {"e7e8r_rook", Join(PROMOTION_SETUP, {"e7e8r"}), {}, "4R3/8/8/8/8/7k/8/K7 b - -"},
    {"e7e8B_bishop", Join(PROMOTION_SETUP, {"e7e8B"}), {}, "4B3/8/8/8/8/7k/8/K7 b - -"},
    {"e7e8_without_letter_queens", Join(PROMOTION_SETUP, {"e7e8"}), {}, "4Q3/8/8/8/8/7k/8/K7 b - -"},
    {"e7e8x_bad_letter_refused", Join(PROMOTION_SETUP, {"e7e8x"}), {"Illegal move: e7e8x"}, "8/4P3/8/8/8/7k/8/K7 w - -"},
    {"e7e8k_king_letter_refused", Join(PROMOTION_SETUP, {"e7e8k"}), {"Illegal move: e7e8k"},
     "8/4P3/8/8/8/7k/8/K7 w - -"},
    {"black_d2d1n_knight", Join(BLACK_PROMOTION_SETUP, {"d2d1n"}), {}, "k7/8/8/8/8/8/8/3n3K w - -"},
    {"black_d2d1_queens", Join(BLACK_PROMOTION_SETUP, {"d2d1"}), {}, "k7/8/8/8/8/8/8/3q3K w - -"},
    {"e1g1_castles",
     {"force", "e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "e1g1"},
     {},
     "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq -"},
    {"black_e8c8_castles",
     {"force", "d2d4", "d7d5", "b1c3", "b8c6", "c1f4", "c8f5", "d1d2", "d8d7", "e2e3", "e8c8"},
     {},
     "2kr1bnr/pppqpppp/2n5/3p1b2/3P1B2/2N1P3/PPPQ1PPP/R3KBNR w KQ -"},
    {"en_passant_capture",
     {"force", "e2e4", "a7a6", "e4e5", "d7d5", "e5d6"},
     {},
     "rnbqkbnr/1pp1pppp/p2P4/8/8/8/PPPP1PPP/RNBQKBNR b KQkq -"},
    // ------------------------------------------------ editing
    {"edit_kings_and_pawn", {"edit", "#", "Ke1", "Pe2", "c", "Ke8", "."}, {}, "4k3/8/8/8/8/8/4P3/4K3 w - -"},
    {"small_letters_are_black_capitals_follow_c",
     {"edit", "clear", "Ke1", "ke8", "pe7", "c", "Pd7", "end"},
     {},
     "4k3/3pp3/8/8/8/8/8/4K3 w - -"},
    {"end_and_clear_in_any_case", {"edit", "CLEAR", "Ka1", "kh8", "Nc3", "END"}, {}, "7k/8/8/8/8/2N5/8/K7 w - -"},
    {"colour_c_ends_with_the_editing",
     {"edit", "#", "c", "Ka1", ".", "edit", "Kh1", "Ra8", "."},
     {},
     "R7/8/8/8/8/8/8/k6K w - -"},
    {"edit_without_clear_keeps_the_board_and_castling",
     {"edit", "0e2", "Pe4", "."},
     {},
     "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -"},
    {"emptying_an_occupied_square_removes_the_man", {"edit", "0d1", "0h8", "."}, {},
     "rnbqkbn1/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq -"},
    {"a_man_on_an_occupied_square_replaces_it", {"edit", "Nd1", "qe2", "."}, {},
     "rnbqkbnr/pppppppp/8/8/8/8/PPPPqPPP/RNBNKBNR w KQkq -"},
    {"malformed_edit_words_change_nothing",
     {"edit", "K", "Kz9", "Ke", "Xe4", "e4", "0", "0z1", "Ke1x", "K" + std::string(299, 'e'), "."},
     {},
     START.c_str()},
    // A front end sets a position up with "#" and the men alone: a king and a
    // rook on their initial squares keep that castling.
    {"castling_follows_the_men_after_clear",
     {"edit", "#", "Ke1", "Ra1", "Rh1", "ke8", "ra8", "rh8", ".", "force", "e1g1", "e8c8"},
     {},
     "2kr3r/8/8/8/8/8/8/R4RK1 w - -"},
    {"castling_after_clear_only_where_king_and_rook_stand",
     {"edit", "#", "Ke1", "Rh1", "Ra2", "ke8", "ra8", "rh7", ".", "force", "e1c1", "e8g8"},
     {"Illegal move: e1c1", "Illegal move: e8g8"},
     "r3k3/7r/8/8/8/8/R7/4K2R w Kq -"},
    {"a_king_off_its_square_keeps_no_castling_after_clear",
     {"edit", "#", "Kd1", "Ra1", "Rh1", "ke8", ".", "force", "d1b1"},
     {"Illegal move: d1b1"},
     "4k3/8/8/8/8/8/8/R2K3R w - -"},
    {"edited_stale_en_passant_is_no_capture",
     {"force", "e2e4", "edit", "0e4", "Be4", "pd4", ".", "d4e3"},
     {"Illegal move: d4e3"},
     "rnbqkbnr/pppppppp/8/8/3pB3/8/PPPP1PPP/RNBQKBNR b KQkq -"},
    {"edited_en_passant_with_the_pawn_still_there",
     {"force", "e2e4", "edit", "pd4", ".", "d4e3"},
     {},
     "rnbqkbnr/pppppppp/8/8/8/4p3/PPPP1PPP/RNBQKBNR w KQkq -"},
};

class User_move_scripts : public testing::TestWithParam<Script_case> {};

TEST_P(User_move_scripts, PrintAndReachThePosition) {
  const Script_case& c = GetParam();
  Engine engine("hash: 8\nlog: off\ncheck: on\n");
  ASSERT_TRUE(engine.Started());
  engine.Send("new");
  engine.Send_all(c.script);
  EXPECT_EQ(engine.Sync(), c.printed);
  const Table expected = Fen_position(c.fen);
  ASSERT_NE(expected.Kol_figur, 0) << c.fen;
  EXPECT_EQ(engine.Table_lines(), Printed_table(expected));
  engine.Send("quit");
  EXPECT_EQ(engine.Process().Wait_exit(), 0) << engine.Process().Error_output();
}

INSTANTIATE_TEST_SUITE_P(Scripts, User_move_scripts, testing::ValuesIn(SCRIPT_CASES),
                         [](const testing::TestParamInfo<Script_case>& info) {
                           return std::string(info.param.name);
                         });

// A front end takes silence after its move for acceptance: a word in move form
// that names no legal move is refused aloud whatever "check:" says, changes
// nothing and gets no reply; other words keep their handling.
TEST(User_moves, MoveWordsThatAreNoLegalMoveAreRefusedAloud) {
  struct Case {
    const char* ini;
    std::vector<std::string> script;  // after "new"
    std::vector<std::string> printed;
    const char* fen;  // the position "table" then shows
  };
  const Case cases[] = {
      {"log: off\n", {"force", "e2e5", "e7e5", "a1a1", "e1e2q", "e7e8N"},
       {"Illegal move: e2e5", "Illegal move: e7e5", "Illegal move: a1a1", "Illegal move: e1e2q",
        "Illegal move: e7e8N"},
       START.c_str()},
      // Outside force mode the machine does not answer a refused move.
      {"log: off\n", {"e2e5"}, {"Illegal move: e2e5"}, START.c_str()},
      // Not in move form: no squares, or too long.
      {"log: off\n", {"force", "undo", "remove", "name", "exit", "E2E4", "e2e9", "i2i4", "e2e4q7"}, {},
       START.c_str()},
      {"log: off\n", {"force", "e1e2x"}, {"Illegal move: e1e2x"}, START.c_str()},
      {"log: off\ncheck: on\n", {"force", "undo", "e1e2x", "e1e2q", "exit"},
       {"Error (unknown command): undo", "Illegal move: e1e2x", "Illegal move: e1e2q"}, START.c_str()},
      // An edited position carries no en-passant right, so that capture is refused.
      {"log: off\n", {"force", "edit", "#", "Ke1", "Pe5", "ke8", "pd5", ".", "e5d6"},
       {"Illegal move: e5d6"}, "4k3/8/8/3pP3/8/8/8/4K3 w - -"},
  };
  for (const Case& c : cases) {
    Engine engine(c.ini);
    ASSERT_TRUE(engine.Started());
    engine.Send("new");
    engine.Send_all(c.script);
    EXPECT_EQ(engine.Sync(), c.printed) << c.script.back();
    EXPECT_EQ(engine.Table_lines(), Printed_table(Fen_position(c.fen))) << c.script.back();
  }
}

TEST(User_moves, PromotionLettersGiveThePieceOfTheSideToMove) {
  // Checked through the engine: both colours, both cases, four pieces.
  const char* letters = "qQrRbBnN";
  const char* white = "QQRRBBNN";
  for (int i = 0; letters[i] != '\0'; ++i) {
    Engine engine("hash: 1\nlog: off\n");
    ASSERT_TRUE(engine.Started());
    engine.Send("new");
    engine.Send_all(PROMOTION_SETUP);
    engine.Send(std::string("e7e8") + letters[i]);
    EXPECT_EQ(engine.Sync(), std::vector<std::string>{});
    std::string fen = std::string("4") + white[i] + "3/8/8/8/8/7k/8/K7 b - -";
    EXPECT_EQ(engine.Table_lines(), Printed_table(Fen_position(fen))) << letters[i];
  }
}

}  // namespace
