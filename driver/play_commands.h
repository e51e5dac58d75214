// The commands that play, show or test the game position: the handlers behind
// their rows of the command table.
#pragma once

void Command_go();
void Command_hint();
void Command_analyze();
void Command_edit();
void Command_table();
void Command_all_moves();
void Command_perft();
void Command_perfttest();
void Command_epdtest();
void Command_evaltest();
void Command_qevaltest();
void Command_createbook();

// The loop's legal move list, refilled for the game position's side to move.
void Refill_game_move_list();
