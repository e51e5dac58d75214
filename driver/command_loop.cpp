#include "driver/command_loop.h"

#include <string>

#include "driver/commands.h"
#include "driver/driver_globals.h"
#include "driver/user_moves.h"
#include "driver/word_input.h"
#include "platform/output.h"
#include "position/globals.h"

namespace {

void Answer_unrecognised(const char* word) {
  std::string line = std::string("Error (unknown command): ") + word;
  if (check_on) Print_and_log(line);
  Log_only(line);
}

}  // namespace

void Handle_word(const char* word) {
  if (Run_command(word)) return;
  switch (Play_user_move(word)) {
    case USER_MOVE_PLAYED:
      return;
    case USER_MOVE_ILLEGAL:
      // A front end takes silence after its move for acceptance: the two boards would part.
      Print_and_log(std::string("Illegal move: ") + word);
      return;
    case NOT_A_MOVE_WORD:
      Answer_unrecognised(word);
      return;
  }
}

void Run_command_loop() {
  while (!Equal_ignoring_case(Stroka, "quit")) {
    if (!Next_loop_word(Stroka, STROKA_SIZE)) return;
    Log_only(std::string("<<<<<<<<<<<<<< Stroka: ") + Stroka);
    if (Equal_ignoring_case(Stroka, "quit")) return;
    // A fresh list for every word keeps it valid for move words without any
    // bookkeeping between commands.
    cur_move_list = &game_move_list;
    game_table.Gen_legal_moves(game_table.side_to_move);
    Handle_word(Stroka);
    if (Input_ended()) return;
  }
}
