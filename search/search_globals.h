// Process-wide state of the searches, defined in search_globals.cpp.
#pragma once

#include <cstdint>

#include "position/constants.h"
#include "position/table.h"

extern int ply;
extern uint32_t TotalNodes;
extern Move vetka[MAX_PLY][MAX_PLY];
extern int length_vetka[MAX_PLY];
extern int root_scores[MAX_MOVES];
extern int stop_search;
extern int follow_pv;
extern int null_in_progress;
extern int history_table[BOARD_SQUARES][BOARD_SQUARES];
extern int order_key_table[BOARD_SQUARES][BOARD_SQUARES];
extern int8_t hash_age;

// Time control, set by the driver and the test modes before a search.
extern uint32_t time_begin;
extern uint32_t time_limit;
extern int iter_depth;
