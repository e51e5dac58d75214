#include "driver/play_commands.h"

#include <string>

#include "book/book_builder.h"
#include "book/library.h"
#include "driver/driver_globals.h"
#include "driver/edit_mode.h"
#include "driver/user_moves.h"
#include "driver/word_input.h"
#include "platform/input_poll.h"
#include "platform/output.h"
#include "position/globals.h"
#include "position/history.h"
#include "position/print.h"
#include "suites/epd_suite.h"
#include "suites/eval_suite.h"
#include "suites/perft.h"

namespace {

// The search hint is a move of the principal variation, which may hold
// anything once the game has gone elsewhere: only a move that can be played
// now is worth showing.
bool Is_legal_now(const Move& m) {
  for (int i = 1; i <= game_move_list.count; ++i) {
    const Move& legal = game_move_list.moves[i];
    if (legal.posFrom == m.posFrom && legal.posTo == m.posTo && legal.posInfo == m.posInfo) return true;
  }
  return false;
}

}  // namespace

void Refill_game_move_list() {
  cur_move_list = &game_move_list;
  game_table.Gen_legal_moves(game_table.side_to_move);
}

void Command_go() {
  force_mode = 0;
  if (Claim_before_go()) return;
  game_table.Mashine_chod();
  game_table.side_to_move = 1 - game_table.side_to_move;
}

void Command_hint() {
  if (hint_ready && Is_legal_now(hint_move)) {
    Print_piece("Hint: ");
    Print_move(hint_move.posFrom, hint_move.posTo, hint_move.posInfo);
    Print_end_line();
  }
  Library_hint(game_table);
}

// The analysis searches a copy until input arrives. The move it makes there was
// never played: recorded in the game history or the fifty-move count it would
// make later claims of a repetition or of fifty moves false, and counted toward
// the control it would shorten the time of the moves to come. The rest of what
// the machine's move records (the ply count, the hint) stays.
// In analysis mode xboard sends "." every few seconds and waits for nothing:
// such a word, arriving while the analysis runs, must not end it. Only input
// ends an analysis, so a fixed time per move set for play waits until it is over.
void Command_analyze() {
  const int saved_engine_time = engine_time;
  const int saved_out_of_library = out_of_library;
  const int saved_fifty_move_count = fifty_move_count;
  const int saved_st_mode = ST_MODE;
  const int saved_moves_made[2] = {make_moves_game[WHITE], make_moves_game[BLACK]};
  const Game_history_copy saved_history = Save_game_history();
  out_of_library = 1;
  engine_time = ANALYZE_TIME;
  ST_MODE = 0;
  Table copy = game_table;
  Drop_status_requests(true);
  copy.Mashine_chod();
  Drop_status_requests(false);
  engine_time = saved_engine_time;
  out_of_library = saved_out_of_library;
  fifty_move_count = saved_fifty_move_count;
  ST_MODE = saved_st_mode;
  make_moves_game[WHITE] = saved_moves_made[WHITE];
  make_moves_game[BLACK] = saved_moves_made[BLACK];
  Restore_game_history(saved_history);
}

void Command_edit() { Run_edit_mode(); }

void Command_table() { game_table.Print_table(); }

void Command_all_moves() {
  Refill_game_move_list();
  game_table.Order_moves(&game_move_list);
  Print_move_list(game_move_list);
}

void Command_perft() { Perft_command(game_table); }

void Command_perfttest() {
  char name[FILE_NAME_SIZE];
  if (!Read_word_argument(name, FILE_NAME_SIZE)) return;
  Run_perft_test(name, 1);
}

void Command_epdtest() {
  char name[FILE_NAME_SIZE];
  if (!Read_word_argument(name, FILE_NAME_SIZE)) return;
  int seconds = 0;
  if (!Read_int_argument(&seconds)) {
    Print_and_log(std::string("EPD-Test: no number of seconds after ") + name);
    return;
  }
  Run_epd_test(seconds, name);
}

void Command_evaltest() {
  char name[FILE_NAME_SIZE];
  if (!Read_word_argument(name, FILE_NAME_SIZE)) return;
  Run_eval_test(name, EVAL_TEST_STATIC);
}

void Command_qevaltest() {
  char name[FILE_NAME_SIZE];
  if (!Read_word_argument(name, FILE_NAME_SIZE)) return;
  Run_eval_test(name, EVAL_TEST_QUIESCE);
}

void Command_createbook() {
  char name[FILE_NAME_SIZE];
  if (!Read_word_argument(name, FILE_NAME_SIZE)) return;
  Create_book(name);
}
