// The record an edit leaves behind, compared field by field with the same
// position set up from scratch: piece sets, men count, king squares, keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/edit_mode.h"
#include "position/geometry.h"
#include "position/hash.h"
#include "position/pawn_hash.h"
#include "tests/play/play_env.h"
#include "tests/support/fen.h"

namespace {

const std::string START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// Takes the position by value, so each case edits its own copy. Words are applied until one ends
// editing; Finish_editing runs either way, so a list without "." still leaves a finished record.
// capitals_black carries state from one word to the next and starts at 0 for every edit.
Table Edited(Table pos, const std::vector<std::string>& words) {
  int capitals_black = 0;
  for (const std::string& w : words)
    if (Apply_edit_word(pos, w.c_str(), &capitals_black)) break;
  Finish_editing(pos);
  return pos;
}

struct Edit_case {
  const char* what;
  std::vector<std::string> words;
  const char* fen;
};

TEST(Edit_record, MatchesTheSamePositionSetUpFromScratch) {
  Prepare_play_tables();
  const Edit_case cases[] = {
      {"nothing", {"."}, START_FEN.c_str()},
      {"a square emptied", {"0d1", "0h8", "."}, "rnbqkbn1/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq -"},
      {"men replaced", {"Nd1", "qe2", "Pa8", "."}, "Pnbqkbnr/pppppppp/8/8/8/8/PPPPqPPP/RNBNKBNR w KQkq -"},
      {"cleared and placed", {"#", "Ke1", "Pe2", "c", "Ke8", "."}, "4k3/8/8/8/8/8/4P3/4K3 w - -"},
      {"a king moved by hand", {"0e1", "Kd3", "."}, "rnbqkbnr/pppppppp/8/8/8/3K4/PPPPPPPP/RNBQ1BNR w KQkq -"},
      {"no kings", {"0e1", "0e8", "."}, "rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1BNR w KQkq -"},
      {"input ends without end", {"#", "Ka1", "kh8", "Qd4"}, "7k/8/8/8/3Q4/8/8/K7 w - -"},
  };
  // Every case starts from a fresh start position. An empty difference means every compared field
  // matches the position built from the FEN.
  for (const Edit_case& c : cases) {
    Table start;
    start.Set_start_position();
    const Table edited = Edited(start, c.words);
    const Table expected = Fen_position(c.fen);
    EXPECT_EQ(Table_difference(edited, expected), "") << c.what;
  }
}

TEST(Edit_record, TwoKingsOfAColourKeepOneOfThem) {
  Prepare_play_tables();
  Table start;
  start.Set_start_position();
  // The original kings on e1 and e8 stay, so the men count is 32 plus the two added kings, giving
  // 34. The recorded king squares keep the originals, and both keys must equal a full
  // recomputation.
  const Table edited = Edited(start, {"Ke3", "kd5", "."});
  EXPECT_EQ(edited.xywK, E1);
  EXPECT_EQ(edited.xybK, E8);
  EXPECT_EQ(edited.Kol_figur, 34);
  EXPECT_EQ(edited.hash_lock, Calc_hash_lock(edited));
  EXPECT_EQ(edited.pawn_key, Calc_pawn_key(edited));
  // When the named king is gone, the first one on the board takes its place.
  const Table moved = Edited(edited, {"0e1", "."});
  EXPECT_EQ(moved.Array[moved.xywK], WHITE_KING);
  EXPECT_EQ(moved.hash_index, Calc_hash_index(moved));
}

TEST(Edit_record, EnPassantStaysOnlyWithItsPawn) {
  Prepare_play_tables();
  Table pos;
  pos.Set_start_position();
  // After e2e4 with Black to move, the en-passant flag is set. A pawn added on d4 leaves it set;
  // replacing the e4 pawn with a bishop, or clearing the board, removes it.
  pos.Make_move(Square_from_name("e2"), Square_from_name("e4"), 0);
  pos.side_to_move = BLACK;
  ASSERT_EQ(pos.ep_flag, 1);
  EXPECT_EQ(Edited(pos, {"pd4", "."}).ep_flag, 1);
  EXPECT_EQ(Edited(pos, {"0e4", "Be4", "."}).ep_flag, 0);
  EXPECT_EQ(Edited(pos, {"#", "."}).ep_flag, 0);
}

}  // namespace
