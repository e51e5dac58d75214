// The positions of the game being played, for the repetition tests.
#pragma once

void Clear_game_history();
void Push_game_history(int side, const int* board);
int Is_threefold_repetition(int side, const int* board);
int Is_repeated_position(int side, const int* board);
