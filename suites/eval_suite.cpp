/*
 * Checks that the evaluation gives the same score when colours are exchanged. Each line is set up
 * once as given with White to move and once mirrored with Black to move. Both boards are scored by
 * Evaluate or by Quiesce, as the flag picks, and the two scores must be equal. Score resets the
 * search globals before each quiescence call and runs it without input polling. Run_eval_test
 * counts the lines that could be set up and those whose scores differ.
 */
#include "suites/eval_suite.h"

#include <string>

#include "platform/clock.h"
#include "platform/output.h"
#include "position/pawn_hash.h"
#include "search/search_globals.h"
#include "suites/suite_lines.h"

namespace {

// An earlier search may have stopped deep in its tree, or left a line to follow
// that only one of the two positions would find: either would make the twins
// differ for reasons that have nothing to do with the evaluation.
void Reset_quiesce_state() {
  ply = 0;
  follow_pv = 0;
  stop_search = 0;
  length_vetka[0] = 0;
  // The clock restarts with a fixed allotment, so both twins' quiescence searches are timed from
  // their own start with the same allotment.
  time_limit = EVAL_TEST_QUIESCE_MS;
  time_begin = Tick_count();
}

int Score(Table& pos, int flag, int alpha, int beta) {
  if (flag == EVAL_TEST_STATIC) return pos.Evaluate(alpha, beta);
  Reset_quiesce_state();
  const int saved_hears_input = quiesce_hears_input;
  quiesce_hears_input = 0;
  const int score = pos.Quiesce(pos, alpha, beta);
  // The previous setting is restored so that a search run after the test hears input as before.
  quiesce_hears_input = saved_hears_input;
  return score;
}

}  // namespace

int Eval_symmetry_test(const char* line, int flag) {
  Table a;
  Table b;
  a.Clear_table();
  b.Clear_table();
  if (!Parse_placement(line, a, WHITE)) return EVAL_TEST_REFUSED;
  a.side_to_move = WHITE;
  a.pawn_key = Calc_pawn_key(a);
  const int score_a = Score(a, flag, EVAL_TEST_A_ALPHA, EVAL_TEST_A_BETA);

  if (!Parse_placement_mirrored(line, b, BLACK)) return EVAL_TEST_REFUSED;
  b.side_to_move = BLACK;
  b.pawn_key = Calc_pawn_key(b);
  const int score_b = flag == EVAL_TEST_STATIC ? Score(b, flag, EVAL_TEST_B_STATIC_ALPHA, EVAL_TEST_B_STATIC_BETA)
                                               : Score(b, flag, EVAL_TEST_B_QUIESCE_ALPHA, EVAL_TEST_B_QUIESCE_BETA);
  if (score_a == score_b) return EVAL_TEST_EQUAL;

  Print_and_log(std::string("Position: ") + line);
  a.Print_table();
  Print_and_log("Evaluate: " + std::to_string(score_a));
  b.Print_table();
  Print_and_log("Evaluate: " + std::to_string(score_b));
  return EVAL_TEST_DIFFERENT;
}

void Run_eval_test(const char* file_name, int flag) {
  Print_and_log(std::string("Testing Evaluate function: ") + file_name);
  Test_file test;
  if (!Open_test_file(test, file_name)) {
    Print_and_log(std::string("Sory! I cannot find or access to test!") + file_name);
    return;
  }
  int positions = 0;
  int differences = 0;
  while (Next_test_line(test, EVAL_TEST_MIN_LINE)) {
    const int result = Eval_symmetry_test(test.line, flag);
    if (result == EVAL_TEST_REFUSED) continue;
    ++positions;
    if (result == EVAL_TEST_DIFFERENT) {
      ++differences;
      Print_and_log("ERROR!");
    }
  }
  Close_test_file(test);
  // A file with no position that could be set up also reports "Ok!".
  if (differences == 0) {
    Print_and_log("Ok!");
  } else {
    Print_and_log("Fail!");
    Print_and_log("Erros: " + std::to_string(differences) + "/" + std::to_string(positions));
  }
}
