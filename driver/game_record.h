// The one door by which a move enters the game: it is made on the position, and
// the game record (fifty-move counter, game move string, game_ply, the moves of
// the control, the repetition history) follows as the caller chooses. The
// opponent's moves, the machine's searched moves and its library moves keep
// different parts of the record; each caller states its choice where it calls.
// Beside it stand the measures of the record that the draw claims after either
// side's moves read: the fifty-move count, the material and the repetitions.
#pragma once

#include "position/table.h"

struct Record_choice {
  bool count_fifty;    // fifty_move_count follows the move
  bool append_move;    // the move joins game_move_string
  bool count_ply;      // game_ply grows by one
  bool pass_turn;      // the side to move changes
  bool push_history;   // the position reached joins the game history
};

// Every move counts toward its side's control, whoever entered it: the front
// end's clock counts the moves of a loaded opening too.
void Enter_game_move(Table& pos, const Move& m, const Record_choice& choice);

// A side's moves of the control after one more, wrapped at the end of a control.
int Next_moves_made(int made, int moves_per_control);
// The moves of the control count from here, for both sides: a new game, a new
// control, a position set up.
void Start_control_count();

// fifty_move_count after a move from `from` to `to` on pos (the position before it).
int Next_fifty_move_count(const Table& pos, int from, int to, int count);

// The sum of the claim values of every man on the board, kings counting nothing.
int Claim_material(const Table& pos);
// 1 when, kings apart, the board holds nothing or a lone knight or bishop.
int Insufficient_material(const Table& pos);

// 1 when the position, side to move `side`, stands for the third time in the
// game history, its castlings and en-passant square counted as a front end
// counts them.
int Is_claimable_repetition(const Table& pos, int side);
