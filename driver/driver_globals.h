// Process-wide state of the driver: settings, game and time control. Defined in
// driver_globals.cpp.
#pragma once

#include <cstdint>

#include "position/constants.h"
#include "position/table.h"

// Settings (belvane.ini).
extern int ini_hash_mb;
extern char TbPath[TB_PATH_SIZE];
extern int resign_on;
extern int check_on;
extern int strong;

// Game and time control.
extern Table game_table;          // the one game position
extern Move_list game_move_list;  // legal moves of the game position's side to move
extern char Stroka[STROKA_SIZE];
extern int fifty_move_count;
extern int force_mode;
extern int ST_MODE;
extern int st_time;
extern int engine_time;
extern int opponent_time;
extern int all_moves_game;
// Moves each side has made in the running control (by side), counted from the
// last "level", "new" or set-up whoever entered them, as the front end counts.
extern int make_moves_game[2];
extern double time_plus;  // seconds added per move, to the hundredth
extern int depth_limit;
extern Move hint_move;
extern int hint_ready;
extern int own_time_estimate;
extern int sudden_death_allotment;
