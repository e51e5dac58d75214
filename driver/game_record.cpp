/*
 * Enter_game_move makes a move and updates only the parts of the game record its Record_choice
 * selects, while the rest computes what the draw claims read: the fifty-move count, claim material
 * and threefold repetition.
 */
#include "driver/game_record.h"

#include "book/library.h"
#include "driver/driver_globals.h"
#include "position/history.h"
#include "position/pieces.h"

namespace {

// Knights and bishops weigh the minor value; pawns, rooks and queens the major value; kings and
// empty squares 0.
int Claim_value(int code) {
  switch (code) {
    case WHITE_KNIGHT: case BLACK_KNIGHT:
    case WHITE_BISHOP: case BLACK_BISHOP:
      return CLAIM_MINOR_VALUE;
    case WHITE_PAWN: case BLACK_PAWN:
    case WHITE_ROOK: case BLACK_ROOK:
    case WHITE_QUEEN: case BLACK_QUEEN:
      return CLAIM_MAJOR_VALUE;
    default:
      return 0;
  }
}

}  // namespace

void Start_control_count() {
  for (int& made : make_moves_game) made = 0;
}

int Next_moves_made(int made, int moves_per_control) {
  ++made;
  // A control of 0 moves never wraps; with 40 per control, the fortieth move sets the count back
  // to 0.
  if (moves_per_control > 0 && made >= moves_per_control) made = 0;
  return made;
}

int Next_fifty_move_count(const Table& pos, int from, int to, int count) {
  const int mover = pos.Array[from];
  // A pawn move or any move onto an occupied square resets the count; every other move adds one.
  if (Is_pawn(mover) || pos.Array[to] != EMPTY) return 0;
  return count + 1;
}

int Claim_material(const Table& pos) {
  int sum = 0;
  for (int sq = 0; sq < BOARD_SQUARES; ++sq) sum += Claim_value(pos.Array[sq]);
  return sum;
}

int Insufficient_material(const Table& pos) {
  return Claim_material(pos) <= INSUFFICIENT_MATERIAL_LIMIT ? 1 : 0;
}

int Is_claimable_repetition(const Table& pos, int side) {
  return Is_threefold_repetition(side, pos.Array, Position_rights(pos));
}

void Enter_game_move(Table& pos, const Move& m, const Record_choice& choice) {
  const int mover = pos.side_to_move;
  const int next_side = 1 - mover;
  // Computed before Make_move, since it reads the mover and the target square from the board as it
  // stood.
  if (choice.count_fifty) fifty_move_count = Next_fifty_move_count(pos, m.posFrom, m.posTo, fifty_move_count);
  pos.Make_move(m.posFrom, m.posTo, m.posInfo);
  if (choice.count_ply) game_ply += 1;
  if (choice.append_move) Append_game_move(m.posFrom, m.posTo);
  // Counts for the side captured before the move, whatever the choice says.
  make_moves_game[mover & 1] = Next_moves_made(make_moves_game[mover & 1], all_moves_game);
  if (choice.pass_turn) pos.side_to_move = next_side;
  if (choice.push_history) Push_game_history(next_side, pos.Array, Position_rights(pos));
}
