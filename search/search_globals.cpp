#include "search/search_globals.h"

int ply = 0;
uint32_t TotalNodes = 0;
Move vetka[MAX_PLY][MAX_PLY];
int length_vetka[MAX_PLY];
int root_scores[MAX_MOVES];
int stop_search = 0;
int follow_pv = 0;
int null_in_progress = 0;
int history_table[BOARD_SQUARES][BOARD_SQUARES];
int order_key_table[BOARD_SQUARES][BOARD_SQUARES];
int8_t hash_age = 1;

uint32_t time_begin = 0;
uint32_t time_limit = 0;
int iter_depth = 0;
