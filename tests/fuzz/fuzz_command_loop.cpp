// The command loop fed a word stream, as a front end would send it. The
// input up to its first zero byte is the word stream; whatever follows is the
// file "x" of the working directory, for the commands that read a file.
//
// Searches are kept shallow: the depth limit is lowered before every word,
// an EPD suite gets no time per position, and the commands that count move
// trees to a fixed depth of six or seven plies, or run a quiescence search per
// line of a file, are passed over (their readers have targets of their own).
#include <cstdio>
#include <cstring>

#include "driver/command_loop.h"
#include "driver/commands.h"
#include "driver/driver_globals.h"
#include "driver/word_input.h"
#include "position/globals.h"
#include "suites/epd_suite.h"
#include "tests/fuzz/harness.h"

namespace {

constexpr int FUZZ_MAX_DEPTH = 3;
constexpr const char* FUZZ_FILE_NAME = "x";
constexpr const char* DEEP_COMMANDS[] = {"perft", "perfttest", "qevaltest"};

bool Is_deep(const char* word) {
  for (const char* deep : DEEP_COMMANDS)
    if (Equal_ignoring_case(word, deep)) return true;
  return false;
}

bool Is_epd_test(const char* word) { return Equal_ignoring_case(word, "epdtest") || Equal_ignoring_case(word, "test"); }

void Run_epd_test_without_time() {
  char name[FILE_NAME_SIZE];
  int seconds = 0;
  if (Read_word_argument(name, FILE_NAME_SIZE) && Read_int_argument(&seconds)) Run_epd_test(0, name);
}

// The loop of the engine, word for word, with the limits above.
void Run_limited_loop() {
  while (Next_loop_word(Stroka, STROKA_SIZE)) {
    if (Equal_ignoring_case(Stroka, "quit")) return;
    if (depth_limit > FUZZ_MAX_DEPTH) depth_limit = FUZZ_MAX_DEPTH;
    if (Is_deep(Stroka)) continue;
    if (Is_epd_test(Stroka)) {
      Run_epd_test_without_time();
    } else {
      cur_move_list = &game_move_list;
      game_table.Gen_legal_moves(game_table.side_to_move);
      Handle_word(Stroka);
    }
    if (Input_ended()) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_set_up();
  Fuzz_remove_files();
  const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  const size_t words = zero == nullptr ? size : static_cast<size_t>(zero - data);
  if (zero != nullptr) Fuzz_write_file(FUZZ_FILE_NAME, zero + 1, size - words - 1);

  FILE* in = fmemopen(const_cast<uint8_t*>(data), words, "rb");
  if (in == nullptr) return 0;
  Set_command_input(in);
  New_game();
  std::strcpy(Stroka, "*");
  Run_limited_loop();
  Set_command_input(nullptr);
  std::fclose(in);
  return 0;
}
