// The order in which the generators append moves is part of the search's
// behaviour (ties between equal ordering keys go to the earlier slot), so it is
// pinned down exactly here.
#include <gtest/gtest.h>

#include "position/globals.h"
#include "tests/support/fen.h"
#include "tests/support/perft_data.h"
#include "tests/support/position_setup.h"

namespace {

// Chooses which of the four Table generators a case calls.
enum class Generator { full, legal, evasions, captures };

// expected holds the moves in coordinate form, separated by spaces, as List_text renders the list.
// A promotion gets a piece letter, and an empty string means no moves.
struct Order_case {
  const char* name;
  const char* fen;
  Generator generator;
  const char* expected;
};
// The failure output shows the FEN rather than the case name.
void PrintTo(const Order_case& c, std::ostream* os) { *os << c.fen; }

// Read from the cases: pieces are generated in the order queen, rook, knight, bishop, pawn, king.
// Pawns go from the a-file to the h-file, with the double step before the single step and en
// passant first. Promotions go q, r, b, n. The king's castling moves come last, g-side before
// c-side.
const Order_case ORDER_CASES[] = {
    {"start_white", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", Generator::full,
     "b1a3 b1c3 g1f3 g1h3 a2a4 a2a3 b2b4 b2b3 c2c4 c2c3 d2d4 d2d3 e2e4 e2e3 f2f4 f2f3 g2g4 g2g3 h2h4 h2h3"},
    {"start_black", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -", Generator::full,
     "b8a6 b8c6 g8f6 g8h6 a7a5 a7a6 b7b5 b7b6 c7c5 c7c6 d7d5 d7d6 e7e5 e7e6 f7f5 f7f6 g7g5 g7g6 h7h5 h7h6"},
    {"start_legal_keeps_order", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", Generator::legal,
     "b1a3 b1c3 g1f3 g1h3 a2a4 a2a3 b2b4 b2b3 c2c4 c2c3 d2d4 d2d3 e2e4 e2e3 f2f4 f2f3 g2g4 g2g3 h2h4 h2h3"},
    {"en_passant_first", "4k3/8/8/2PpP3/8/8/8/4K3 w - d6", Generator::full,
     "c5d6 c5c6 e5d6 e5e6 e1d2 e1e2 e1f2 e1d1 e1f1"},
    {"en_passant_only_beside", "4k3/8/8/1P1p1P2/8/8/8/4K3 w - d6", Generator::full,
     "b5b6 f5f6 e1d2 e1e2 e1f2 e1d1 e1f1"},
    {"black_en_passant", "4k3/8/8/8/3pPp2/8/8/4K3 b - e3", Generator::full,
     "d4e3 d4d3 f4e3 f4f3 e8d8 e8f8 e8d7 e8e7 e8f7"},
    {"castling_white", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", Generator::full,
     "a1b1 a1c1 a1d1 a1a2 a1a3 a1a4 a1a5 a1a6 a1a7 a1a8 h1g1 h1f1 h1h2 h1h3 h1h4 h1h5 h1h6 h1h7 h1h8 "
     "e1d2 e1e2 e1f2 e1d1 e1f1 e1g1 e1c1"},
    {"castling_black", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", Generator::full,
     "a8b8 a8c8 a8d8 a8a7 a8a6 a8a5 a8a4 a8a3 a8a2 a8a1 h8g8 h8f8 h8h7 h8h6 h8h5 h8h4 h8h3 h8h2 h8h1 "
     "e8d8 e8f8 e8d7 e8e7 e8f7 e8g8 e8c8"},
    {"queen_side_with_b1_attacked", "4k3/8/8/8/4b3/8/8/R3K3 w Q -", Generator::full,
     "a1b1 a1c1 a1d1 a1a2 a1a3 a1a4 a1a5 a1a6 a1a7 a1a8 e1d2 e1e2 e1f2 e1d1 e1f1 e1c1"},
    {"no_castling_without_rook", "4k3/8/8/8/8/8/8/4K3 w K -", Generator::full, "e1d2 e1e2 e1f2 e1d1 e1f1"},
    {"no_castling_through_attack", "4kr2/8/8/8/8/8/8/4K2R w K -", Generator::full,
     "h1g1 h1f1 h1h2 h1h3 h1h4 h1h5 h1h6 h1h7 h1h8 e1d2 e1e2 e1f2 e1d1 e1f1"},
    {"promotion_order", "q1r1k3/1P6/8/8/8/8/8/4K3 w - -", Generator::full,
     "b7b8q b7b8r b7b8b b7b8n b7c8q b7c8r b7c8b b7c8n b7a8q b7a8r b7a8b b7a8n e1d2 e1e2 e1f2 e1d1 e1f1"},
    {"black_promotion_order", "4k3/8/8/8/8/8/6p1/4KN1R b - -", Generator::full,
     "g2g1q g2g1r g2g1b g2g1n g2f1q g2f1r g2f1b g2f1n g2h1q g2h1r g2h1b g2h1n e8d8 e8f8 e8d7 e8e7 e8f7"},
    {"kinds_in_order", "4k3/8/8/8/8/8/1P6/KBNRQ3 w - -", Generator::full,
     "e1f1 e1g1 e1h1 e1e2 e1e3 e1e4 e1e5 e1e6 e1e7 e1e8 e1f2 e1g3 e1h4 e1d2 e1c3 e1b4 e1a5 "
     "d1d2 d1d3 d1d4 d1d5 d1d6 d1d7 d1d8 c1b3 c1d3 c1a2 c1e2 b1c2 b1d3 b1e4 b1f5 b1g6 b1h7 b1a2 b2b4 b2b3 a1a2"},
    {"evasion_capture_promotion", "r7/1P6/8/7k/8/8/8/K7 w - -", Generator::evasions,
     "b7a8q b7a8r b7a8b b7a8n a1a2 a1b2 a1b1"},
    {"evasion_rook_near_king", "k3r3/8/8/8/R7/8/8/4K3 w - -", Generator::evasions,
     "a4b4 a4e4 a4h4 a4a1 a4a5 e1d2 e1e2 e1f2 e1d1 e1f1"},
    {"evasion_white_knights_before_king", "4k3/4r3/8/8/8/8/8/N3K3 w - -", Generator::evasions,
     "a1b3 a1c2 e1d2 e1e2 e1f2 e1d1 e1f1"},
    {"evasion_black_king_before_knights", "4k3/8/8/8/8/8/4R3/n3K3 b - -", Generator::evasions,
     "e8d8 e8f8 e8d7 e8e7 e8f7 a1b3 a1c2"},
    {"evasion_en_passant_untested", "8/8/8/7k/3Pp3/8/8/4K2R b - d3", Generator::evasions,
     "e4d3 h5g6 h5h6 h5g5 h5g4 h5h4"},
    {"evasion_no_castling", "4k3/8/8/8/8/8/4r3/R3K2R w KQ -", Generator::evasions,
     "a1b1 a1c1 a1d1 a1a5 h1g1 h1f1 h1h4 e1d2 e1e2 e1f2 e1d1 e1f1"},
    {"captures_step_promotion", "7k/4P3/8/8/8/8/8/4K3 w - -", Generator::captures, "e7e8q e7e8r e7e8b e7e8n"},
    {"captures_promotion_both_sides", "3nrn2/4P3/8/8/8/8/8/k3K3 w - -", Generator::captures,
     "e7f8q e7f8r e7f8b e7f8n e7d8q e7d8r e7d8b e7d8n"},
    {"captures_rook_rays", "7k/3p4/8/8/p2R3p/8/K7/3n4 w - -", Generator::captures, "d4h4 d4a4 d4d1 d4d7"},
    {"captures_en_passant_first", "4k3/8/5n2/3pP3/8/8/8/4K3 w - d6", Generator::captures, "e5d6 e5f6"},
    {"captures_start_is_empty", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", Generator::captures, ""},
    // The filter fills a removed slot with the last move: d1 and e2 are covered by the knight.
    {"legal_swaps_in_last", "4k3/8/8/8/8/2n5/8/4K3 w - -", Generator::legal, "e1d2 e1f1 e1f2"},
    {"legal_first_and_last_removed", "k7/8/8/8/8/8/1r6/K7 w - -", Generator::legal, "a1b2"},
    {"legal_drops_king_capture", "4k3/8/8/8/8/8/4R3/K7 w - -", Generator::legal,
     "e2f2 e2g2 e2h2 e2d2 e2c2 e2b2 e2a2 e2e1 e2e3 e2e4 e2e5 e2e6 e2e7 a1b1 a1a2 a1b2"},
};

class GenerationOrder : public ::testing::TestWithParam<Order_case> {
 protected:
  // The position tables are set up again before each case, so a case does not depend on what an
  // earlier test left in them.
  void SetUp() override { Init_position_tables(); }
};

TEST_P(GenerationOrder, AppendsInFixedOrder) {
  const Order_case& c = GetParam();
  Table pos;
  ASSERT_TRUE(Load_fen(pos, c.fen));
  Move_list list;
  // Every generator appends to the list that cur_move_list points at, so it is aimed at this fresh
  // local list.
  cur_move_list = &list;
  switch (c.generator) {
    case Generator::full: pos.Gen_moves(pos.side_to_move); break;
    case Generator::legal: pos.Gen_legal_moves(pos.side_to_move); break;
    case Generator::evasions: pos.Gen_evasions(pos.side_to_move); break;
    case Generator::captures: pos.Gen_captures(pos.side_to_move); break;
  }
  EXPECT_EQ(List_text(list), c.expected);
}

// Each instance is named after its case rather than after its FEN.
INSTANTIATE_TEST_SUITE_P(Fixtures, GenerationOrder, ::testing::ValuesIn(ORDER_CASES),
                         [](const ::testing::TestParamInfo<Order_case>& info) { return info.param.name; });

}  // namespace
