// The positions of the game being played, for the repetition tests.
#pragma once

#include <vector>

#include "position/table.h"

// What a position holds beyond its board and side to move: the castlings still
// open and the square of a pawn that has just stepped twice beside a pawn that
// may take it en passant, packed in one int.
// A front end counts two positions as one only when these agree as well, so
// the driver's claim compares them; the search's own test does not.
int Position_rights(const Table& pos);
// No castling open and no pawn to take en passant.
constexpr int NO_RIGHTS = 0;

void Clear_game_history();
void Push_game_history(int side, const int* board, int rights);
// The driver's claim: side, board and rights stand at least three times.
int Is_threefold_repetition(int side, const int* board, int rights);
// The search's draw: side and board stand at least twice, whatever the rights.
int Is_repeated_position(int side, const int* board);

// The stored positions as they stand, for a caller that must take back whatever
// is pushed meanwhile, also the oldest position that a push onto a full
// history drops.
struct Game_history_copy {
  std::vector<int> sides;
  std::vector<int> boards;  // the boards one after the other
  std::vector<int> rights;
};
Game_history_copy Save_game_history();
void Restore_game_history(const Game_history_copy& copy);
