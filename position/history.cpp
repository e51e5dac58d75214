#include "position/history.h"

#include <algorithm>
#include <cstring>

#include "position/globals.h"
#include "position/pieces.h"

namespace {

constexpr int WHITE_SHORT_OPEN = 1;
constexpr int WHITE_LONG_OPEN = 2;
constexpr int BLACK_SHORT_OPEN = 4;
constexpr int BLACK_LONG_OPEN = 8;
constexpr int EP_SQUARE_SHIFT = 4;

// The stored positions with this side and board, and with these rights unless
// `rights` is null.
int Count_occurrences(int side, const int* board, const int* rights) {
  int count = 0;
  for (int i = 0; i <= game_history_last; ++i)
    if (game_history_sides[i] == side && (rights == nullptr || game_history_rights[i] == *rights) &&
        std::memcmp(game_history_boards[i], board, sizeof(game_history_boards[i])) == 0)
      ++count;
  return count;
}

// A double step gives the other side a right only where one of its pawns stands
// beside the pawn, ready to take; a pin does not take the right away, so no
// claim ever counts a position as repeated that a front end counts as new. The
// square stays behind after the flag is cleared: only the flag makes it a right.
bool Can_take_en_passant(const Table& pos) {
  if (!pos.ep_flag || pos.ep_square < 1 || pos.ep_square >= BOARD_SQUARES - 1) return false;
  const int stepped = pos.Array[pos.ep_square];
  if (!Is_pawn(stepped)) return false;
  const int taker = stepped == WHITE_PAWN ? BLACK_PAWN : WHITE_PAWN;
  return pos.Array[pos.ep_square - 1] == taker || pos.Array[pos.ep_square + 1] == taker;
}

}  // namespace

int Position_rights(const Table& pos) {
  int rights = 0;
  if (!pos.wRokirK) rights |= WHITE_SHORT_OPEN;
  if (!pos.wRokirB) rights |= WHITE_LONG_OPEN;
  if (!pos.bRokirK) rights |= BLACK_SHORT_OPEN;
  if (!pos.bRokirB) rights |= BLACK_LONG_OPEN;
  if (Can_take_en_passant(pos)) rights |= pos.ep_square << EP_SQUARE_SHIFT;
  return rights;
}

void Clear_game_history() { game_history_last = -1; }

void Push_game_history(int side, const int* board, int rights) {
  // A full history drops its oldest position: repetitions happen near the
  // game's end, so the latest positions are the ones worth keeping.
  if (game_history_last >= GAME_HISTORY_SIZE - 1) {
    std::memmove(game_history_boards[0], game_history_boards[1],
                 sizeof(game_history_boards[0]) * (GAME_HISTORY_SIZE - 1));
    std::memmove(game_history_sides, game_history_sides + 1,
                 sizeof(game_history_sides[0]) * (GAME_HISTORY_SIZE - 1));
    std::memmove(game_history_rights, game_history_rights + 1,
                 sizeof(game_history_rights[0]) * (GAME_HISTORY_SIZE - 1));
    game_history_last = GAME_HISTORY_SIZE - 2;
  }
  ++game_history_last;
  game_history_sides[game_history_last] = side;
  game_history_rights[game_history_last] = rights;
  std::memcpy(game_history_boards[game_history_last], board, sizeof(game_history_boards[0]));
}

Game_history_copy Save_game_history() {
  const int count = game_history_last + 1;
  Game_history_copy copy;
  copy.sides.assign(game_history_sides, game_history_sides + count);
  copy.rights.assign(game_history_rights, game_history_rights + count);
  copy.boards.assign(&game_history_boards[0][0], &game_history_boards[0][0] + count * BOARD_SQUARES);
  return copy;
}

void Restore_game_history(const Game_history_copy& copy) {
  const int count = static_cast<int>(copy.sides.size());
  std::copy(copy.sides.begin(), copy.sides.end(), game_history_sides);
  std::copy(copy.rights.begin(), copy.rights.end(), game_history_rights);
  std::copy(copy.boards.begin(), copy.boards.end(), &game_history_boards[0][0]);
  game_history_last = count - 1;
}

int Is_threefold_repetition(int side, const int* board, int rights) {
  return Count_occurrences(side, board, &rights) >= 3 ? 1 : 0;
}

int Is_repeated_position(int side, const int* board) {
  return Count_occurrences(side, board, nullptr) >= 2 ? 1 : 0;
}
