/*
 * Appends a move's two square names to game_move_string after checking both squares and the room
 * left.
 */
#include "driver/game_move_string.h"

#include <cstring>

#include "driver/driver_globals.h"
#include "position/globals.h"

namespace {

int Is_playing_square(int sq) {
  // Within A8 to H1, a last digit outside 1 to 8 marks an off-board square.
  return sq >= A8 && sq <= H1 && sq % 10 >= 1 && sq % 10 <= 8;
}

}  // namespace

int Append_game_move(int from, int to) {
  if (!Is_playing_square(from) || !Is_playing_square(to)) return 0;
  std::size_t length = std::strlen(game_move_string);
  // Needs four characters plus the terminator: a nine-byte string holding 4 takes one more move,
  // not two.
  if (length + 4 >= sizeof(game_move_string)) return 0;
  std::memcpy(game_move_string + length, square_names[from], 2);
  std::memcpy(game_move_string + length + 2, square_names[to], 2);
  game_move_string[length + 4] = '\0';
  return 1;
}
