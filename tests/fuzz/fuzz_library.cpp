// The library loader over any two files, followed by a game that plays library
// moves for both sides as long as the library has one, asking for the hint at
// every move. Every move played must be legal where it is played.
#include <cstdlib>

#include "book/book_random.h"
#include "book/library.h"
#include "driver/driver_globals.h"
#include "position/globals.h"
#include "tests/fuzz/harness.h"

namespace {

constexpr int FUZZ_GAME_PLIES = 40;
constexpr uint32_t FUZZ_BOOK_SEED = 12345;

bool Is_legal(Table& pos, const Move& move) {
  static Move_list legal;
  Move_list* const saved = cur_move_list;
  cur_move_list = &legal;
  pos.Gen_legal_moves(pos.side_to_move);
  cur_move_list = saved;
  for (int i = 1; i <= legal.count; ++i)
    if (legal.moves[i].posFrom == move.posFrom && legal.moves[i].posTo == move.posTo) return true;
  return false;
}

}  // namespace

// The first byte tells where the input splits into bwhite and bblack.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_set_up();
  if (size == 0) return 0;
  const size_t rest = size - 1;
  const size_t split = rest * data[0] / 255;
  Fuzz_remove_files();
  Fuzz_write_file(LIBRARY_WHITE_FILE, data + 1, split);
  Fuzz_write_file(LIBRARY_BLACK_FILE, data + 1 + split, rest - split);
  Load_opening_library();
  Seed_book_random(FUZZ_BOOK_SEED);

  game_table.Set_start_position();
  game_move_string[0] = '\0';
  game_ply = 0;
  out_of_library = 0;
  for (int ply = 0; ply < FUZZ_GAME_PLIES; ++ply) {
    engine_side = game_table.side_to_move;
    Library_hint(game_table);
    const Move move = Choose_library_move(game_table);
    if (out_of_library) break;
    if (!Is_legal(game_table, move)) std::abort();
    game_table.Make_move(move.posFrom, move.posTo, 0);
    game_table.side_to_move = 1 - game_table.side_to_move;
    Append_game_move(move.posFrom, move.posTo);
    ++game_ply;
  }
  return 0;
}
