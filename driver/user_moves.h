// The opponent's moves in coordinate notation and the draw claims of the game.
#pragma once

#include "position/table.h"

// The piece a promotion letter asks for, for the given side to move; 0 for a
// letter that names no promotion piece.
int Promotion_code(char letter, int side);

// The sum of the claim values of every man on the board, kings counting nothing.
int Claim_material(const Table& pos);
// 1 when, kings apart, the board holds nothing or a lone knight or bishop.
int Insufficient_material(const Table& pos);

// fifty_move_count after a move from `from` to `to` on pos (the position before it).
int Next_fifty_move_count(const Table& pos, int from, int to, int count);

// A word of four or five characters tried against the legal moves of the game
// position (game_move_list): 1 when it named one, which is then played with
// its claims and the machine's reply; 0 when the word is no legal move.
int Play_user_move(const char* word);

// The claims of "go" before the machine moves; 1 when one was made (no move follows).
int Claim_before_go();
