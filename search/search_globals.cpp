#include "search/search_globals.h"

int ply = 0;
uint32_t TotalNodes = 0;
Move vetka[MAX_PLY][MAX_PLY];
int length_vetka[MAX_PLY];
int root_scores[MAX_MOVES];
int root_best_slot = 0;
int stop_search = 0;
int quiesce_hears_input = 1;
int follow_pv = 0;
int null_in_progress = 0;
int history_table[BOARD_SQUARES][BOARD_SQUARES];
int order_key_table[BOARD_SQUARES][BOARD_SQUARES];
int8_t hash_age = 1;

uint32_t time_begin = 0;
uint32_t time_limit = 0;
int iter_depth = 0;

const int queen_king_distance_bonus[5] = {0, 90, 30, 20, 10};
uint64_t outpost_front_white[BOARD_SQUARES];
uint64_t outpost_front_black[BOARD_SQUARES];
uint64_t same_colour_squares[BOARD_SQUARES];

const int mvv_lva_table[PIECE_CLASSES][PIECE_CLASSES] = {
    //  K   Q   R   N   B   P
    {6, 12, 18, 24, 24, 36},  // K
    {5, 11, 17, 23, 23, 35},  // Q
    {4, 10, 16, 22, 22, 34},  // R
    {2, 8, 14, 20, 26, 32},   // N
    {2, 8, 14, 20, 20, 32},   // B
    {1, 7, 13, 19, 19, 31},   // P
};

// A queen taking a pawn is ordered among the quiet moves by Order_moves.
const int mvv_lva_allowed[PIECE_CLASSES][PIECE_CLASSES] = {
    {1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1},
};
