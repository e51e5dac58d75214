// The game position and its legal move list, apart from the plain counters of
// driver_globals.cpp so that code using only those links without the board.
#include "driver/driver_globals.h"

Table game_table;
Move_list game_move_list;
