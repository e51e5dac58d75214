// The positions of the game being played, for the repetition tests.
#pragma once

#include <vector>

void Clear_game_history();
void Push_game_history(int side, const int* board);
int Is_threefold_repetition(int side, const int* board);
int Is_repeated_position(int side, const int* board);

// The stored positions as they stand, for a caller that must take back whatever
// is pushed meanwhile, also the oldest position that a push onto a full
// history drops.
struct Game_history_copy {
  std::vector<int> sides;
  std::vector<int> boards;  // the boards one after the other
};
Game_history_copy Save_game_history();
void Restore_game_history(const Game_history_copy& copy);
