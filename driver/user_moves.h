// The opponent's moves in coordinate notation and the draw claims of the game.
#pragma once

#include "position/table.h"

// The piece a promotion letter asks for, for the given side to move; 0 for a
// letter that names no promotion piece.
int Promotion_code(char letter, int side);

// A word of four or five characters tried against the legal moves of the game
// position (game_move_list): 1 when it named one, which is then played with
// its claims and the machine's reply; 0 when the word is no legal move.
int Play_user_move(const char* word);

// The claims of "go" before the machine moves; 1 when one was made (no move follows).
int Claim_before_go();
