#include "driver/game_record.h"

#include "book/library.h"
#include "driver/driver_globals.h"
#include "driver/user_moves.h"
#include "position/history.h"

int Next_moves_made(int made, int moves_per_control) {
  ++made;
  if (moves_per_control > 0 && made >= moves_per_control) made = 0;
  return made;
}

void Enter_game_move(Table& pos, const Move& m, const Record_choice& choice) {
  const int next_side = 1 - pos.side_to_move;
  if (choice.count_fifty) fifty_move_count = Next_fifty_move_count(pos, m.posFrom, m.posTo, fifty_move_count);
  pos.Make_move(m.posFrom, m.posTo, m.posInfo);
  if (choice.count_ply) game_ply += 1;
  if (choice.append_move) Append_game_move(m.posFrom, m.posTo);
  if (choice.count_control) make_moves_game = Next_moves_made(make_moves_game, all_moves_game);
  if (choice.pass_turn) pos.side_to_move = next_side;
  if (choice.push_history) Push_game_history(next_side, pos.Array);
}
