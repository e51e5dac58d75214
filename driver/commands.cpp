#include "book/library.h"
#include "driver/commands.h"

#include <cstdint>
#include <string>

#include "driver/driver_globals.h"
#include "driver/game_record.h"
#include "driver/play_commands.h"
#include "driver/settings.h"
#include "driver/word_input.h"
#include "platform/output.h"
#include "position/hash.h"
#include "position/history.h"
#include "search/ordering.h"

namespace {

void Do_nothing() {}

void Command_force() { force_mode = 1; }

void Command_white() { game_table.side_to_move = WHITE; }

void Command_black() { game_table.side_to_move = BLACK; }

void Command_sd() { Read_int_argument(&depth_limit); }

void Command_new() { New_game(); }

void Command_strong() {
  int value = 0;
  if (Read_int_argument(&value)) strong = Clamp_strong(value);
}

void Command_protover() {
  char version[WORD_ARG_SIZE];
  if (!Read_word_argument(version, WORD_ARG_SIZE)) return;
  Print_and_log(std::string("feature myname=\"Belvane ") + VERSION + "\"");
  Print_and_log("feature done=1");
}

void Command_st() {
  int seconds = 0;
  if (!Read_int_argument(&seconds)) return;
  ST_MODE = 1;
  st_time = Clamp_to_int(static_cast<int64_t>(seconds) * 100);
  Log_only("ST MODE " + std::to_string(st_time));
}

void Command_time() {
  int centiseconds = 0;
  if (!Read_int_argument(&centiseconds)) return;
  engine_time = centiseconds;
  if (ST_MODE) st_time = centiseconds;
  Log_only("<<<<<<<  time " + std::to_string(engine_time));
  int64_t stolen = static_cast<int64_t>(own_time_estimate) - 10 * static_cast<int64_t>(engine_time);
  Log_only("<<<<<<<  UKRALI VREMJA: " + std::to_string(stolen));
}

void Command_otim() {
  if (!Read_int_argument(&opponent_time)) return;
  Log_only("<<<<<<<  otim " + std::to_string(opponent_time));
}

// The result and its comment go into the loop's word buffer; the comment ends
// with the word whose last character is a closing brace. A cut overlong word is
// judged by its true last character.
void Command_result() {
  if (!Read_word_argument(Stroka, STROKA_SIZE)) return;
  char last = '\0';
  do {
    if (!Read_word_argument(Stroka, STROKA_SIZE, &last)) return;
  } while (last != '}');
}

// "level M BASE INC": the base time is only read, since the clock arrives with "time".
void Command_level() {
  int moves = 0;
  if (!Read_int_argument(&moves)) return;
  if (moves > MAX_MOVES_PER_CONTROL) moves = MAX_MOVES_PER_CONTROL;
  if (moves < 0) moves = 0;
  all_moves_game = moves;
  Start_control_count();
  char base[WORD_ARG_SIZE];
  if (!Read_word_argument(base, WORD_ARG_SIZE)) return;
  // Front ends send the increment as the user set it, fractions included ("0.5").
  int64_t increment = 0;
  if (Read_hundredths_argument(&increment)) time_plus = static_cast<double>(increment) / 100;
}

}  // namespace

void New_game() {
  Clear_hash();
  game_table.Set_start_position();
  fifty_move_count = 0;
  force_mode = 0;
  ST_MODE = 0;
  Start_control_count();
  all_moves_game = DEFAULT_MOVES_PER_CONTROL;
  engine_time = DEFAULT_ENGINE_TIME;
  depth_limit = DEFAULT_DEPTH_LIMIT;
  hint_ready = 0;
  game_ply = 0;
  Clear_game_history();
  Push_game_history(game_table.side_to_move, game_table.Array, Position_rights(game_table));
  Clear_ordering_tables();
  out_of_library = 0;
  game_move_string[0] = '\0';
  Clear_hash();
}

// The first match runs; later commands take their places in this order.
const Command command_table[] = {
    {"xboard", Do_nothing},
    {"accepted", Do_nothing},
    {"post", Do_nothing},
    {"done", Do_nothing},
    {"myname", Do_nothing},
    {"new", Command_new},
    {"epdtest", Command_epdtest},
    {"test", Command_epdtest},
    {"perfttest", Command_perfttest},
    {"evaltest", Command_evaltest},
    {"qevaltest", Command_qevaltest},
    {"edit", Command_edit},
    {"hard", Do_nothing},
    {"protover", Command_protover},
    {"sd", Command_sd},
    {"easy", Do_nothing},
    {"st", Command_st},
    {"hint", Command_hint},
    {"table", Command_table},
    {"force", Command_force},
    {"perft", Command_perft},
    {"analyze", Command_analyze},
    {"time", Command_time},
    {"otim", Command_otim},
    {"result", Command_result},
    {"createbook", Command_createbook},
    {"level", Command_level},
    {"all_moves", Command_all_moves},
    {"strong", Command_strong},
    {"go", Command_go},
    {"white", Command_white},
    {"black", Command_black},
    // xboard ends every analysis with it; the word that arrives ends the search already.
    {"exit", Do_nothing},
};
const int command_count = static_cast<int>(sizeof(command_table) / sizeof(command_table[0]));

int Run_command(const char* word) {
  for (int i = 0; i < command_count; ++i) {
    if (Equal_ignoring_case(word, command_table[i].word)) {
      command_table[i].run();
      return 1;
    }
  }
  return 0;
}
