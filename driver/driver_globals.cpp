/*
 * Defines the driver's process-wide settings and game and time-control state with their starting
 * values.
 */
#include "driver/driver_globals.h"

int ini_hash_mb = DEFAULT_HASH_MB;
char TbPath[TB_PATH_SIZE] = "";
int resign_on = 0;
int check_on = 0;
int strong = 0;

// Starts as a word other than "quit", since the command loop tests it before its first read.
char Stroka[STROKA_SIZE] = "*";
int fifty_move_count = 0;
int force_mode = 0;
int ST_MODE = 0;
int st_time = 0;
int engine_time = DEFAULT_ENGINE_TIME;
int opponent_time = 0;
int all_moves_game = DEFAULT_MOVES_PER_CONTROL;
int make_moves_game[2] = {0, 0};
double time_plus = 0;
int depth_limit = DEFAULT_DEPTH_LIMIT;
Move hint_move = {0, 0, 0};
int hint_ready = 0;
int own_time_estimate = 0;
int sudden_death_allotment = 0;
