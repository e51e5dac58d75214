// The opponent's moves in coordinate notation and the draw claims of the game.
#pragma once

#include "position/table.h"

// The piece a promotion letter asks for, for the given side to move; 0 for a
// letter that names no promotion piece.
int Promotion_code(char letter, int side);

enum User_move_result {
  USER_MOVE_PLAYED,   // played, with its claims and the machine's reply
  USER_MOVE_ILLEGAL,  // in move form, but not exactly a legal move: nothing changed
  NOT_A_MOVE_WORD,    // no two square names, or more than one character after them
};
// A word of four or five characters tried against the legal moves of the game
// position (game_move_list). Move form: two square names, then one character
// or nothing. A fifth character is played only as the piece of a promotion; a
// promotion without it makes a queen.
User_move_result Play_user_move(const char* word);

// The claims of "go" before the machine moves; 1 when one was made (no move follows).
int Claim_before_go();
