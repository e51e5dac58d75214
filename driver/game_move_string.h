// The game move string: the opponent's moves and the library moves of the game
// as concatenated four-character coordinate moves, which the library looks up.
#pragma once

// Appends the two square names of a move; a move that no longer fits, or a
// square off the board, leaves the string as it is. Returns 1 when appended.
int Append_game_move(int from, int to);
