#include "driver/command_loop.h"

#include <cstring>
#include <string>

#include "driver/commands.h"
#include "driver/driver_globals.h"
#include "driver/user_moves.h"
#include "driver/word_input.h"
#include "platform/output.h"
#include "position/geometry.h"
#include "position/globals.h"

namespace {

// Two square names and an optional promotion letter. A front end takes silence
// after its move for acceptance, so such a word that is no legal move must be
// refused aloud, or the two boards part.
bool Has_move_form(const char* word) {
  const std::size_t length = std::strlen(word);
  if (length != 4 && length != 5) return false;
  if (Square_from_text(word) == 0 || Square_from_text(word + 2) == 0) return false;
  return length == 4 || std::strchr("qrbnQRBN", word[4]) != nullptr;
}

void Answer_unrecognised(const char* word) {
  std::string line = std::string("Error (unknown command): ") + word;
  if (check_on) Print_and_log(line);
  Log_only(line);
}

}  // namespace

void Handle_word(const char* word) {
  if (Run_command(word)) return;
  if (Play_user_move(word)) return;
  if (Has_move_form(word)) {
    Print_and_log(std::string("Illegal move: ") + word);
    return;
  }
  Answer_unrecognised(word);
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
