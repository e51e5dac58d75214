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
// The slot of the root move that last raised alpha in a search of its own that
// ran to its end, 0 before any: what a stopped root search has found.
extern int root_best_slot;
extern int stop_search;
// 1 while waiting input may end a quiescence search; the evaluation test, which
// runs it on its own and polls no input, clears it for its calls.
extern int quiesce_hears_input;
extern int follow_pv;
extern int null_in_progress;
extern int history_table[BOARD_SQUARES][BOARD_SQUARES];
extern int order_key_table[BOARD_SQUARES][BOARD_SQUARES];
extern int8_t hash_age;

// Time control, set by the driver and the test modes before a search.
extern uint32_t time_begin;
extern uint32_t time_limit;
extern int iter_depth;

// ---------------------------------------------------------------- evaluation tables
// The positional values of the white men, without material.
extern const int pst_positional_pawn[BOARD_SQUARES];
extern const int pst_positional_knight[BOARD_SQUARES];
extern const int pst_positional_bishop[BOARD_SQUARES];
extern const int pst_positional_rook[BOARD_SQUARES];
extern const int pst_positional_queen[BOARD_SQUARES];
extern const int pst_positional_king_mg[BOARD_SQUARES];
extern const int pst_positional_king_eg[BOARD_SQUARES];
// Built by Init_piece_square_tables: the positional values with the material
// added, and for Black their vertical mirrors.
extern int pst_white_pawn[BOARD_SQUARES];
extern int pst_white_knight[BOARD_SQUARES];
extern int pst_white_bishop[BOARD_SQUARES];
extern int pst_white_rook[BOARD_SQUARES];
extern int pst_white_queen[BOARD_SQUARES];
extern int pst_white_king_mg[BOARD_SQUARES];
extern int pst_white_king_eg[BOARD_SQUARES];
extern int pst_black_pawn[BOARD_SQUARES];
extern int pst_black_knight[BOARD_SQUARES];
extern int pst_black_bishop[BOARD_SQUARES];
extern int pst_black_rook[BOARD_SQUARES];
extern int pst_black_queen[BOARD_SQUARES];
extern int pst_black_king_mg[BOARD_SQUARES];
extern int pst_black_king_eg[BOARD_SQUARES];
extern const int knight_outpost_white[BOARD_SQUARES];
extern const int knight_outpost_black[BOARD_SQUARES];
// Indexed by the king distance 0..4 between a queen and the enemy king.
extern const int queen_king_distance_bonus[5];
// Filled by Init_evaluation_masks, by board index: the squares of the two files
// beside a knight from the rank in front of it to the far edge (where an enemy
// pawn would deny it its outpost), and the squares of a bishop's colour.
extern uint64_t outpost_front_white[BOARD_SQUARES];
extern uint64_t outpost_front_black[BOARD_SQUARES];
extern uint64_t same_colour_squares[BOARD_SQUARES];

// ---------------------------------------------------------------- ordering tables
// Piece classes indexing both capture tables: attacker by row, victim by column.
constexpr int CLASS_KING = 0;
constexpr int CLASS_QUEEN = 1;
constexpr int CLASS_ROOK = 2;
constexpr int CLASS_KNIGHT = 3;
constexpr int CLASS_BISHOP = 4;
constexpr int CLASS_PAWN = 5;
constexpr int PIECE_CLASSES = 6;
extern const int mvv_lva_table[PIECE_CLASSES][PIECE_CLASSES];
extern const int mvv_lva_allowed[PIECE_CLASSES][PIECE_CLASSES];
