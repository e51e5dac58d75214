// Test files as the three test modes read them: every line through the
// placement parser in both forms and the EPD line reader. A position that is
// taken must be one the move generators can work on, so its legal moves are
// generated, judged against the line's solutions and counted two plies deep.
#include <cstdio>
#include <cstring>

#include "driver/driver_globals.h"
#include "position/globals.h"
#include "position/hash.h"
#include "position/pawn_hash.h"
#include "search/search_globals.h"
#include "suites/epd_suite.h"
#include "suites/eval_suite.h"
#include "suites/suite_lines.h"
#include "tests/fuzz/harness.h"

namespace {

constexpr int FUZZ_PERFT_DEPTH = 2;

void Try_epd_line(const char* line) {
  static Table pos;
  static Move_list list;
  static Epd_solutions solutions;
  pos.Clear_table();
  const char* blank = std::strchr(line, ' ');
  const int side_at = blank == nullptr ? static_cast<int>(std::strlen(line)) : static_cast<int>(blank - line) + 1;
  const int side = line[side_at] == 'w' ? WHITE : BLACK;
  pos.side_to_move = side;
  Extract_solutions(line, &solutions);
  if (!Parse_placement(line, pos, side) || !Set_en_passant_from_line(line, side_at, pos)) return;
  pos.hash_lock = Calc_hash_lock(pos);
  pos.hash_index = Calc_hash_index(pos);
  pos.pawn_key = Calc_pawn_key(pos);
  Move_list* const saved = cur_move_list;
  cur_move_list = &list;
  pos.Gen_legal_moves(side);
  for (int i = 1; i <= list.count; ++i) Move_matches_any(pos, list.moves[i], solutions);
  TotalNodes = 0;
  pos.Perft(pos, FUZZ_PERFT_DEPTH, -PERFT_WINDOW, PERFT_WINDOW);
  cur_move_list = saved;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_set_up();
  Test_file test;
  test.file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (test.file == nullptr) return 0;
  test.length = 0;
  test.at_end = 0;
  while (Next_test_line(test, PERFT_FILE_MIN_LINE)) {
    Try_epd_line(test.line);
    Eval_symmetry_test(test.line, EVAL_TEST_STATIC);
    if (test.at_end) break;
  }
  Close_test_file(test);
  return 0;
}
